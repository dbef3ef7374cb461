#include "shell/WebHostSetup.hpp"

namespace quorin {

WebEngineFolders webEngineFolders(const HostConfiguration& configuration) {
    const auto& store = configuration.websiteDataStore();
    return {store.dataFolder, store.cacheFolder, configuration.dataFolder() / "WebKit" / "ContentRuleLists"};
}

BootFacts hostBootFacts(const HostConfiguration& configuration, std::string deviceName) {
    BootFacts facts;
    facts.version = configuration.appVersion();
    facts.build = configuration.appBuild();
    facts.deviceName = std::move(deviceName);
    return facts;
}

} // namespace quorin
