/*
 * Assembles the page's script from resources loaded by name, filling placeholders by plain text
 * replacement. bootScript has the template built when none is cached or the extras have changed,
 * then puts the boot JSON into a copy on each call, so one template serves views with different
 * boot objects.
 */
#include "shell/BridgeScript.hpp"

#include "platform/Files.hpp"
#include "platform/Unicode.hpp"

namespace quorin {

std::optional<std::string> loadScriptResource(const std::filesystem::path& folder, std::string_view name) {
    try {
        auto text = toString(files::readAll(folder / (std::string(name) + ".js")));
        if (!unicode::isValidUtf8(text)) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The placeholder must not be empty, or the search would never move on. Replacing "-" with "--" in
// "a--b" gives "a----b", because the search resumes after the match in the source text.
std::string replaceAll(std::string_view text, std::string_view placeholder, std::string_view with) {
    std::string result;
    std::size_t from = 0;
    for (auto at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        result.append(text.substr(from, at - from));
        result.append(with);
        from = at + placeholder.size();
    }
    result.append(text.substr(from));
    return result;
}

std::optional<std::string> BridgeScript::bridgeScriptTemplate() const {
    const auto bridge = load("mac-bridge");
    if (!bridge) return std::nullopt;
    const auto shell = load("shell-bridge");
    if (!shell) return std::nullopt;
    // This resource is optional: without it the placeholder is replaced by nothing.
    const auto cloud = load("quorin-cloud").value_or("");
    std::string joined;
    bool first = true;
    for (const auto& name : extras) {
        const auto extra = load(name);
        // A missing extra is skipped, and `first` changes only after one has loaded, so newlines
        // stand only between loaded extras.
        if (!extra) continue;
        if (!first) joined += '\n';
        joined += *extra;
        first = false;
    }
    // Each step fills the result of the one before, so a placeholder inside inserted text is
    // filled by a later step only.
    auto filled = replaceAll(*bridge, cloudKitPlaceholder, cloud);
    filled = replaceAll(filled, shellBridgePlaceholder, *shell);
    return replaceAll(filled, extrasPlaceholder, joined);
}

std::optional<std::string> BridgeScript::bootScript(std::string_view bootJson) {
    // The extras are compared with the copy kept beside the script. A failed build isn't cached,
    // so the next call tries again.
    if (!cache || cache->extras != extras) {
        auto made = bridgeScriptTemplate();
        if (!made) return std::nullopt;
        cache = Cached{std::move(*made), extras};
    }
    return replaceAll(cache->script, bootPlaceholder, bootJson);
}

} // namespace quorin
