// Files whose names the encryption job can't map: sealed ones whose plain name can't be
// learnt, and names under files/ that are no content file's.
#include "LibraryEncryptionJobFixture.hpp"

#include <functional>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

const Files notes = {
    {notePath, R"({"id":"01HK153X000000000000000001","body":"first"})"},
};
const std::string deletedNoteVersion = "history/01HK153X00000000000000000D/1704067200000.qver";

TEST_F(LibraryEncryptionJobTest, RemovingThePassphraseOpensFilesWithoutAPlainNameIntoRecovered) {
    struct Unnamed {
        std::string stored;
        std::string text;
    };
    struct Case {
        std::string name;
        // Lays out the file whose plain name can't be learnt.
        std::function<Unnamed(const Protected&)> put;
        Files alsoPlain; // what else the library holds afterwards, besides the notes
    };
    const std::string picture = "bytes of a picture";
    const std::vector<Case> cases = {
        {"the history of a deleted note",
         [&](const Protected& library) {
             putSealed({{deletedNoteVersion, "a version"}}, library.key);
             return Unnamed{storedPathOf(deletedNoteVersion, library.key), "a version"};
         },
         {}},
        {"the history of a deleted note, too long to nest whole",
         [&](const Protected& library) {
             auto deep = deletedNoteVersion.substr(0, deletedNoteVersion.rfind('/') + 1);
             for (int level = 0; level < 4; ++level)
                 deep += std::string(200, 'v') + "/";
             deep += std::string(175, 'w') + ".qver";
             putSealed({{deep, "a deep version"}}, library.key);
             auto stored = storedPathOf(deep, library.key);
             EXPECT_EQ(stored.size(), 1019u);
             return Unnamed{stored, "a deep version"};
         },
         {}},
        {"a note whose content holds no id",
         [&](const Protected& library) {
             putSealed({{otherNote, R"({"body":"no id"})"}}, library.key);
             return Unnamed{storedPathOf(otherNote, library.key), R"({"body":"no id"})"};
         },
         {}},
        {"a cloud conflict copy of an attachment",
         [&](const Protected& library) {
             putSealed({{contentPath(picture), picture}}, library.key);
             auto original = storedPathOf(contentPath(picture), library.key);
             auto copy = original + " 2";
             putPlain({{copy, sealedFor(original, "another picture", library.key)}});
             return Unnamed{copy, "another picture"};
         },
         {{contentPath(picture), picture}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(deviceFolder);
        relaunch();
        auto library = protectedDeviceLibrary("secret", true);
        putSealed(notes, library.key);
        auto unnamed = c.put(library);
        on([&] { parts->setup.start(); });

        EXPECT_NO_THROW(on([&] { parts->passphrases.setPassphrase(std::nullopt); }));
        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        EXPECT_TRUE(encryptionOnDisk().is_null());
        Files expected = notes;
        expected.insert(c.alsoPlain.begin(), c.alsoPlain.end());
        // A path that "recovered/" would take past the path limit goes by its digest.
        auto recovered = unnamed.stored.size() + 10 > 1024
                             ? crypto::hex(crypto::sha256(asBytes(unnamed.stored)))
                             : unnamed.stored;
        expected["recovered/" + recovered] = unnamed.text;
        EXPECT_EQ(filesOnDisk(), expected);
        expectReadable(expected);

        relaunch();
        on([&] { parts->setup.start(); });
        EXPECT_EQ(parts->open.header(), std::nullopt);
        expectReadable(expected);
    }
}

// A note still in the cloud names its history folder once it arrives: until then the
// history waits rather than going to recovered/.
TEST_F(LibraryEncryptionJobTest, HistoryWaitsForItsNoteStillInTheCloud) {
    auto library = protectedDeviceLibrary("secret", true);
    putSealed(notes, library.key);
    putSealed({{versionPath, "a version"}}, library.key);
    auto storedNote = storedPathOf(notePath, library.key);
    setDownloaded(storedNote, false);
    on([&] { parts->setup.start(); });

    EXPECT_EQ(
        thrownBy([&] { on([&] { parts->passphrases.setPassphrase(std::nullopt); }); }),
        LibraryError(Code::notDownloaded, "2 files couldn't be rewritten yet; Quorin will finish later."));
    EXPECT_EQ(storedJson()["encryptionJob"], "decrypt");
    EXPECT_FALSE(fs::exists(deviceFolder / "recovered"));

    setDownloaded(storedNote, true);
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    Files expected = notes;
    expected[versionPath] = "a version";
    EXPECT_EQ(filesOnDisk(), expected);
}

// Names under files/ other than "files/<2 hex>/<64 hex>" count as sealed: an encrypt job
// leaves them alone, and a decrypt job leaves them alone when they don't open.
TEST_F(LibraryEncryptionJobTest, OtherNamesUnderFilesAreLeftAsTheyAre) {
    const Files others = {
        {contentPath("bytes of a picture") + " 2", "a plain conflict copy"},
        {"files/readme", "QRN1 not sealed"},
        {"files/ab/cd/ef", "deeper"},
    };
    for (const std::string job : {"encrypt", "decrypt"}) {
        SCOPED_TRACE(job);
        fs::remove_all(deviceFolder);
        relaunch();
        auto library = protectedWithJob(job);
        if (job == "encrypt") {
            putPlain(notes);
        } else {
            putSealed(notes, library.key);
        }
        putPlain(others);

        on([&] { parts->setup.start(); });
        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        auto onDisk = filesOnDisk();
        for (const auto& [path, text] : others) {
            ASSERT_TRUE(onDisk.contains(path)) << path;
            EXPECT_EQ(onDisk[path], text) << path;
        }
        EXPECT_EQ(onDisk.size(), others.size() + notes.size());
        EXPECT_EQ(onDisk.contains(notePath), job == "decrypt");
        expectReadable(notes);
    }
}

} // namespace
