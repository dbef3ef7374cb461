/*
 * Builds the rows of a note's menu and answers what each row says and shows. sections() turns the
 * input into up to three sections, packing the state a row depends on into the two flags and the
 * count of a NoteMenuItem. The item's methods later read those same slots back, so a slot's
 * meaning depends on the kind and both ends must agree on it. Nothing here keeps state between
 * calls, and absent metadata or editor state gives a provisional menu instead of an error.
 */
#include "screens/NoteMenuPlan.hpp"

#include <algorithm>

namespace quorin {

namespace {

using Kind = NoteMenuItem::Kind;
using Action = contract::NoteMenuAction;

} // namespace

// For bookmark, showEditors and archive, first means already on, so the title names the reverse
// step; for find it means the note can be written, so replacing is offered. The switch has no
// default and its last case leaves through the final return, so a compiler that checks enum
// switches can point out a newly added kind.
std::string NoteMenuItem::title() const {
    switch (what) {
    case Kind::bookmark:
        return first ? "Remove bookmark" : "Bookmark";
    case Kind::info:
        return "Info";
    case Kind::find:
        return first ? "Find and replace\u2026" : "Find in note\u2026";
    case Kind::review:
        // Without a positive count the title drops the number; a count of 12 gives "Review 12
        // cards in this note".
        if (count < 1) return "Review this note\u2019s cards";
        return "Review " + NoteMenuPlan::cardCount(count) + " in this note";
    case Kind::readImages:
        return "Make text in images searchable";
    case Kind::related:
        return "Related notes";
    case Kind::dna:
        return "Vesk DNA";
    case Kind::history:
        return "Version history\u2026";
    case Kind::showEditors:
        return first ? "Hide editors" : "Show editors";
    case Kind::move:
        return "Move\u2026";
    case Kind::copyTo:
        return "Copy to\u2026";
    case Kind::duplicate:
        return "Duplicate";
    case Kind::moveToVault:
        return "Move to the Vault\u2026";
    case Kind::export_:
        return "Export\u2026";
    case Kind::present:
        return "Present";
    case Kind::print:
        return "Print\u2026";
    case Kind::saveAsTemplate:
        return "Save as template";
    case Kind::archive:
        return first ? "Unarchive" : "Archive";
    case Kind::trash:
        return "Move to Trash";
    case Kind::restore:
        return "Restore from Trash";
    case Kind::deleteForever:
        break;
    }
    return "Delete permanently\u2026";
}

WebIcon NoteMenuItem::webIcon() const {
    switch (what) {
    case Kind::bookmark:
        return first ? WebIcon::bookmarkOff : WebIcon::bookmark;
    case Kind::info:
        return WebIcon::info;
    case Kind::find:
        return WebIcon::search;
    case Kind::review:
        return WebIcon::layers;
    case Kind::readImages:
        return WebIcon::scanText;
    case Kind::related:
    case Kind::dna:
        return WebIcon::waypoints;
    case Kind::history:
        return WebIcon::rotateCcwClock;
    case Kind::showEditors:
        return WebIcon::users;
    case Kind::move:
        return WebIcon::folderInput;
    case Kind::copyTo:
        return WebIcon::copyPlus;
    case Kind::duplicate:
        return WebIcon::copy;
    case Kind::moveToVault:
        return WebIcon::lock;
    case Kind::export_:
        return WebIcon::download;
    case Kind::present:
        return WebIcon::presentation;
    case Kind::print:
        return WebIcon::printer;
    case Kind::saveAsTemplate:
        return WebIcon::layoutTemplate;
    case Kind::archive:
        return first ? WebIcon::archiveRestore : WebIcon::archive;
    case Kind::restore:
        return WebIcon::undo2;
    case Kind::trash:
    case Kind::deleteForever:
        break;
    }
    return WebIcon::trash;
}

// The enabled flag sits in a different slot by kind: move and trash keep it in first, while
// archive already uses first for its on state and keeps it in second. For readImages second means
// busy, so there true disables the row.
bool NoteMenuItem::disabled() const {
    switch (what) {
    case Kind::readImages:
        return second;
    case Kind::move:
    case Kind::trash:
        return !first;
    case Kind::archive:
        return !second;
    default:
        return false;
    }
}

bool NoteMenuItem::danger() const {
    return what == Kind::trash || what == Kind::deleteForever;
}

std::optional<std::string> NoteMenuItem::description() const {
    if (what != Kind::readImages) return std::nullopt;
    const std::string images = count == 1 ? "1 image" : std::to_string(count) + " images";
    return "Vesk AI reads " + images + ". Uses AI credits.";
}

// Covers the same four fields that operator== compares, so equal items feed the hasher equal
// values. A new field that takes part in equality belongs here too.
void NoteMenuItem::hashInto(contract::Hasher& hasher) const {
    hasher.combine(static_cast<std::uint64_t>(what));
    hasher.combineByte(first ? 1 : 0);
    hasher.combineByte(second ? 1 : 0);
    hasher.combine(count);
}

// noteMenuGroupNamed matches against these strings, so editing one changes both the shown title
// and the accepted name.
std::string rawValue(NoteMenuGroup group) {
    switch (group) {
    case NoteMenuGroup::connections:
        return "Connections";
    case NoteMenuGroup::history:
        return "History";
    case NoteMenuGroup::moveCopy:
        return "Move and copy";
    case NoteMenuGroup::shareExport:
        break;
    }
    return "Share and export";
}

// The match is exact, case included: "History" is found, "history" gives nullopt. A new group has
// to be added to this list as well, or its name will not be found.
std::optional<NoteMenuGroup> noteMenuGroupNamed(std::string_view raw) {
    for (const auto group : {NoteMenuGroup::connections, NoteMenuGroup::history, NoteMenuGroup::moveCopy,
                             NoteMenuGroup::shareExport})
        if (rawValue(group) == raw) return group;
    return std::nullopt;
}

WebIcon webIcon(NoteMenuGroup group) {
    switch (group) {
    case NoteMenuGroup::connections:
        return WebIcon::waypoints;
    case NoteMenuGroup::history:
        return WebIcon::rotateCcwClock;
    case NoteMenuGroup::moveCopy:
        return WebIcon::folderInput;
    case NoteMenuGroup::shareExport:
        break;
    }
    return WebIcon::share;
}

namespace NoteMenuPlan {

std::string cardCount(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " card" : " cards");
}

std::vector<std::vector<NoteMenuRow>> sections(const Input& input) {
    const auto& meta = input.meta;
    const auto& menu = input.menu;
    // A note in the trash gets this one section, whatever the editor state, review cards or graph
    // say.
    if (meta && meta->inTrash)
        return {{NoteMenuRow::of(NoteMenuItem::plain(Kind::restore)),
                 NoteMenuRow::of(NoteMenuItem::plain(Kind::deleteForever))}};

    // Until the metadata is there the note counts as writable. Afterwards canEdit alone is not
    // enough: an access of "read" or "comment" also rules writing out.
    const bool write = !meta || (meta->canEdit && meta->access != "read" && meta->access != "comment");
    const bool isTemplate = meta && meta->kind == "template";
    // True only when meta is present, which is what lets the blocks under placed dereference meta
    // without a check of their own.
    const bool placed = meta && meta->found && meta->space.has_value();
    // listed needs the editor state to name the action, while offered also accepts an absent
    // state. Before the editor reports, find, history, export, present and print therefore show,
    // but showEditors and saveAsTemplate do not.
    const auto listed = [&](Action action) {
        return menu && std::find(menu->actions.begin(), menu->actions.end(), action) != menu->actions.end();
    };
    const auto offered = [&](Action action) { return !menu || listed(action); };

    std::vector<NoteMenuRow> first;
    if (placed) first.push_back(NoteMenuRow::of(NoteMenuItem::bookmark(meta->starred)));
    first.push_back(NoteMenuRow::of(NoteMenuItem::plain(Kind::info)));
    if (offered(Action::find)) first.push_back(NoteMenuRow::of(NoteMenuItem::find(write)));
    if (input.reviewCards) first.push_back(NoteMenuRow::of(NoteMenuItem::review(*input.reviewCards)));
    if (menu && menu->readImages > 0)
        first.push_back(NoteMenuRow::of(NoteMenuItem::readImages(menu->readImages, menu->readingImages)));

    std::vector<NoteMenuItem> connections;
    if (menu && menu->related) connections.push_back(NoteMenuItem::plain(Kind::related));
    // Templates leave this row out. Before the metadata has loaded a note does not count as a
    // template, so the row can show then.
    if (input.graph && !isTemplate) connections.push_back(NoteMenuItem::plain(Kind::dna));

    std::vector<NoteMenuItem> history;
    if (offered(Action::history)) history.push_back(NoteMenuItem::plain(Kind::history));
    if (listed(Action::showEditors)) history.push_back(NoteMenuItem::showEditors(menu->showingEditors));

    std::vector<NoteMenuItem> moveCopy;
    if (!menu) {
        // Without the editor state a writable note gets these three rows with move enabled;
        // moveToVault waits until the editor lists it.
        if (write)
            moveCopy = {NoteMenuItem::move(true), NoteMenuItem::plain(Kind::copyTo),
                        NoteMenuItem::plain(Kind::duplicate)};
    } else {
        // A writable note keeps its move row when the editor does not list the action, but
        // disabled. A listed action shows the row enabled even without write access, and with
        // neither there is no row.
        if (write || listed(Action::move)) moveCopy.push_back(NoteMenuItem::move(listed(Action::move)));
        if (listed(Action::copyTo)) moveCopy.push_back(NoteMenuItem::plain(Kind::copyTo));
        if (listed(Action::duplicate)) moveCopy.push_back(NoteMenuItem::plain(Kind::duplicate));
        if (listed(Action::moveToVault)) moveCopy.push_back(NoteMenuItem::plain(Kind::moveToVault));
    }

    std::vector<NoteMenuItem> shareExport;
    if (offered(Action::export_)) shareExport.push_back(NoteMenuItem::plain(Kind::export_));
    if (offered(Action::present)) shareExport.push_back(NoteMenuItem::plain(Kind::present));
    if (offered(Action::print)) shareExport.push_back(NoteMenuItem::plain(Kind::print));
    if (listed(Action::saveAsTemplate)) shareExport.push_back(NoteMenuItem::plain(Kind::saveAsTemplate));

    std::vector<NoteMenuRow> second;
    // A single item becomes a direct row, which saves opening a submenu for one choice, and an
    // empty group adds nothing. If connections holds just dna, the section shows "Vesk DNA" itself
    // and no "Connections" row.
    const auto addGroup = [&](NoteMenuGroup group, const std::vector<NoteMenuItem>& items) {
        if (items.size() == 1) second.push_back(NoteMenuRow::of(items.front()));
        if (items.size() > 1) second.push_back(NoteMenuRow::submenu(group, items));
    };
    addGroup(NoteMenuGroup::connections, connections);
    addGroup(NoteMenuGroup::history, history);
    addGroup(NoteMenuGroup::moveCopy, moveCopy);
    addGroup(NoteMenuGroup::shareExport, shareExport);

    std::vector<NoteMenuRow> third;
    if (placed) {
        // Archiving needs write access but unarchiving does not. An archived note with read access
        // thus gets an enabled "Unarchive" above a disabled "Move to Trash".
        third.push_back(NoteMenuRow::of(NoteMenuItem::archive(meta->archived, write || meta->archived)));
        third.push_back(NoteMenuRow::of(NoteMenuItem::trash(write)));
    }

    std::vector<std::vector<NoteMenuRow>> out;
    // The first section holds at least the info row; the second and third can be empty and are
    // dropped here, which keeps the promise that no section is empty.
    for (auto* section : {&first, &second, &third})
        if (!section->empty()) out.push_back(std::move(*section));
    return out;
}

} // namespace NoteMenuPlan

} // namespace quorin
