#pragma once
// What the web views take from the host's configuration: where the engine keeps its data, and
// what every boot object says of the host.
#include "platform/WebEngine.hpp"
#include "shell/BootObject.hpp"
#include "shell/HostConfiguration.hpp"

namespace quorin {

// A custom data folder gets web data of its own under it; otherwise the engine's defaults.
// Compiled content rule lists live in the data folder either way.
WebEngineFolders webEngineFolders(const HostConfiguration& configuration);

// The version, build and this computer's name; no desktop features yet.
BootFacts hostBootFacts(const HostConfiguration& configuration, std::string deviceName);

} // namespace quorin
