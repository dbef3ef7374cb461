/*
 * Checks which rows a note's menu offers and how each row is worded and styled. The plan cases
 * build a note's meta and the editor's menu state from small helpers, change a field or two, and
 * compare the complete nested list from NoteMenuPlan::sections, so order, grouping and disabled
 * rows all count. The remaining tests take the items and groups by themselves and check titles,
 * icons, flags and descriptions. No engine or event loop is involved: every check is a plain call
 * on values.
 */
#include "screens/NoteMenuPlan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using Kind = NoteMenuItem::Kind;
using Action = contract::NoteMenuAction;
using Group = NoteMenuGroup;
using Sections = std::vector<std::vector<NoteMenuRow>>;

// The base note is found, lies in a space and can be written to. Cases copy it and change what
// they are about, so a new default here shifts the expected menu of many cases.
contract::NoteMeta meta(std::string access = "edit", bool canEdit = true) {
    contract::NoteMeta value{};
    value.found = true;
    value.kind = "note";
    value.space = "s1";
    value.access = std::move(access);
    value.canEdit = canEdit;
    return value;
}

// Everything but the actions stays at its default. An empty list is not the same as no state at
// all: with menu({}) the editor offers nothing, while std::nullopt makes the plan fall back on its
// own set of rows.
contract::NoteMenuState menu(std::vector<Action> actions) {
    contract::NoteMenuState value{};
    value.actions = std::move(actions);
    return value;
}

// Listed in a different order from the menu's, so the expected rows show that the plan sets the
// order itself. Action::share is in the list, yet no row comes from it.
const std::vector<Action> everyAction = {
    Action::share,       Action::move,           Action::copyTo,      Action::duplicate, Action::export_,
    Action::history,     Action::present,        Action::print,       Action::find,      Action::delete_,
    Action::moveToVault, Action::saveAsTemplate, Action::showEditors, Action::readImages};

// Shorthands for a top-level row, while item below gives the bare item that a submenu takes.
NoteMenuRow row(Kind kind) {
    return NoteMenuRow::of(NoteMenuItem::plain(kind));
}
NoteMenuRow row(NoteMenuItem item) {
    return NoteMenuRow::of(item);
}
NoteMenuItem item(Kind kind) {
    return NoteMenuItem::plain(kind);
}

// The name only labels a failure. The input holds, in order, the note's meta, the editor's state,
// the number of cards to review and whether the graph is available; the first three can be absent.
struct PlanCase {
    const char* name;
    NoteMenuPlan::Input input;
    Sections sections;
};

TEST(NoteMenuPlanTest, PlansTheSectionsFromTheNotesState) {
    // Related notes has no action of its own: its row comes from the related flag. The 3 is the
    // number of images that ends up in the readImages row.
    auto full = menu(everyAction);
    full.related = true;
    full.readImages = 3;
    // Being in the trash outranks everything else. The case passes the full editor state and 2
    // cards, and still only Restore and Delete permanently remain.
    auto trashed = meta();
    trashed.inTrash = true;
    // Access is "edit" but canEdit is false, which separates two rules: archive stays enabled
    // because it goes by access, while trash is disabled because it needs both. The commenter case
    // is the reverse, canEdit without "edit" access, and there both are disabled.
    auto readOnlyArchived = meta("edit", false);
    readOnlyArchived.archived = true;
    // The graph flag is true in this case, yet the expected rows have no DNA row, which a template
    // does not get.
    auto templateNote = meta();
    templateNote.kind = "template";
    // A note that was not found has no bookmark row and no archive or trash section. Its DNA row
    // still appears, because the graph flag is set.
    auto notFound = meta();
    notFound.found = false;
    // Without a space the bookmark, archive and trash rows go as well. The case also passes a card
    // count of 0, which still gives a review row; only an absent count leaves it out.
    auto noSpace = meta();
    noSpace.space.reset();
    auto starred = meta();
    starred.starred = true;
    // The action list is empty, but a reading under way is enough for the readImages row, shown as
    // busy.
    auto busy = menu({});
    busy.readImages = 1;
    busy.readingImages = true;
    // The action is listed here, but a count of -1 means there is nothing to read, so the row is
    // left out.
    auto negativeImages = menu({Action::readImages});
    negativeImages.readImages = -1;
    // Shows that a group with a single item becomes a plain row. History stands alone here,
    // whereas the full case has Show editors next to it and so gets a submenu. Move is not listed
    // either, but stays as a disabled row.
    auto historyOnly = menu({Action::history});

    const std::vector<PlanCase> cases = {
        {"writable, every action",
         {meta(), full, 4, true},
         {{row(NoteMenuItem::bookmark(false)), row(Kind::info), row(NoteMenuItem::find(true)),
           row(NoteMenuItem::review(4)), row(NoteMenuItem::readImages(3, false))},
          {NoteMenuRow::submenu(Group::connections, {item(Kind::related), item(Kind::dna)}),
           NoteMenuRow::submenu(Group::history, {item(Kind::history), NoteMenuItem::showEditors(false)}),
           NoteMenuRow::submenu(Group::moveCopy, {NoteMenuItem::move(true), item(Kind::copyTo),
                                                  item(Kind::duplicate), item(Kind::moveToVault)}),
           NoteMenuRow::submenu(Group::shareExport, {item(Kind::export_), item(Kind::present),
                                                     item(Kind::print), item(Kind::saveAsTemplate)})},
          {row(NoteMenuItem::archive(false, true)), row(NoteMenuItem::trash(true))}}},
        {"in the trash", {trashed, full, 2, true}, {{row(Kind::restore), row(Kind::deleteForever)}}},
        {"nothing known",
         {std::nullopt, std::nullopt, std::nullopt, false},
         {{row(Kind::info), row(NoteMenuItem::find(true))},
          {row(Kind::history),
           NoteMenuRow::submenu(Group::moveCopy,
                                {NoteMenuItem::move(true), item(Kind::copyTo), item(Kind::duplicate)}),
           NoteMenuRow::submenu(Group::shareExport,
                                {item(Kind::export_), item(Kind::present), item(Kind::print)})}}},
        {"cannot edit, no editor state",
         {readOnlyArchived, std::nullopt, std::nullopt, false},
         {{row(NoteMenuItem::bookmark(false)), row(Kind::info), row(NoteMenuItem::find(false))},
          {row(Kind::history),
           NoteMenuRow::submenu(Group::shareExport,
                                {item(Kind::export_), item(Kind::present), item(Kind::print)})},
          {row(NoteMenuItem::archive(true, true)), row(NoteMenuItem::trash(false))}}},
        {"commenter who can edit",
         {meta("comment"), std::nullopt, std::nullopt, false},
         {{row(NoteMenuItem::bookmark(false)), row(Kind::info), row(NoteMenuItem::find(false))},
          {row(Kind::history),
           NoteMenuRow::submenu(Group::shareExport,
                                {item(Kind::export_), item(Kind::present), item(Kind::print)})},
          {row(NoteMenuItem::archive(false, false)), row(NoteMenuItem::trash(false))}}},
        {"reader whose editor lists move",
         {meta("read"), menu({Action::move}), std::nullopt, false},
         {{row(NoteMenuItem::bookmark(false)), row(Kind::info)},
          {row(NoteMenuItem::move(true))},
          {row(NoteMenuItem::archive(false, false)), row(NoteMenuItem::trash(false))}}},
        {"writer whose editor leaves move out",
         {meta(), historyOnly, std::nullopt, false},
         {{row(NoteMenuItem::bookmark(false)), row(Kind::info)},
          {row(Kind::history), row(NoteMenuItem::move(false))},
          {row(NoteMenuItem::archive(false, true)), row(NoteMenuItem::trash(true))}}},
        {"template with the graph",
         {templateNote, menu({Action::saveAsTemplate}), std::nullopt, true},
         {{row(NoteMenuItem::bookmark(false)), row(Kind::info)},
          {row(NoteMenuItem::move(false)), row(Kind::saveAsTemplate)},
          {row(NoteMenuItem::archive(false, true)), row(NoteMenuItem::trash(true))}}},
        {"not found",
         {notFound, menu({}), std::nullopt, true},
         {{row(Kind::info)}, {row(Kind::dna), row(NoteMenuItem::move(false))}}},
        {"no space",
         {noSpace, menu({}), 0, false},
         {{row(Kind::info), row(NoteMenuItem::review(0))}, {row(NoteMenuItem::move(false))}}},
        {"starred, busy reading one image",
         {starred, busy, std::nullopt, false},
         {{row(NoteMenuItem::bookmark(true)), row(Kind::info), row(NoteMenuItem::readImages(1, true))},
          {row(NoteMenuItem::move(false))},
          {row(NoteMenuItem::archive(false, true)), row(NoteMenuItem::trash(true))}}},
        {"no images to read",
         {std::nullopt, negativeImages, std::nullopt, false},
         {{row(Kind::info)}, {row(NoteMenuItem::move(false))}}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(NoteMenuPlan::sections(each.input), each.sections) << each.name;
}

TEST(NoteMenuPlanTest, AnEncryptedNoteGetsTheSameMenu) {
    auto plain = meta();
    auto sealed = meta();
    sealed.encrypted = true;
    // Compares two plans with each other instead of with a written list, so the test holds through
    // changes to the menu and fails only if encryption makes a difference.
    EXPECT_EQ(NoteMenuPlan::sections({sealed, menu(everyAction), 1, true}),
              NoteMenuPlan::sections({plain, menu(everyAction), 1, true}));
}

// Disabled and danger are independent of each other: a trash row that can't be used is both.
struct ItemCase {
    NoteMenuItem item;
    const char* title;
    WebIcon icon;
    bool disabled;
    bool danger;
};

TEST(NoteMenuPlanTest, ItemsGiveTheirTitlesIconsAndStyles) {
    // The review titles cover the edges of the count: -3 and 0 give the wording without a number,
    // 1 the singular and 12 the plural.
    const std::vector<ItemCase> cases = {
        {NoteMenuItem::bookmark(true), "Remove bookmark", WebIcon::bookmarkOff, false, false},
        {NoteMenuItem::bookmark(false), "Bookmark", WebIcon::bookmark, false, false},
        {item(Kind::info), "Info", WebIcon::info, false, false},
        {NoteMenuItem::find(true), "Find and replace\u2026", WebIcon::search, false, false},
        {NoteMenuItem::find(false), "Find in note\u2026", WebIcon::search, false, false},
        {NoteMenuItem::review(-3), "Review this note\u2019s cards", WebIcon::layers, false, false},
        {NoteMenuItem::review(0), "Review this note\u2019s cards", WebIcon::layers, false, false},
        {NoteMenuItem::review(1), "Review 1 card in this note", WebIcon::layers, false, false},
        {NoteMenuItem::review(12), "Review 12 cards in this note", WebIcon::layers, false, false},
        {NoteMenuItem::readImages(2, true), "Make text in images searchable", WebIcon::scanText, true, false},
        {NoteMenuItem::readImages(2, false), "Make text in images searchable", WebIcon::scanText, false,
         false},
        {item(Kind::related), "Related notes", WebIcon::waypoints, false, false},
        {item(Kind::dna), "Vesk DNA", WebIcon::waypoints, false, false},
        {item(Kind::history), "Version history\u2026", WebIcon::rotateCcwClock, false, false},
        {NoteMenuItem::showEditors(true), "Hide editors", WebIcon::users, false, false},
        {NoteMenuItem::showEditors(false), "Show editors", WebIcon::users, false, false},
        {NoteMenuItem::move(false), "Move\u2026", WebIcon::folderInput, true, false},
        {item(Kind::copyTo), "Copy to\u2026", WebIcon::copyPlus, false, false},
        {item(Kind::duplicate), "Duplicate", WebIcon::copy, false, false},
        {item(Kind::moveToVault), "Move to the Vault\u2026", WebIcon::lock, false, false},
        {item(Kind::export_), "Export\u2026", WebIcon::download, false, false},
        {item(Kind::present), "Present", WebIcon::presentation, false, false},
        {item(Kind::print), "Print\u2026", WebIcon::printer, false, false},
        {item(Kind::saveAsTemplate), "Save as template", WebIcon::layoutTemplate, false, false},
        {NoteMenuItem::archive(true, true), "Unarchive", WebIcon::archiveRestore, false, false},
        {NoteMenuItem::archive(false, false), "Archive", WebIcon::archive, true, false},
        {NoteMenuItem::trash(true), "Move to Trash", WebIcon::trash, false, true},
        {NoteMenuItem::trash(false), "Move to Trash", WebIcon::trash, true, true},
        {item(Kind::restore), "Restore from Trash", WebIcon::undo2, false, false},
        {item(Kind::deleteForever), "Delete permanently\u2026", WebIcon::trash, false, true},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.item.title(), each.title);
        EXPECT_EQ(each.item.webIcon(), each.icon) << each.title;
        EXPECT_EQ(each.item.disabled(), each.disabled) << each.title;
        EXPECT_EQ(each.item.danger(), each.danger) << each.title;
        // Only readImages has a description. It depends on the count, so it is checked by itself
        // after the loop.
        if (each.item.kind() != Kind::readImages) {
            EXPECT_EQ(each.item.description(), std::nullopt) << each.title;
        }
    }
    EXPECT_EQ(NoteMenuItem::readImages(1, false).description(), "Vesk AI reads 1 image. Uses AI credits.");
    EXPECT_EQ(NoteMenuItem::readImages(0, false).description(), "Vesk AI reads 0 images. Uses AI credits.");
    // The count is written without a thousands separator here, unlike the "1,200 notes" of the
    // note toasts.
    EXPECT_EQ(NoteMenuItem::readImages(1200, false).description(),
              "Vesk AI reads 1200 images. Uses AI credits.");
    EXPECT_EQ(NoteMenuPlan::cardCount(1), "1 card");
    EXPECT_EQ(NoteMenuPlan::cardCount(0), "0 cards");
}

TEST(NoteMenuPlanTest, GroupsAreNamedByTheirTitles) {
    const std::vector<std::tuple<Group, const char*, WebIcon>> cases = {
        {Group::connections, "Connections", WebIcon::waypoints},
        {Group::history, "History", WebIcon::rotateCcwClock},
        {Group::moveCopy, "Move and copy", WebIcon::folderInput},
        {Group::shareExport, "Share and export", WebIcon::share},
    };
    // A group's raw value is the very title the person sees, and looking that title up must lead
    // back to the same group. Rewording a title therefore changes the name it is found by.
    for (const auto& [group, raw, icon] : cases) {
        EXPECT_EQ(rawValue(group), raw);
        EXPECT_EQ(webIcon(group), icon);
        EXPECT_EQ(noteMenuGroupNamed(raw), group);
    }
    // The lookup is exact: "History" names a group, but the lower-case form does not.
    EXPECT_EQ(noteMenuGroupNamed("history"), std::nullopt);
    EXPECT_EQ(noteMenuGroupNamed(""), std::nullopt);
}

} // namespace
} // namespace quorin
