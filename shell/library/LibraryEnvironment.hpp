#pragma once
// What the library's parts run on: its folders, the keychain, the cloud drive's file status, the
// clocks, the activity guard, the library queue and the watcher's platform. The owner keeps every
// referenced object alive for as long as the library.
#include "platform/ActivityGuard.hpp"
#include "platform/Clock.hpp"
#include "platform/CloudItems.hpp"
#include "platform/Keychain.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "shell/library/LibraryWatcher.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

struct LibraryEnvironment {
    std::filesystem::path dataFolder;
    std::filesystem::path documentsFolder;
    // Places under it are shown as "~/...".
    std::filesystem::path homeFolder;
    // The configured data folder's standardised path, which keeps keychain items apart.
    std::optional<std::string> customDataFolder;
    Keychain& keychain;
    std::shared_ptr<CloudItems> cloud;
    Clock& clock;
    Sleeper& sleeper;
    ActivityGuard& activity;
    // "com.quorin.library": every operation of the library runs on it.
    SerialQueue& queue;
    // The watcher's run loop on that queue, folder events and the application's activity.
    LibraryWatcher::Platform watching;
};

} // namespace quorin
