/*
 * Builds the menu bar's data once and answers lookups on it. Small builders turn an id, a title
 * and a key into a node and settle the item's payload; makeSpecs nests the results into menus.
 * menuSpecs keeps that tree for the life of the program, allMenuItems flattens it in menu order,
 * and menuItemTable indexes the flat list by id. Each of these builds what it needs when called,
 * so callers need no set-up step. A second key is an extra item whose id ends in ".alt", and
 * visibleItemId leads back from it.
 */
#include "shell/menus/MenuSpec.hpp"

namespace quorin::menus {
namespace {

using Kind = MenuAction::Kind;

// Each modifier is its own bit, so they combine with |: cmd | shift is 1 | 2 = 3, and cmd | shift
// | option is 1 | 2 | 4 = 7.
constexpr std::int64_t cmd = command;

// page, window, app and standard all pass through here, so the rule for their payload stands in
// one place. The selector counts for system items; for the other kinds it is ignored.
MenuNode item(std::string id, std::string title, std::optional<MenuKey> key, Kind kind,
              bool needsWindow = false, std::string selector = {}) {
    // A system item carries its selector, any other its own id: "edit.undo" gets "undo:", while
    // "go.home" gets "go.home". The id is copied here, and this must come before the return moves
    // it away, or the payload would be taken from a moved-from string.
    auto payload = kind == Kind::system ? std::move(selector) : id;
    // The values go in by position and must follow the member order of MenuItemSpec. The false is
    // `alternate`; swapping it with needsWindow would still compile, as both are bool.
    return {
        MenuItemSpec{std::move(id), std::move(title), key, {kind, std::move(payload)}, false, needsWindow}};
}
MenuNode page(std::string id, std::string title, std::optional<MenuKey> key = std::nullopt,
              bool needsWindow = false) {
    return item(std::move(id), std::move(title), key, Kind::page, needsWindow);
}
MenuNode window(std::string id, std::string title, std::optional<MenuKey> key = std::nullopt) {
    // Differs from a plain page item in the needsWindow flag alone; kind and payload stay the
    // same, so switching an item between the two does not change the command it sends.
    return page(std::move(id), std::move(title), key, true);
}
MenuNode app(std::string id, std::string title, std::optional<MenuKey> key = std::nullopt) {
    return item(std::move(id), std::move(title), key, Kind::app);
}
MenuNode standard(std::string id, std::string title, std::string selector,
                  std::optional<MenuKey> key = std::nullopt) {
    // The false is needsWindow, which has to be spelled out to reach the selector parameter behind
    // it.
    return item(std::move(id), std::move(title), key, Kind::system, false, std::move(selector));
}
// A hidden second key for the visible item `of`.
MenuNode alternate(const std::string& of, Kind kind, MenuKey key, bool needsWindow) {
    // The payload is the visible item's id and not the ".alt" one, so both keys run one action:
    // the twin of "view.sidebar" has the id "view.sidebar.alt" and the payload "view.sidebar".
    // Kind and needsWindow are not looked up and have to match the visible item's by hand.
    // Kind::system would not fit, since its payload is a selector.
    return {MenuItemSpec{of + ".alt", "", key, {kind, of}, true, needsWindow}};
}
MenuNode separator() {
    return {MenuSeparator{}};
}
// The submenu's id stays in the tree and is not collected with the items, so it may equal an
// item's id, as "edit.find" does.
MenuNode submenu(std::string id, std::string title, std::vector<MenuNode> nodes) {
    return {MenuSubmenu{std::move(id), std::move(title), std::move(nodes)}};
}
MenuKey key(char32_t character, std::int64_t mods) {
    return {character, mods};
}

std::vector<MenuSpec> makeSpecs() {
    std::vector<MenuNode> tabs;
    // The tab items come from a loop, so they are built ahead of the braced list that takes them
    // in under "go.tab". n = 3 gives "go.tab-3", "Tab 3" and Command-3. The bound must stay at 9:
    // the key is one character counted up from U'0', and 10 would give U':' instead of a digit.
    for (int n = 1; n <= 9; ++n)
        tabs.push_back(window("go.tab-" + std::to_string(n), "Tab " + std::to_string(n),
                              key(static_cast<char32_t>(U'0' + n), cmd)));
    // Item ids must stay unique, because menuItemTable drops a later item with a used id. Each
    // pair of character and modifiers also occurs once in this table, and nothing here checks
    // that, so compare a new key with the others, tab digits and alternates included: Command-0 is
    // Actual Size, Command-1 to Command-9 are the tabs. Letters are lower case, with Shift given
    // as a modifier.
    return {
        {"app",
         "Quorin",
         {
             standard("app.about", "About Quorin", "showAboutPanel:"),
             app("app.check-for-updates", "Check for Updates…"),
             separator(),
             app("app.settings", "Settings…", key(U',', cmd)),
             separator(),
             {MenuServices{}},
             separator(),
             standard("app.hide", "Hide Quorin", "hide:", key(U'h', cmd)),
             standard("app.hide-others", "Hide Others", "hideOtherApplications:", key(U'h', cmd | option)),
             standard("app.show-all", "Show All", "unhideAllApplications:"),
             separator(),
             standard("app.quit", "Quit Quorin", "terminate:", key(U'q', cmd)),
         }},
        {"file",
         "File",
         {
             page("file.new-note", "New Note", key(U'n', cmd)),
             page("file.new-from-template", "New Note from Template…", key(U'n', cmd | shift | option)),
             page("file.new-folder", "New Folder", key(U'n', cmd | control)),
             page("file.quick-add-task", "Quick Add Task…", key(U'a', cmd | shift)),
             app("file.quick-add-anywhere", "Quick Add from Any App"),
             app("file.menu-bar-note", "Menu Bar Note"),
             separator(),
             page("file.new-tab", "New Tab", key(U't', cmd)),
             app("file.new-window", "New Window", key(U'n', cmd | shift)),
             page("file.open-quickly", "Open Quickly…", key(U'k', cmd)),
             separator(),
             page("file.close-tab", "Close Tab", key(U'w', cmd)),
             standard("file.close-window", "Close Window", "performClose:", key(U'w', cmd | shift)),
             page("file.reopen-closed-tab", "Reopen Closed Tab", key(U't', cmd | shift)),
             window("file.tab-overview", "Show All Tabs", key(U'\\', cmd | shift)),
             separator(),
             page("file.import", "Import…"),
             window("file.export", "Export…", key(U'e', cmd | shift)),
             separator(),
             {MenuShare{}},
             app("file.print", "Print…", key(U'p', cmd)),
         }},
        {"edit",
         "Edit",
         {
             standard("edit.undo", "Undo", "undo:", key(U'z', cmd)),
             standard("edit.redo", "Redo", "redo:", key(U'z', cmd | shift)),
             separator(),
             standard("edit.cut", "Cut", "cut:", key(U'x', cmd)),
             standard("edit.copy", "Copy", "copy:", key(U'c', cmd)),
             standard("edit.paste", "Paste", "paste:", key(U'v', cmd)),
             standard("edit.paste-plain", "Paste and Match Style",
                      "pasteAsPlainText:", key(U'v', cmd | shift | option)),
             standard("edit.delete", "Delete", "delete:"),
             standard("edit.select-all", "Select All", "selectAll:", key(U'a', cmd)),
             separator(),
             submenu("edit.find", "Find",
                     {
                         window("edit.find", "Find…", key(U'f', cmd)),
                         window("edit.find-next", "Find Next", key(U'g', cmd)),
                         window("edit.find-previous", "Find Previous", key(U'g', cmd | shift)),
                         window("edit.find-selection", "Use Selection for Find"),
                     }),
             page("edit.search-all", "Search All Notes", key(U'f', cmd | shift)),
             separator(),
             submenu(
                 "edit.spelling", "Spelling and Grammar",
                 {
                     standard("edit.spelling.show", "Show Spelling and Grammar",
                              "showGuessPanel:", key(U':', cmd)),
                     standard("edit.spelling.check", "Check Document Now", "checkSpelling:", key(U';', cmd)),
                     separator(),
                     standard("edit.spelling.while-typing", "Check Spelling While Typing",
                              "toggleContinuousSpellChecking:"),
                     standard("edit.spelling.grammar", "Check Grammar With Spelling",
                              "toggleGrammarChecking:"),
                     standard("edit.spelling.correct", "Correct Spelling Automatically",
                              "toggleAutomaticSpellingCorrection:"),
                 }),
             submenu("edit.substitutions", "Substitutions",
                     {
                         standard("edit.substitutions.show", "Show Substitutions",
                                  "orderFrontSubstitutionsPanel:"),
                         separator(),
                         standard("edit.substitutions.smart-copy", "Smart Copy/Paste",
                                  "toggleSmartInsertDelete:"),
                         standard("edit.substitutions.quotes", "Smart Quotes",
                                  "toggleAutomaticQuoteSubstitution:"),
                         standard("edit.substitutions.dashes", "Smart Dashes",
                                  "toggleAutomaticDashSubstitution:"),
                         standard("edit.substitutions.links", "Smart Links", "toggleAutomaticLinkDetection:"),
                         standard("edit.substitutions.text", "Text Replacement",
                                  "toggleAutomaticTextReplacement:"),
                     }),
             submenu("edit.transformations", "Transformations",
                     {
                         standard("edit.transformations.upper", "Make Upper Case", "uppercaseWord:"),
                         standard("edit.transformations.lower", "Make Lower Case", "lowercaseWord:"),
                         standard("edit.transformations.capitalize", "Capitalize", "capitalizeWord:"),
                     }),
             submenu("edit.speech", "Speech",
                     {
                         standard("edit.speech.start", "Start Speaking", "startSpeaking:"),
                         standard("edit.speech.stop", "Stop Speaking", "stopSpeaking:"),
                     }),
         }},
        {"format",
         "Format",
         {
             window("format.bold", "Bold", key(U'b', cmd)),
             window("format.italic", "Italic", key(U'i', cmd)),
             window("format.underline", "Underline", key(U'u', cmd)),
             window("format.strikethrough", "Strikethrough", key(U'x', cmd | shift)),
             window("format.code", "Inline Code", key(U'e', cmd)),
             window("format.highlight", "Highlight", key(U'h', cmd | shift)),
             window("format.link", "Link…", key(U'k', cmd | option)),
             separator(),
             window("format.heading-1", "Heading 1", key(U'1', cmd | option)),
             window("format.heading-2", "Heading 2", key(U'2', cmd | option)),
             window("format.heading-3", "Heading 3", key(U'3', cmd | option)),
             window("format.body", "Body Text", key(U'0', cmd | option)),
             window("format.bulleted-list", "Bulleted List", key(U'8', cmd | shift)),
             window("format.numbered-list", "Numbered List", key(U'7', cmd | shift)),
             window("format.checklist", "Checklist", key(U'9', cmd | shift)),
             separator(),
             window("format.indent", "Indent"),
             window("format.outdent", "Outdent"),
             window("format.move-up", "Move Block Up", key(upArrowKey, shift | option)),
             window("format.move-down", "Move Block Down", key(downArrowKey, shift | option)),
             window("format.duplicate", "Duplicate Block", key(U'd', cmd)),
             separator(),
             window("format.style", "Style…"),
         }},
        {"note",
         "Note",
         {
             window("note.star", "Bookmark"),
             window("note.archive", "Archive"),
             window("note.move", "Move to…", key(U'm', cmd | shift)),
             window("note.duplicate", "Duplicate"),
             window("note.copy-link", "Copy Link", key(U'c', cmd | control)),
             window("note.history", "Version History…"),
             window("note.lock", "Lock"),
             separator(),
             window("note.trash", "Move to Trash", key(backspaceKey, cmd)),
         }},
        {"view",
         "View",
         {
             window("view.sidebar", "Hide Sidebar", key(U'\\', cmd)),
             alternate("view.sidebar", Kind::page, key(U's', cmd | control), true),
             window("view.inspector", "Show Inspector", key(U'i', cmd | option)),
             window("view.focus", "Focus Mode", key(U'\\', cmd | option)),
             separator(),
             window("view.cards", "As Cards"),
             window("view.list", "As List"),
             separator(),
             submenu("view.appearance", "Appearance",
                     {
                         page("view.appearance-light", "Light"),
                         page("view.appearance-dark", "Dark"),
                         page("view.appearance-system", "Match System"),
                     }),
             separator(),
             app("view.actual-size", "Actual Size", key(U'0', cmd)),
             app("view.zoom-in", "Zoom In", key(U'+', cmd)),
             alternate("view.zoom-in", Kind::app, key(U'=', cmd), false),
             app("view.zoom-out", "Zoom Out", key(U'-', cmd)),
             separator(),
             standard("view.full-screen", "Enter Full Screen", "toggleFullScreen:", key(U'f', cmd | control)),
         }},
        {"go",
         "Go",
         {
             page("go.back", "Back", key(U'[', cmd)),
             page("go.forward", "Forward", key(U']', cmd)),
             separator(),
             page("go.home", "Home"),
             page("go.today", "Today’s Tasks", key(U't', cmd | option)),
             page("go.calendar", "Calendar", key(U'c', cmd | option)),
             page("go.inbox", "Inbox"),
             page("go.dna", "Vesk DNA"),
             page("go.search", "Search…"),
             page("go.ask-ai", "Ask Vesk AI", key(U'j', cmd)),
             separator(),
             window("go.next-tab", "Next Tab", key(tabKey, control)),
             alternate("go.next-tab", Kind::page, key(U']', cmd | shift), true),
             window("go.previous-tab", "Previous Tab", key(tabKey, shift | control)),
             alternate("go.previous-tab", Kind::page, key(U'[', cmd | shift), true),
             submenu("go.tab", "Go to Tab", std::move(tabs)),
         }},
        {"window",
         "Window",
         {
             standard("window.minimize", "Minimize", "performMiniaturize:", key(U'm', cmd)),
             standard("window.zoom", "Zoom", "performZoom:"),
             separator(),
             standard("window.front", "Bring All to Front", "arrangeInFront:"),
         }},
        {"help",
         "Help",
         {
             page("help.help", "Quorin Help"),
             page("help.shortcuts", "Keyboard Shortcuts", key(U'/', cmd)),
             page("help.whats-new", "What’s New"),
             page("help.feedback", "Send Feedback…"),
         }},
    };
}

// Walks the tree depth first and appends, so a submenu's items land between those before and after
// it. `into` is not cleared, which lets allMenuItems gather the menus in one vector.
void collect(const std::vector<MenuNode>& nodes, std::vector<MenuItemSpec>& into) {
    for (const auto& node : nodes) {
        // get_if gives null when the node holds another type. Separators, the services entry and
        // the share entry match neither test and are skipped; a new node type that holds items
        // would be skipped too until it gets a branch here.
        if (const auto* spec = std::get_if<MenuItemSpec>(&node.node))
            into.push_back(*spec);
        else if (const auto* sub = std::get_if<MenuSubmenu>(&node.node))
            collect(sub->nodes, into);
    }
}

} // namespace

const std::vector<MenuSpec>& menuSpecs() {
    // Built on the first call; the language runs this initialization once even when threads race
    // for it. The object is const and lives to the end of the program, so callers may keep the
    // reference.
    static const auto specs = makeSpecs();
    return specs;
}

// Copies the items on each call, so the result is the caller's to change. Alternates are in it
// too, with an empty title: "view.sidebar" is followed by "view.sidebar.alt". Code that lists
// titles has to check `alternate`.
std::vector<MenuItemSpec> allMenuItems() {
    std::vector<MenuItemSpec> items;
    for (const auto& spec : menuSpecs())
        collect(spec.nodes, items);
    return items;
}

const std::map<std::string, MenuItemSpec>& menuItemTable() {
    // The lambda lets the map be filled before it becomes const. It reaches menuSpecs through
    // allMenuItems, so makeSpecs must not call back here, or the initialization would re-enter
    // itself.
    static const auto table = [] {
        std::map<std::string, MenuItemSpec> byId;
        // emplace leaves an existing entry alone, which is what makes the first of two equal ids
        // win; assigning through operator[] would keep the last. The map sorts by id, so menu
        // order is lost here.
        for (auto& spec : allMenuItems())
            byId.emplace(spec.id, spec);
        return byId;
    }();
    return table;
}

std::string visibleItemId(const std::string& id) {
    constexpr std::string_view suffix = ".alt";
    // "view.sidebar.alt" has 16 characters and loses 4, giving "view.sidebar"; an id without the
    // suffix comes back unchanged. At most one suffix is taken off, and the id is not looked up,
    // so an unknown one passes through as well.
    return id.ends_with(suffix) ? id.substr(0, id.size() - suffix.size()) : id;
}

} // namespace quorin::menus
