#include "shell/WebHostSetup.hpp"

#include <glib.h>

namespace quorin {

WebEngineFolders webEngineFolders(const HostConfiguration& configuration,
                                  const std::filesystem::path& userCacheFolder) {
    const auto webKit = configuration.dataFolder() / "WebKit";
    const auto& store = configuration.websiteDataStore();
    if (store.dataFolder && store.cacheFolder)
        return {store.dataFolder, store.cacheFolder, webKit / "ContentRuleLists"};
    return {webKit / "data", userCacheFolder / "Quorin" / "WebKit", webKit / "ContentRuleLists"};
}

WebEngineFolders webEngineFolders(const HostConfiguration& configuration) {
    return webEngineFolders(configuration, g_get_user_cache_dir());
}

BootFacts hostBootFacts(const HostConfiguration& configuration, std::string deviceName) {
    BootFacts facts;
    facts.version = configuration.appVersion();
    facts.build = configuration.appBuild();
    facts.deviceName = std::move(deviceName);
    return facts;
}

} // namespace quorin
