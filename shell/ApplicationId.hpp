#pragma once
// The desktop's name for the running program: a second launch with the same id hands its
// links to the first instance. A custom data folder makes a separate instance, so its id
// carries the folder's tag and two such instances never merge.
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// The program's one id: the application id on the session bus, the desktop entry's name, the
// autostart entry's name and the settings file's name.
inline constexpr std::string_view applicationBaseId = "com.quorin.Quorin";
// The name earlier builds gave the settings file; read once and renamed to the id above.
inline constexpr std::string_view earlierSettingsName = "com.quorin.mac";

// "com.quorin.Quorin", or "com.quorin.Quorin.run-" and the data folder's tag.
std::string applicationId(const std::optional<std::string>& dataFolderTag);

} // namespace quorin
