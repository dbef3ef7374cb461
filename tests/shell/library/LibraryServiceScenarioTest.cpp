// One library through its life on this device: set up, used, protected, reopened by later
// launches with and without its key, unlocked, given a new passphrase, made plain again,
// moved, and forgotten.
#include "LibraryServiceFixture.hpp"

#include "platform/Crypto.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

using Strings = std::vector<std::string>;

// The library's files, without the temporary folder (which keeps the library's lock file).
Strings namesIn(const fs::path& folder) {
    Strings names;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        auto name = fs::relative(item.path(), folder).string();
        if (item.is_regular_file() && !name.starts_with(std::string(FolderFS::tempFolderName) + "/"))
            names.push_back(name);
    }
    std::ranges::sort(names);
    return names;
}

TEST_F(LibraryPartsTest, ALibraryFromSetUpToForgetting) {
    const std::string firstNote = "notes/01HK153X000000000000000001.qnote";
    const std::string secondNote = "notes/01HK153X000000000000000002.qnote";
    const std::string attachment = "a picture's bytes";
    const std::string hash = crypto::hex(crypto::sha256(asBytes(attachment)));
    const std::string attachmentPath = "files/" + hash.substr(0, 2) + "/" + hash;
    auto chosen = temp / "Notes";
    fs::create_directories(chosen);

    // Set up on an empty folder: the folder itself becomes the library.
    on([&] { parts->setup.start(); });
    EXPECT_EQ(on([&] { return parts->open.libraryDescriptionForPage(); }).configured, false);
    auto description = on([&] { return parts->setup.setUpLibrary("folder", chosen); });
    EXPECT_EQ(description.available, true);
    EXPECT_EQ(description.displayPath, chosen.string());
    auto id = parts->choice.stored()->libraryId;

    // Plain files: written as they are, read, listed.
    on([&] {
        parts->files.writeFile(firstNote, asBytes(R"({"id":"01HK153X000000000000000001"})"),
                               IfMatch::absent());
    });
    on([&] { parts->files.writeFile(attachmentPath, asBytes(attachment), IfMatch::absent()); });
    EXPECT_EQ(contents(chosen / firstNote), R"({"id":"01HK153X000000000000000001"})");
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(attachmentPath); })->data), attachment);
    Strings listed;
    for (const auto& record : on([&] { return parts->files.listEntries(""); }))
        listed.push_back(record.path);
    EXPECT_EQ(listed, (Strings{attachmentPath, firstNote, "quorin-library.json"}));
    on([&] { parts->choice.journal().append(asBytes("edit 1")); });
    EXPECT_EQ(on([&] { return parts->choice.journal().readRecords(); }),
              std::vector<Bytes>{toBytes("edit 1")});

    // A passphrase: the key goes to the keychain, its header into the manifest, the files
    // already there are sealed under opaque names, and so is what is written from now on.
    on([&] { parts->passphrases.setPassphrase("correct horse"); });
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_FALSE(fs::exists(chosen / firstNote));
    EXPECT_FALSE(fs::exists(chosen / attachmentPath));
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(firstNote); })->data),
              R"({"id":"01HK153X000000000000000001"})");
    auto key = keychainKey(id);
    ASSERT_TRUE(key);
    auto header = headerFromJson(json::parse(files::readAll(chosen / "quorin-library.json"))["encryption"]);
    EXPECT_EQ(LibraryCrypto::unwrapKey(header, "correct horse"), key);

    auto before = namesIn(chosen);
    on([&] {
        parts->files.writeFile(secondNote, asBytes(R"({"id":"01HK153X000000000000000002"})"),
                               IfMatch::absent());
    });
    auto added = namesIn(chosen);
    std::erase_if(added, [&](const std::string& name) { return std::ranges::count(before, name) > 0; });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].starts_with("notes/"));
    EXPECT_EQ(added[0].find("01HK153X000000000000000002"), std::string::npos);
    EXPECT_EQ(contents(chosen / added[0]).substr(0, 4), "QRN1");
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(secondNote); })->data),
              R"({"id":"01HK153X000000000000000002"})");

    auto place = on([&] { return parts->open.attachmentPlace(hash); });
    ASSERT_TRUE(place);
    EXPECT_EQ(place->key, key);
    EXPECT_EQ(place->rel.find(hash), std::string::npos);

    // The next launch finds the key in the keychain and opens unlocked.
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_EQ(on([&] { return parts->open.libraryDescriptionForPage(); }).locked, false);
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(secondNote); })->data),
              R"({"id":"01HK153X000000000000000002"})");

    // A launch without the key opens locked; only the right passphrase unlocks.
    keychain.remove(std::string(keyService), id);
    relaunch();
    on([&] { parts->setup.start(); });
    description = on([&] { return parts->open.libraryDescriptionForPage(); });
    EXPECT_EQ(description.encrypted, true);
    EXPECT_EQ(description.locked, true);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.readFile(secondNote); }); }).code, Code::locked);
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock("wrong horse"); }));
    EXPECT_EQ(keychainKey(id), std::nullopt);
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("correct horse"); }));
    EXPECT_EQ(keychainKey(id), key);
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(secondNote); })->data),
              R"({"id":"01HK153X000000000000000002"})");

    // A new passphrase wraps the same key: files stay as they are.
    auto sealedBytes = contents(chosen / added[0]);
    EXPECT_TRUE(on([&] { return parts->passphrases.changePassphrase("correct horse", "battery staple"); }));
    EXPECT_EQ(contents(chosen / added[0]), sealedBytes);
    keychain.remove(std::string(keyService), id);
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock("correct horse"); }));
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("battery staple"); }));

    // Removing the passphrase opens every file back under its plain name.
    on([&] { parts->passphrases.setPassphrase(std::nullopt); });
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_TRUE(json::parse(files::readAll(chosen / "quorin-library.json"))["encryption"].is_null());
    EXPECT_EQ(namesIn(chosen), (Strings{attachmentPath, firstNote, secondNote, "quorin-library.json"}));
    EXPECT_EQ(contents(chosen / secondNote), R"({"id":"01HK153X000000000000000002"})");

    // A move cut short by a file that can't be written is finished by the next launch.
    auto moved = temp / "Moved";
    fs::create_directories(moved);
    parts->open.base()->setHook([&](FolderFS::Moment) {
        if (fs::exists(moved / firstNote)) fs::create_directories(moved / secondNote);
    });
    EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.requestMove("folder", moved); }); }).code, Code::io);
    EXPECT_EQ(storedJson()["move"]["kind"], "folder");
    EXPECT_EQ(storedJson()["kind"], "folder");
    fs::remove(moved / secondNote);
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_FALSE(storedJson().contains("move"));
    EXPECT_EQ(namesIn(moved), namesIn(chosen));
    EXPECT_EQ(parts->open.base()->root(), moved);
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(secondNote); })->data),
              R"({"id":"01HK153X000000000000000002"})");

    // Forgetting leaves the folder and takes this device's choice and journal.
    on([&] { parts->setup.forgetLibrary(); });
    EXPECT_EQ(on([&] { return parts->open.libraryDescriptionForPage(); }).configured, false);
    EXPECT_FALSE(fs::exists(storedFile()));
    EXPECT_FALSE(fs::exists(journalPath(data, id)));
    EXPECT_TRUE(fs::exists(moved / "quorin-library.json"));
    EXPECT_TRUE(fs::exists(moved / secondNote));
}

} // namespace
