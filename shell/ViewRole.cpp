/*
 * Translates view roles to text names and back through one table, so the two directions cannot
 * disagree. A role without a row gets an empty name, and its text is not recognised.
 */
#include "shell/ViewRole.hpp"

#include <array>
#include <utility>

namespace quorin {
namespace {

constexpr std::array<std::pair<ViewRole, std::string_view>, 5> names{{
    {ViewRole::main, "main"},
    {ViewRole::runner, "runner"},
    {ViewRole::quickAdd, "quickAdd"},
    {ViewRole::floating, "float"},
    {ViewRole::menuNote, "menuNote"},
}};

} // namespace

std::string_view viewRoleName(ViewRole role) {
    for (const auto& [known, name] : names)
        if (known == role) return name;
    return {};
}

std::optional<ViewRole> viewRoleNamed(std::string_view name) {
    for (const auto& [role, known] : names)
        if (known == name) return role;
    return std::nullopt;
}

} // namespace quorin
