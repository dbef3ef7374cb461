// A library in a process of its own, for tests that need a second process: the library
// service killed part-way through its work, or a folder file system whose changes race
// with the test's own.
//
//   library_crash_child <home> <data> <documents> <stop-at> start
//   library_crash_child <home> <data> <documents> <stop-at> move <target folder>
//
// The service counts the file status queries its folders make (one per file listed or
// read); at the chosen count (from 0) it writes "stopped" to descriptor 3 and waits there
// to be killed, so the test decides where the work stops. Run to the end, it writes
// "done " and the number of queries it counted. "start" runs the service's start (which
// finishes a recorded move or encryption job); "move" starts the service first and counts
// only the move it then asks for. Standard input may carry one line "<library id> <base64
// library key>" for the keychain.
//
// The folder modes below wait until standard input closes, so that the test decides when
// they start (several children at once, or at a chosen moment of its own work):
//
//   library_crash_child count <library> <path> <times>
//
// Reads the number in the file and writes it back increased by one, on the condition
// that the file is still what was read, and tries again until that many writes were
// answered "written"; it writes "written " and that number to descriptor 3.
//
//   library_crash_child write <library> <path> <etag> <content>
//   library_crash_child remove <library> <path> <etag>
//
// One change on the condition that the file's etag is still the one given; writes the
// answer ("written", "removed", "mismatch" or an error code) to descriptor 3; a change says
// "going;" first.
//
//   library_crash_child limited <library> <path> <size> <file size limit>
//
// Writes that many bytes to the file with the process's file size limit lowered, and
// writes the answer to descriptor 3.
#include "platform/ActivityGuard.hpp"
#include "platform/AppActivityState.hpp"
#include "platform/Clock.hpp"
#include "platform/Files.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "platform/testing/ScriptedActivityGuard.hpp"
#include "platform/testing/ScriptedDirWatch.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/KeychainItems.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryService.hpp"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace quorin;

constexpr int reportFd = 3;

class StoppingCloud final : public LocalCloudItems {
  public:
    explicit StoppingCloud(long stopAt) : stopAt(stopAt) {}

    UbiquityStatus status(const std::string& path) override {
        if (counting && seen++ == stopAt) {
            report("stopped");
            for (;;)
                ::pause();
        }
        return LocalCloudItems::status(path);
    }

    static void report(const std::string& text) {
        if (::write(reportFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(3);
    }

    std::atomic<bool> counting = false;
    std::atomic<long> seen = 0;

  private:
    const long stopAt;
};

int runService(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: library_crash_child <home> <data> <documents> <stop-at> start|move [target]\n"
                     "       library_crash_child count|write|remove|limited <library> <path> ...\n";
        return 2;
    }
    const std::filesystem::path home = argv[1];
    const std::string mode = argv[5];
    if (mode != "start" && !(mode == "move" && argc == 7)) return 2;

    MemoryKeychain keychain;
    std::string id;
    std::string key;
    if (std::cin >> id >> key)
        KeychainItems(keychain, std::nullopt).keychainWriteString(keychainServices::libraryKey, id, key);

    auto cloud = std::make_shared<StoppingCloud>(std::stol(argv[4]));
    cloud->counting = mode == "start";
    ManualClock clock;
    ThreadSleeper sleeper;
    ScriptedActivityGuard activity;
    ScriptedDirWatch folders;
    AppActivityState app;
    SerialQueue queue("com.quorin.library");
    std::unique_ptr<ManualRunLoop> loop;
    queue.sync([&] { loop = std::make_unique<ManualRunLoop>(clock); });
    auto service = LibraryService::make({
        .dataFolder = argv[2],
        .documentsFolder = argv[3],
        .homeFolder = home,
        .customDataFolder = std::nullopt,
        .keychain = keychain,
        .cloud = cloud,
        .clock = clock,
        .sleeper = sleeper,
        .activity = activity,
        .queue = queue,
        .watching = {*loop, folders, app},
    });
    queue.sync([&] {
        service->start();
        if (mode == "move") {
            cloud->counting = true;
            service->requestMove("folder", std::filesystem::path(argv[6]));
        }
        service.reset();
        loop.reset();
    });
    StoppingCloud::report("done " + std::to_string(cloud->seen));
    return 0;
}

FolderFS folderAt(const char* root) {
    return FolderFS(root, std::make_shared<LocalCloudItems>());
}

void awaitStart() {
    std::string ignored;
    std::getline(std::cin, ignored);
}

int runCount(const char* root, const std::string& path, long times) {
    auto folder = folderAt(root);
    awaitStart();
    long written = 0;
    while (written < times) {
        std::optional<ReadResult> read;
        try {
            read = folder.read(path);
        } catch (const LibraryError& error) {
            // Another writer replaced the file while it was read: read again.
            if (error.code == LibraryError::Code::unreadable) continue;
            if (error.code != LibraryError::Code::notFound) throw;
        }
        long value = read ? std::stol(toString(read->data)) : 0;
        auto ifMatch = read ? IfMatch::etag(read->etag) : IfMatch::absent();
        if (!folder.write(path, asBytes(std::to_string(value + 1)), ifMatch).mismatch) ++written;
    }
    StoppingCloud::report("written " + std::to_string(written));
    return 0;
}

int runChange(const std::string& mode, const char* root, const std::string& path, const std::string& etag,
              const std::string& content) {
    auto folder = folderAt(root);
    // Said once the change is under way: a removal has found the file and goes for the
    // library lock next; a write has resolved its path.
    const auto going = mode == "remove" ? FolderFS::Moment::beforeRemoval : FolderFS::Moment::resolved;
    folder.setHook([going](FolderFS::Moment moment) {
        if (moment == going) StoppingCloud::report("going;");
    });
    awaitStart();
    try {
        if (mode == "remove") {
            folder.remove(path, etag);
            StoppingCloud::report("removed");
        } else {
            bool mismatch = folder.write(path, asBytes(content), IfMatch::etag(etag)).mismatch;
            StoppingCloud::report(mismatch ? "mismatch" : "written");
        }
    } catch (const LibraryError& error) {
        StoppingCloud::report(std::string(LibraryError::rawValue(error.code)));
    }
    return 0;
}

int runLimited(const char* root, const std::string& path, std::size_t size, rlim_t limit) {
    auto folder = folderAt(root);
    rlimit fileSize{};
    if (::getrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 1;
    fileSize.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 1;
    try {
        folder.write(path, Bytes(size, 'q'), IfMatch::none());
        StoppingCloud::report("written");
    } catch (const LibraryError& error) {
        StoppingCloud::report(std::string(LibraryError::rawValue(error.code)));
    }
    return 0;
}

int run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "count" && argc == 5) return runCount(argv[2], argv[3], std::stol(argv[4]));
    if (mode == "write" && argc == 6) return runChange(mode, argv[2], argv[3], argv[4], argv[5]);
    if (mode == "remove" && argc == 5) return runChange(mode, argv[2], argv[3], argv[4], "");
    if (mode == "limited" && argc == 6)
        return runLimited(argv[2], argv[3], std::stoul(argv[4]), std::stoul(argv[5]));
    return runService(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    // As the program does: a write past the file size limit fails instead of ending it.
    quorin::files::ignoreFileSizeSignal();
    try {
        return run(argc, argv);
    } catch (const LibraryError& error) {
        std::cerr << "library error: " << LibraryError::rawValue(error.code) << '\n';
    } catch (const std::exception& error) {
        std::cerr << "failed: " << error.what() << '\n';
    }
    return 1;
}
