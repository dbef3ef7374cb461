#pragma once
// The menu data the menu bar is built from: every item has a dotted id, a title, an optional
// key and one of three kinds of action. The same ids name the page's commands and the items a
// page reports as disabled or checked, and the Dock menu and the status item run items by them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorin::menus {

// Modifier members as the menu data writes them; the accelerator mapping turns them into the
// desktop's modifiers.
enum MenuMods : std::int64_t {
    noMods = 0,
    command = 1,
    shift = 2,
    option = 4,
    control = 8,
};

// Key characters that are not printable.
inline constexpr char32_t tabKey = U'\u0009';
inline constexpr char32_t backspaceKey = U'\u0008';
inline constexpr char32_t upArrowKey = U'\uF700';
inline constexpr char32_t downArrowKey = U'\uF701';

struct MenuKey {
    // One character: a lower-case letter, a digit, punctuation or a function-key character.
    char32_t key = 0;
    std::int64_t mods = noMods;

    bool operator==(const MenuKey&) const = default;
    auto operator<=>(const MenuKey&) const = default;
};

struct MenuAction {
    enum class Kind {
        page,   // a command the web page carries out
        app,    // an action of the shell
        system, // a standard editing or window action, by its selector name
    };
    Kind kind = Kind::page;
    std::string payload;

    bool operator==(const MenuAction&) const = default;
};

struct MenuItemSpec {
    std::string id;
    std::string title;
    std::optional<MenuKey> key;
    MenuAction action;
    // A hidden twin that gives the visible item's action a second key.
    bool alternate = false;
    // A page command that only makes sense with a page to receive it.
    bool needsWindow = false;

    bool operator==(const MenuItemSpec&) const = default;
};

struct MenuNode;

struct MenuSubmenu {
    std::string id;
    std::string title;
    std::vector<MenuNode> nodes;
};

struct MenuSeparator {};
struct MenuServices {};
struct MenuShare {};

struct MenuNode {
    std::variant<MenuItemSpec, MenuSubmenu, MenuSeparator, MenuServices, MenuShare> node;
};

struct MenuSpec {
    std::string id;
    std::string title;
    std::vector<MenuNode> nodes;
};

// The nine menus of the menu bar, in order.
const std::vector<MenuSpec>& menuSpecs();
// Every item, in menu order, submenus' items in their place.
std::vector<MenuItemSpec> allMenuItems();
// Every item by id; of two items with one id the first stays.
const std::map<std::string, MenuItemSpec>& menuItemTable();
// The id without a trailing ".alt".
std::string visibleItemId(const std::string& id);

} // namespace quorin::menus
