/*
 * Checks where a library lives: which folder a choice leads to, how that folder is found again
 * later, how it is worded for the user, and which file belongs to an attachment's hash. Most tests
 * go through the fixture's `parts`. Those that need a library first put a manifest or a stored
 * choice in place, then call setup.start(), and then put their questions to parts->open. The final
 * test calls the cloud folder functions directly, on a temporary folder of its own.
 */
#include "LibraryServiceFixture.hpp"

#include "shell/CloudError.hpp"
#include "shell/library/CloudLibraryFolder.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/FriendlyLocation.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

using Strings = std::vector<std::string>;

// Sixty-four lowercase hex digits, the form attachmentPlace accepts. In a plain library the first
// two digits, 9f, also name the sub-folder that holds the file.
const std::string hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// A bookmark is the folder's path text in base64, so it stops leading anywhere once that folder is
// gone.
std::string bookmarkOf(const fs::path& folder) {
    return base64::encode(asBytes(folder.string()));
}

TEST_F(LibraryPartsTest, AChosenFolderIsTheLibraryOrHoldsItInASubFolder) {
    struct Case {
        const char* label;
        Strings names;
        bool subFolder;
    };
    // The chosen folder becomes the library itself if it is empty, has nothing but bookkeeping
    // names, or already has a quorin-library.json, whatever lies beside it. Otherwise one foreign
    // file, even a hidden one, is enough: notes.txt alone moves the library to chosen/Quorin
    // Library.
    const Case cases[] = {
        {"empty", {}, false},
        {"only bookkeeping", {".DS_Store", "Icon\r", ".quorin-tmp", ".quorinx"}, false},
        {"another file", {"notes.txt"}, true},
        {"another hidden file", {".hidden"}, true},
        {"a library with other files", {"quorin-library.json", "notes.txt", "files"}, false},
    };
    // Numbered folders, chosen0 to chosen4, keep the files of one case from deciding the next.
    int n = 0;
    for (const auto& [label, names, subFolder] : cases) {
        auto chosen = temp / ("chosen" + std::to_string(n++));
        fs::create_directories(chosen);
        // Each name becomes a regular file containing "x", even quorin-library.json, so that case
        // is decided by the name being there and not by a readable manifest.
        for (const auto& name : names)
            std::ofstream(chosen / name) << "x";
        auto place = on([&] { return parts->choice.resolvePlace("folder", chosen); });
        EXPECT_EQ(place.folder, subFolder ? chosen / "Quorin Library" : chosen) << label;
        EXPECT_EQ(place.sub, subFolder ? std::optional<std::string>("Quorin Library") : std::nullopt)
            << label;
        // The bookmark stays with the folder the user picked, even when the library goes below it;
        // sub holds the remaining step, and locate joins the two again.
        EXPECT_EQ(place.bookmark, bookmarkOf(chosen)) << label;
        EXPECT_FALSE(fs::exists(chosen / "Quorin Library") && subFolder) << label << ": nothing is created";
    }
}

TEST_F(LibraryPartsTest, PlacesThatCantBeResolved) {
    // Having no folder at all is an invalid argument, while a folder that doesn't exist is
    // unavailable with the reason "not_writable". Kinds are matched with their case, so "Device"
    // is as unknown as "dropbox".
    const std::tuple<std::string, std::optional<fs::path>, LibraryError> cases[] = {
        {"folder", std::nullopt, {Code::invalidArgument, "No folder was chosen."}},
        {"folder",
         temp / "missing",
         {Code::unavailable, "Quorin can't keep using that folder.", "not_writable"}},
        {"icloud", std::nullopt, {Code::unavailable, "iCloud Drive isn't available on Linux.", "signed_out"}},
        {"dropbox", std::nullopt, {Code::invalidArgument, "Unknown library kind."}},
        {"Device", std::nullopt, {Code::invalidArgument, "Unknown library kind."}},
    };
    for (const auto& [kind, chosen, expected] : cases)
        EXPECT_EQ(thrownBy([&] { on([&] { return parts->choice.resolvePlace(kind, chosen); }); }), expected)
            << kind;

    // The device folder is fixed, so there is nothing to remember for finding it again: no
    // bookmark and no sub.
    auto device = on([&] { return parts->choice.resolvePlace("device", std::nullopt); });
    EXPECT_EQ(device.folder, deviceFolder);
    EXPECT_EQ(device.bookmark, std::nullopt);
    EXPECT_EQ(device.sub, std::nullopt);
}

TEST_F(LibraryPartsTest, LocateFindsEachKindsFolder) {
    auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    using Sub = std::optional<std::string>;
    // Unlike resolvePlace, locate answers with no value instead of throwing. An empty sub means
    // the same as none. The "Quorin Library" case succeeds although that sub-folder was never
    // made, so a result doesn't prove that the folder exists; the bookmarked folder itself must,
    // as the "gone" case shows.
    const std::tuple<std::string, std::optional<std::string>, Sub, std::optional<fs::path>> cases[] = {
        {"device", std::nullopt, std::nullopt, deviceFolder},
        {"folder", bookmarkOf(chosen), std::nullopt, chosen},
        {"folder", bookmarkOf(chosen), Sub(""), chosen},
        {"folder", bookmarkOf(chosen), Sub("Quorin Library"), chosen / "Quorin Library"},
        {"folder", std::nullopt, std::nullopt, std::nullopt},
        {"folder", "not base64!", std::nullopt, std::nullopt},
        {"folder", bookmarkOf(temp / "gone"), std::nullopt, std::nullopt},
        {"folder", base64::encode(asBytes("relative/path")), std::nullopt, std::nullopt},
        {"icloud", std::nullopt, std::nullopt, std::nullopt},
        {"dropbox", std::nullopt, std::nullopt, std::nullopt},
        {"gdrive", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& [kind, bookmark, sub, expected] : cases)
        EXPECT_EQ(on([&] { return parts->choice.locate(kind, bookmark, sub); }), expected)
            << kind << " " << bookmark.value_or("-") << " " << sub.value_or("-");
}

TEST_F(LibraryPartsTest, PlaceFSCreatesTheDeviceFolderAndRefusesOtherPlaces) {
    auto device = on([&] { return parts->choice.placeFS("device"); });
    EXPECT_EQ(device->root(), deviceFolder);
    EXPECT_TRUE(fs::is_directory(deviceFolder));

    // Here placeFS gets a kind and nothing else, so even "folder" is refused: there is no bookmark
    // to say which folder is meant. Known and unknown kinds share one error.
    for (std::string kind : {"icloud", "dropbox", "gdrive", "folder", "elsewhere"})
        EXPECT_EQ(thrownBy([&] { on([&] { parts->choice.placeFS(kind); }); }),
                  LibraryError(Code::unavailable, "That place can't be reached right now."))
            << kind;
}

TEST_F(LibraryPartsTest, PlaceFSPassesOnTheFolderCreationError) {
    // With a regular file where a parent directory is needed, the device folder can't be created.
    // The file system's own error comes through unchanged, so callers of placeFS meet
    // std::system_error as well as LibraryError.
    fs::remove_all(documents);
    std::ofstream(documents) << "a file where Documents should be";
    EXPECT_THROW(on([&] { parts->choice.placeFS("device"); }), std::system_error);
}

TEST_F(LibraryPartsTest, FriendlyLocationNamesPlacesFromHome) {
    // Paths are tidied before the comparison, so a/../b becomes b and doubled or trailing slashes
    // vanish. Home has to match whole path parts: /home/anna is not inside /home/ann. Home itself
    // becomes "~/" with its slash, and an empty home folder shortens nothing.
    const std::tuple<fs::path, fs::path, std::string> cases[] = {
        {"/home/ann/Documents/Quorin Library", "/home/ann", "~/Documents/Quorin Library"},
        {"/home/ann/Documents//Notes/", "/home/ann/", "~/Documents/Notes"},
        {"/home/ann", "/home/ann", "~/"},
        {"/home/anna/Notes", "/home/ann", "/home/anna/Notes"},
        {"/media/usb/Notes", "/home/ann", "/media/usb/Notes"},
        {"/home/ann/a/../b", "/home/ann", "~/b"},
        // The cloud folders of other systems are ordinary folders here.
        {"/home/ann/Library/CloudStorage/Dropbox/Notes", "/home/ann", "~/Library/CloudStorage/Dropbox/Notes"},
        {"/srv/notes", "", "/srv/notes"},
    };
    for (const auto& [folder, homeFolder, expected] : cases)
        EXPECT_EQ(friendlyLocation(folder, homeFolder), expected) << folder;
}

TEST_F(LibraryPartsTest, DescriptionWithoutAChoice) {
    // Nothing was stored or started, so the answer falls back to the device kind; configured =
    // false is what tells this apart from a chosen library that can't be reached.
    auto description = on([&] { return parts->open.libraryDescriptionForPage(); });
    EXPECT_EQ(description, (LibraryDescription{.kind = "device",
                                               .displayPath = "",
                                               .available = false,
                                               .encrypted = false,
                                               .locked = false,
                                               .configured = false}));
}

TEST_F(LibraryPartsTest, DescriptionOfEachKindOfPlace) {
    auto id = plainDeviceLibrary();
    auto outside = temp / "usb" / "Notes";
    fs::create_directories(outside);
    putManifest(outside, newManifest(id));
    // The "unplugged" folder never existed, so a general phrase replaces its path. It and iCloud
    // still count as configured, just not available. Dropbox and Google Drive are available
    // although this test puts no manifest in their folders.
    const std::tuple<json::Json, std::string, bool> cases[] = {
        {{{"v", 1}, {"kind", "device"}, {"libraryId", id}}, "~/Documents/Quorin Library", true},
        {{{"v", 1}, {"kind", "folder"}, {"libraryId", id}, {"bookmark", bookmarkOf(outside)}},
         outside.string(),
         true},
        {{{"v", 1}, {"kind", "folder"}, {"libraryId", id}, {"bookmark", bookmarkOf(temp / "unplugged")}},
         "A folder you chose",
         false},
        {{{"v", 1}, {"kind", "icloud"}, {"libraryId", id}}, "iCloud Drive \u203A Quorin", false},
        {{{"v", 1}, {"kind", "dropbox"}, {"libraryId", id}}, "Dropbox", true},
        {{{"v", 1}, {"kind", "gdrive"}, {"libraryId", id}}, "Google Drive", true},
    };
    for (const auto& [stored, displayPath, available] : cases) {
        // The choice must be stored before relaunch and start, so that start works from this case
        // and not from the previous one.
        putStored(stored);
        relaunch();
        on([&] { parts->setup.start(); });
        auto description = on([&] { return parts->open.libraryDescriptionForPage(); });
        EXPECT_EQ(description, (LibraryDescription{.kind = stored["kind"],
                                                   .displayPath = displayPath,
                                                   .available = available,
                                                   .encrypted = false,
                                                   .locked = false,
                                                   .configured = true}))
            << stored.dump();
    }
}

TEST_F(LibraryPartsTest, DescriptionTriesToOpenAgainWhenTheManifestWasMissing) {
    auto id = plainDeviceLibrary();
    auto manifest = contents(deviceFolder / "quorin-library.json");
    // Starting without the manifest leaves the library unavailable. Once the same text is back,
    // asking for the description is enough to open it; no second start is needed.
    fs::remove(deviceFolder / "quorin-library.json");
    on([&] { parts->setup.start(); });
    EXPECT_EQ(on([&] { return parts->open.libraryDescriptionForPage(); }).available, false);

    std::ofstream(deviceFolder / "quorin-library.json") << manifest;
    EXPECT_EQ(on([&] { return parts->open.libraryDescriptionForPage(); }).available, true);
    // The failed attempt must not have replaced the stored choice with a new library.
    EXPECT_EQ(parts->choice.stored()->libraryId, id);
}

TEST_F(LibraryPartsTest, AttachmentPlaceRefusesWhatIsNotAContentHash) {
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    std::string upper = hash;
    upper[0] = 'F';
    // Exactly 64 lowercase hex digits pass. The refused texts have one capital, 63 digits, 65
    // digits, a path in front, or nothing at all, so text with a slash never becomes part of a
    // file path.
    for (const auto& text :
         {upper, hash.substr(1), hash + "0", std::string("files/9f/") + hash, std::string()})
        EXPECT_EQ(on([&] { return parts->open.attachmentPlace(text); }), std::nullopt) << text;
    // Shows that the library was open all along, so the refusals above came from the text.
    EXPECT_TRUE(on([&] { return parts->open.attachmentPlace(hash); }));
}

TEST_F(LibraryPartsTest, AttachmentPlaceOfAPlainLibrary) {
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    auto place = on([&] { return parts->open.attachmentPlace(hash); });
    ASSERT_TRUE(place);
    // The place uses the open library's own file system. The test wrote no such attachment, so a
    // place says where the file belongs, not that it is there.
    EXPECT_EQ(place->fs, parts->open.base());
    EXPECT_EQ(place->rel, "files/9f/" + hash);
    EXPECT_EQ(place->abs, (deviceFolder / "files" / "9f" / hash).string());
    EXPECT_EQ(place->key, std::nullopt);
    EXPECT_FALSE(place->waitForArrival);
}

TEST_F(LibraryPartsTest, AttachmentPlaceWithoutAnOpenLibraryIsNone) {
    // Two ways to have no open library: nothing chosen or started yet, and started with the
    // manifest gone.
    EXPECT_EQ(on([&] { return parts->open.attachmentPlace(hash); }), std::nullopt);
    plainDeviceLibrary();
    fs::remove(deviceFolder / "quorin-library.json");
    on([&] { parts->setup.start(); });
    EXPECT_EQ(on([&] { return parts->open.attachmentPlace(hash); }), std::nullopt);
}

TEST_F(LibraryPartsTest, AttachmentPlaceOfAProtectedLibraryUsesTheOpaqueName) {
    auto library = protectedDeviceLibrary("secret", false);
    on([&] { parts->setup.start(); });
    // The file name depends on the library key, so there is no answer until unlock has supplied
    // it.
    EXPECT_EQ(on([&] { return parts->open.attachmentPlace(hash); }), std::nullopt) << "locked";

    ASSERT_TRUE(on([&] { return parts->passphrases.unlock("secret"); }));
    auto place = on([&] { return parts->open.attachmentPlace(hash); });
    ASSERT_TRUE(place);
    // Works out the expected name separately from the fixture's key. The two-character sub-folder
    // comes from the opaque name, not from the hash.
    auto opaque =
        EncryptedFS(parts->open.base(), library.key).opaqueName(EncryptedFS::OpaqueKind::file, hash);
    EXPECT_EQ(place->rel, "files/" + opaque.substr(0, 2) + "/" + opaque);
    EXPECT_EQ(place->abs, (deviceFolder / place->rel).string());
    EXPECT_EQ(place->key, library.key);
    EXPECT_FALSE(place->waitForArrival);
    // The content hash must not show in the path, since it would tell which content is stored.
    EXPECT_EQ(place->rel.find(hash), std::string::npos);
}

TEST_F(LibraryPartsTest, AttachmentPlaceOfACloudDriveLibraryAsksForMissingFiles) {
    // The stored kind and the provider's folder name can differ: "gdrive" keeps its cache in
    // "googleDrive".
    for (const auto& [kind, provider] :
         {std::pair{"dropbox", "dropbox"}, std::pair{"gdrive", "googleDrive"}}) {
        putStored({{"v", 1}, {"kind", kind}, {"libraryId", "cloudLibrary"}});
        relaunch();
        Strings wanted;
        onCloudWant = [&](const std::string& path) { wanted.push_back(path); };
        on([&] { parts->setup.start(); });

        auto cache = data / "Cloud libraries" / provider;
        auto place = on([&] { return parts->open.attachmentPlace(hash); });
        ASSERT_TRUE(place) << kind;
        EXPECT_EQ(place->fs->root(), cache);
        EXPECT_EQ(place->rel, "files/9f/" + hash);
        EXPECT_EQ(place->abs, (cache / "files" / "9f" / hash).string());
        EXPECT_EQ(place->key, std::nullopt);
        // The place is returned at once although the file isn't in the cache. waitForArrival tells
        // the caller so, and one request has gone out with the path relative to the library.
        EXPECT_TRUE(place->waitForArrival);
        EXPECT_EQ(wanted, Strings{"files/9f/" + hash}) << kind;

        // Writing into the cache plays the part of a finished download; the next lookup finds the
        // file and the count of requests stays at 1.
        fs::create_directories(cache / "files" / "9f");
        std::ofstream(cache / "files" / "9f" / hash) << "arrived";
        EXPECT_TRUE(on([&] { return parts->open.attachmentPlace(hash); }));
        EXPECT_EQ(wanted.size(), 1u) << kind << ": a file in the cache is not asked for again";
    }
}

TEST(CloudLibraryFolder, NamesTheProvidersFolderAndChecksPaths) {
    TempFolder temp;
    const auto& dataFolder = temp.path;
    EXPECT_EQ(cloudLibraryFolder(dataFolder, "dropbox"), dataFolder / "Cloud libraries" / "dropbox");
    EXPECT_FALSE(fs::exists(dataFolder / "Cloud libraries" / "googleDrive"));
    // Called for its side effect: asking for a provider's folder creates it, and asking for
    // dropbox before didn't create this one.
    cloudLibraryFolder(dataFolder, "googleDrive");
    EXPECT_TRUE(fs::is_directory(dataFolder / "Cloud libraries" / "googleDrive"));
    try {
        cloudLibraryFolder(dataFolder, "gdrive");
        ADD_FAILURE() << "gdrive is a kind, not a provider";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.code, "invalid");
        EXPECT_EQ(error.message, "Not a provider.");
    }

    EXPECT_EQ(libraryRelativePathCheck(dataFolder, "dropbox", "notes/a.qnote"),
              dataFolder / "Cloud libraries" / "dropbox" / "notes" / "a.qnote");
    // Refused are a leading dot, a step to the parent, an absolute path, an empty one, and
    // notes/../../x, which goes down one level and up two. The error carries the refused path.
    for (std::string bad : {".state.json", "../escape", "/absolute", "", "notes/../../x"})
        EXPECT_EQ(thrownBy([&] { libraryRelativePathCheck(dataFolder, "dropbox", bad); }),
                  LibraryError(Code::invalidPath, "Invalid library path.", bad))
            << bad;
    // An unknown provider gives CloudError even with a good path, so this function can throw two
    // unrelated kinds of error.
    EXPECT_THROW(libraryRelativePathCheck(dataFolder, "box", "notes/a.qnote"), CloudError);
}

} // namespace
