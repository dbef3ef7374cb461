#pragma once
// What a web view is for.
#include <optional>
#include <string_view>

namespace quorin {

enum class ViewRole {
    main,     // a main window of a place
    runner,   // a hidden view of another place, kept running so that its engine syncs
    quickAdd, // the quick-add panel
    floating, // a floating note window ("float": a keyword here)
    menuNote, // the hidden view behind the menu-bar note panel
};

std::string_view viewRoleName(ViewRole role);
// Exactly the five names, case-sensitive.
std::optional<ViewRole> viewRoleNamed(std::string_view name);

} // namespace quorin
