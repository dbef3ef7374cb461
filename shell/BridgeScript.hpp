#pragma once
// The bridge script every page starts with, assembled from the host's script resources and
// filled with the page's boot object. Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr std::string_view bootPlaceholder = "\"__QUORIN_BOOT__\"";
inline constexpr std::string_view cloudKitPlaceholder = "/*__QUORIN_CLOUD_KIT__*/";
inline constexpr std::string_view shellBridgePlaceholder = "/*__QUORIN_SHELL_BRIDGE__*/";
inline constexpr std::string_view extrasPlaceholder = "/*__QUORIN_EXTRAS__*/";

// The UTF-8 text of "<name>.js" in the folder; none when missing, unreadable or not UTF-8.
std::optional<std::string> loadScriptResource(const std::filesystem::path& folder, std::string_view name);

// Every occurrence of `placeholder` in `text` replaced; inserted text is not searched again.
std::string replaceAll(std::string_view text, std::string_view placeholder, std::string_view with);

class BridgeScript {
  public:
    using Loader = std::function<std::optional<std::string>(std::string_view name)>;

    explicit BridgeScript(Loader load) : load(std::move(load)) {}

    // Extra resource names, filled in place of the extras placeholder; additions reach the
    // views made afterwards.
    std::vector<std::string> extras;

    // "mac-bridge" with "quorin-cloud", then "shell-bridge", then the extras filled in; none
    // when "mac-bridge" or "shell-bridge" is missing.
    std::optional<std::string> bridgeScriptTemplate() const;
    // The template, cached while the extras stay the same, with the boot JSON in place of
    // every boot placeholder.
    std::optional<std::string> bootScript(std::string_view bootJson);

  private:
    struct Cached {
        std::string script;
        std::vector<std::string> extras;
    };

    Loader load;
    std::optional<Cached> cache;
};

} // namespace quorin
