#pragma once
// Software updates. On Linux the package manager updates the program, so the program's own
// updater stays off: it never downloads or runs code, and the menu's update item stays
// hidden. What is kept is the reading of the feed address a self-updater would use.
#include <optional>
#include <string>

namespace quorin {

struct Updater {
    // The feed under the base address from "QUORIN_UPDATE_URL": an https address, or one on
    // localhost whatever its scheme, without its trailing slashes, then "/mac/appcast.xml".
    // None when the base is unset or unusable.
    static std::optional<std::string> feedURLString(const std::optional<std::string>& base);

    // The title of the menu's update item; none hides it, as it is while no updater runs.
    static std::optional<std::string> itemTitle() { return std::nullopt; }
};

} // namespace quorin
