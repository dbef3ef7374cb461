// A library service in a process of its own, for tests that kill it part-way through
// its work. It counts the file status queries its folders make (one per file listed or
// read); at the chosen count (from 0) it writes "stopped" to descriptor 3 and waits there
// to be killed, so the test decides where the work stops. Run to the end, it writes
// "done " and the number of queries it counted.
//
//   library_crash_child <home> <data> <documents> <stop-at> start
//   library_crash_child <home> <data> <documents> <stop-at> move <target folder>
//
// "start" runs the service's start (which finishes a recorded move or encryption job);
// "move" starts the service first and counts only the move it then asks for. Standard
// input may carry one line "<library id> <base64 library key>" for the keychain.
#include "platform/ActivityGuard.hpp"
#include "platform/Clock.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/ManualRunLoop.hpp"
#include "platform/MemoryKeychain.hpp"
#include "platform/ScriptedAppActivity.hpp"
#include "platform/ScriptedDirWatch.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "shell/library/KeychainItems.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryService.hpp"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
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

int run(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: library_crash_child <home> <data> <documents> <stop-at> start|move [target]\n";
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
    ScriptedAppActivity app;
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

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const LibraryError& error) {
        std::cerr << "library error: " << LibraryError::rawValue(error.code) << '\n';
    } catch (const std::exception& error) {
        std::cerr << "failed: " << error.what() << '\n';
    }
    return 1;
}
