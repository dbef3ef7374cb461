#pragma once
// What the web views take from the host's configuration: where the engine keeps its data, and
// what every boot object says of the host.
#include "platform/WebEngine.hpp"
#include "shell/BootObject.hpp"
#include "shell/HostConfiguration.hpp"

#include <filesystem>

namespace quorin {

// Web data under "WebKit" in the data folder and its cache under "Quorin/WebKit" in the user's
// cache folder; a custom data folder keeps both under it, in a store of its own. Compiled
// content rule lists live in the data folder either way. Never the engine's default places,
// which lie outside the private data folder.
WebEngineFolders webEngineFolders(const HostConfiguration& configuration,
                                  const std::filesystem::path& userCacheFolder);
// The same with the user's cache folder as GLib names it ($XDG_CACHE_HOME, or ~/.cache).
WebEngineFolders webEngineFolders(const HostConfiguration& configuration);

// Page data an earlier build left in the engine's default place (a folder named after the
// program, "quorin", beside the data folder) moves once into the web data folder, so the page
// keeps what it stored. Only without a custom data folder, and only while the new one is absent.
void adoptEarlierWebData(const HostConfiguration& configuration, const WebEngineFolders& folders);

// The version, build and this computer's name; no desktop features yet.
BootFacts hostBootFacts(const HostConfiguration& configuration, std::string deviceName);

} // namespace quorin
