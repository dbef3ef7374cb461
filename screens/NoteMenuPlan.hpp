#pragma once
// What the "..." menu of an open note offers, from the note's metadata, the editor's menu state,
// the note's review cards and whether the graph is there. Pure: it gives rows, never actions.
#include "design/WebIcon.hpp"

#include "engine/contract/ContractTypes.hpp"
#include "engine/contract/Hasher.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class NoteMenuItem {
  public:
    enum class Kind {
        bookmark,
        info,
        find,
        review,
        readImages,
        related,
        dna,
        history,
        showEditors,
        move,
        copyTo,
        duplicate,
        moveToVault,
        export_,
        present,
        print,
        saveAsTemplate,
        archive,
        trash,
        restore,
        deleteForever
    };

    static NoteMenuItem plain(Kind kind) { return NoteMenuItem(kind); }
    static NoteMenuItem bookmark(bool on) { return NoteMenuItem(Kind::bookmark, on); }
    static NoteMenuItem find(bool replace) { return NoteMenuItem(Kind::find, replace); }
    static NoteMenuItem review(std::int64_t cards) { return NoteMenuItem(Kind::review, false, false, cards); }
    static NoteMenuItem readImages(std::int64_t count, bool busy) {
        return NoteMenuItem(Kind::readImages, false, busy, count);
    }
    static NoteMenuItem showEditors(bool on) { return NoteMenuItem(Kind::showEditors, on); }
    static NoteMenuItem move(bool enabled) { return NoteMenuItem(Kind::move, enabled); }
    static NoteMenuItem archive(bool on, bool enabled) { return NoteMenuItem(Kind::archive, on, enabled); }
    static NoteMenuItem trash(bool enabled) { return NoteMenuItem(Kind::trash, enabled); }

    Kind kind() const { return what; }
    std::string title() const;
    WebIcon webIcon() const;
    // Shown but not selectable.
    bool disabled() const;
    // Shown in the destructive style.
    bool danger() const;
    // The secondary text; only reading images has one.
    std::optional<std::string> description() const;

    bool operator==(const NoteMenuItem&) const = default;
    void hashInto(contract::Hasher& hasher) const;

  private:
    explicit NoteMenuItem(Kind kind, bool first = false, bool second = false, std::int64_t count = 0)
        : what(kind), first(first), second(second), count(count) {}

    Kind what;
    // on, replace or enabled, by the case.
    bool first;
    // enabled of archive, busy of readImages.
    bool second;
    // review cards or images.
    std::int64_t count;
};

enum class NoteMenuGroup { connections, history, moveCopy, shareExport };

// The submenu's title: "Connections", "History", "Move and copy", "Share and export".
std::string rawValue(NoteMenuGroup group);
std::optional<NoteMenuGroup> noteMenuGroupNamed(std::string_view raw);
WebIcon webIcon(NoteMenuGroup group);

struct NoteMenuRow {
    NoteMenuItem item = NoteMenuItem::plain(NoteMenuItem::Kind::info);
    // A row that opens a submenu of `items`, titled by the group.
    std::optional<NoteMenuGroup> group;
    std::vector<NoteMenuItem> items;

    static NoteMenuRow of(NoteMenuItem item) { return {item, std::nullopt, {}}; }
    static NoteMenuRow submenu(NoteMenuGroup group, std::vector<NoteMenuItem> items) {
        return {NoteMenuItem::plain(NoteMenuItem::Kind::info), group, std::move(items)};
    }

    bool operator==(const NoteMenuRow&) const = default;
};

namespace NoteMenuPlan {

struct Input {
    // Absent until the note's metadata has loaded.
    std::optional<contract::NoteMeta> meta;
    // Absent while the editor has not reported its menu state.
    std::optional<contract::NoteMenuState> menu;
    // Absent where reviews don't apply.
    std::optional<std::int64_t> reviewCards;
    bool graph = false;
};

// Sections in display order, none of them empty.
std::vector<std::vector<NoteMenuRow>> sections(const Input& input);
// "1 card", "0 cards", "12 cards".
std::string cardCount(std::int64_t count);

} // namespace NoteMenuPlan

} // namespace quorin
