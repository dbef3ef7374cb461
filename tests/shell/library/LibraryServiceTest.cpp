// The service its callers use: what they set on it after making it reaches the parts at each
// use, and its operations are the parts'.
#include "LibraryServiceFixture.hpp"

#include "platform/Crypto.hpp"

using namespace quorin;
using namespace quorin::testing;

namespace {

using Strings = std::vector<std::string>;

TEST_F(LibraryServiceTest, ChangeReportsGoToTheHookSetAfterMaking) {
    plainDeviceLibrary();
    on([&] { service->start(); });
    // The watcher takes its first listing here, before outside.txt exists, so the rescan has
    // something to compare the new file with.
    runWatcher();
    std::vector<LibraryService::Changes> reports;
    service->onChanges = [&](const LibraryService::Changes& changes) { reports.push_back(changes); };

    std::ofstream(deviceFolder / "outside.txt") << "another program's";
    on([&] { service->rescan(); });
    EXPECT_EQ(reports, (std::vector<LibraryService::Changes>{
                           {{"outside.txt", LibraryWatcher::Change::Kind::changed}}}));

    // With no hook set, a rescan that finds a removed file must still run through, and the count
    // stays at one.
    service->onChanges = nullptr;
    fs::remove(deviceFolder / "outside.txt");
    EXPECT_NO_THROW(on([&] { service->rescan(); }));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(LibraryServiceTest, ACloudLibrarysMissingAttachmentGoesToTheHookSetAfterMaking) {
    const std::string hash = crypto::hex(crypto::sha256(asBytes("a picture")));
    // The stored choice names a cloud kind and an id but no folder, so the attachment can't be on
    // this device yet.
    putStored({{"v", 1}, {"kind", "dropbox"}, {"libraryId", "cloudLibrary"}});
    on([&] { service->start(); });
    Strings wanted;
    service->onCloudWant = [&](const std::string& path) { wanted.push_back(path); };

    auto place = on([&] { return service->attachmentPlace(hash); });
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->waitForArrival);
    // The hook gets the plain library path, with the hash's first two digits as the folder.
    EXPECT_EQ(wanted, Strings{"files/" + hash.substr(0, 2) + "/" + hash});
}

TEST_F(LibraryServiceTest, AnAttachmentIsFoundOnTheQueueAndReadOffIt) {
    const std::string content = "a picture's bytes";
    const std::string hash = crypto::hex(crypto::sha256(asBytes(content)));
    plainDeviceLibrary();
    on([&] { service->start(); });
    // The passphrase comes before the write, so the attachment is sealed and its place carries a
    // key.
    on([&] { service->setPassphrase("secret"); });
    on([&] {
        service->writeFile("files/" + hash.substr(0, 2) + "/" + hash, asBytes(content), IfMatch::absent());
    });

    auto place = on([&] { return service->attachmentPlace(hash); });
    ASSERT_TRUE(place);
    ASSERT_TRUE(place->key) << "the library is encrypted";
    // Called directly and not through on(): the place already holds the file's path and key, so
    // the queue isn't needed for reading.
    auto reader = service->openAttachment(*place);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->length, static_cast<std::int64_t>(content.size()));
    // Offsets count in the plain content, not in the sealed file: skipping the 2 bytes of "a " and
    // taking 7 gives "picture".
    EXPECT_EQ(toString(reader->read(2, 7)), "picture");

    fs::remove(place->abs);
    EXPECT_FALSE(service->openAttachment(*place)) << "a file that is gone, and not waited for";
}

TEST_F(LibraryServiceTest, KeyHeadersUseTheIterationCountSetAfterMaking) {
    plainDeviceLibrary();
    on([&] { service->start(); });
    // Two counts, both unlike the fixture's 1000, show that the value is read at each use. The
    // second round sets a passphrase on a library that already has one.
    for (const std::int64_t count : {std::int64_t{1200}, std::int64_t{1500}}) {
        service->iterations = count;
        on([&] { service->setPassphrase("secret " + std::to_string(count)); });
        auto header =
            headerFromJson(json::parse(files::readAll(deviceFolder / "quorin-library.json"))["encryption"]);
        EXPECT_EQ(header.kdf.iterations, count);
    }
}

} // namespace
