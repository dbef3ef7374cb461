/*
 * Derives the engine's folders and the boot facts from the host configuration, and moves earlier
 * page data to the folder chosen here. That move happens only while the target is absent, so it
 * has to run before anything creates the data folder.
 */
#include "shell/WebHostSetup.hpp"

#include "platform/Log.hpp"

#include <glib.h>

namespace quorin {

WebEngineFolders webEngineFolders(const HostConfiguration& configuration,
                                  const std::filesystem::path& userCacheFolder) {
    const auto webKit = configuration.dataFolder() / "WebKit";
    const auto& store = configuration.websiteDataStore();
    // The store's folders count only as a pair; if either is missing, both fall back to the places
    // below.
    if (store.dataFolder && store.cacheFolder)
        return {store.dataFolder, store.cacheFolder, webKit / "ContentRuleLists"};
    return {webKit / "data", userCacheFolder / "Quorin" / "WebKit", webKit / "ContentRuleLists"};
}

WebEngineFolders webEngineFolders(const HostConfiguration& configuration) {
    return webEngineFolders(configuration, g_get_user_cache_dir());
}

void adoptEarlierWebData(const HostConfiguration& configuration, const WebEngineFolders& folders) {
    if (configuration.usesCustomDataFolder() || !folders.data) return;
    const auto earlier = configuration.dataFolder().parent_path() / "quorin";
    std::error_code error;
    // Links are not followed: a link at the earlier place is not moved, and even a dangling link
    // at the target counts as present.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(earlier, error)) ||
        std::filesystem::exists(std::filesystem::symlink_status(*folders.data, error)))
        return;
    std::filesystem::create_directories(folders.data->parent_path(), error);
    // A successful rename clears the error, so the check below reports this step's outcome alone.
    std::filesystem::rename(earlier, *folders.data, error);
    if (error)
        Log("com.quorin.shell", "web-data")
            .error({"the earlier page data stays where it was: ", Log::Private(error.message())});
}

BootFacts hostBootFacts(const HostConfiguration& configuration, std::string deviceName) {
    BootFacts facts;
    facts.version = configuration.appVersion();
    facts.build = configuration.appBuild();
    facts.deviceName = std::move(deviceName);
    return facts;
}

} // namespace quorin
