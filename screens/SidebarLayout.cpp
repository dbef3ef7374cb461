/*
 * Builds the sidebar's layout from one table of destinations and edits it. resolve turns the saved
 * names into a full list of slots, and save turns slots back into names. The edits take the slots
 * by value and return the changed copy, so the caller's list stays as it was; step finds its
 * target among the shown destinations and leaves the moving to place. SidebarSections::of comes
 * last and splits the slots into what stands on the sidebar and what sits under More.
 */
#include "screens/SidebarLayout.hpp"

#include <algorithm>
#include <set>

namespace quorin {

namespace {

struct ItemFacts {
    SidebarItemID id;
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
    bool locked;
    bool underMore;
};

// The rows must follow the declaration order of SidebarItemID, because factsOf uses the enum value
// as the index. A row out of place would give one destination another's title and lock.
constexpr std::array<ItemFacts, 13> facts{{
    {SidebarItemID::home, "home", "Home", "house", true, false},
    {SidebarItemID::ai, "ai", "Work with Vesk AI", "sparkles", false, false},
    {SidebarItemID::dna, "dna", "Vesk DNA", "point.3.connected.trianglepath.dotted", false, false},
    {SidebarItemID::bookmarks, "bookmarks", "Bookmarks", "bookmark", false, false},
    {SidebarItemID::drafts, "drafts", "Drafts", "tray", true, false},
    {SidebarItemID::notes, "notes", "All notes", "doc.on.doc", false, false},
    {SidebarItemID::tasks, "tasks", "Tasks", "checkmark.square", false, false},
    {SidebarItemID::calendar, "calendar", "Calendar", "calendar", false, false},
    {SidebarItemID::reviews, "reviews", "Reviews", "rectangle.stack", false, false},
    {SidebarItemID::shared, "shared", "Shared with Me", "square.and.arrow.up", false, true},
    {SidebarItemID::vault, "vault", "Vault", "lock", false, false},
    {SidebarItemID::changes, "changes", "Changes", "plus.forwardslash.minus", false, true},
    {SidebarItemID::templates, "templates", "Templates", "rectangle.3.group", false, true},
}};

const ItemFacts& factsOf(SidebarItemID id) {
    return facts[static_cast<std::size_t>(id)];
}

std::optional<std::size_t> indexOf(const SidebarLayout::Slots& slots, SidebarItemID id) {
    const auto found =
        std::find_if(slots.begin(), slots.end(), [id](const auto& slot) { return slot.id == id; });
    if (found == slots.end()) return std::nullopt;
    return static_cast<std::size_t>(found - slots.begin());
}

bool listed(const std::vector<std::string>& names, std::string_view raw) {
    return std::find(names.begin(), names.end(), raw) != names.end();
}

// The value must be an array, as the result of array() is dereferenced unchecked; fromJson tests
// this before calling.
std::vector<std::string> stringsOf(const contract::JSONValue& array) {
    std::vector<std::string> strings;
    for (const auto& element : *array.array())
        if (auto text = element.string()) strings.push_back(std::move(*text));
    return strings;
}

contract::JSONValue arrayOf(const std::vector<std::string>& strings) {
    contract::JSONValue::Array array;
    for (const auto& text : strings)
        array.emplace_back(text);
    return contract::JSONValue(std::move(array));
}

} // namespace

namespace SidebarItems {

const std::array<SidebarItemID, 13>& all() {
    // Filled once, on the first call, from the table itself, so the two cannot differ in order.
    static const std::array<SidebarItemID, 13> ids = [] {
        std::array<SidebarItemID, 13> made{};
        for (std::size_t i = 0; i < facts.size(); ++i)
            made[i] = facts[i].id;
        return made;
    }();
    return ids;
}
std::string_view rawValue(SidebarItemID id) {
    return factsOf(id).raw;
}
std::optional<SidebarItemID> fromRawValue(std::string_view raw) {
    for (const auto& item : facts)
        if (item.raw == raw) return item.id;
    return std::nullopt;
}
std::string_view title(SidebarItemID id) {
    return factsOf(id).title;
}
std::string_view symbol(SidebarItemID id) {
    return factsOf(id).symbol;
}
bool locked(SidebarItemID id) {
    return factsOf(id).locked;
}
bool underMoreByDefault(SidebarItemID id) {
    return factsOf(id).underMore;
}

} // namespace SidebarItems

namespace SidebarLayout {

std::optional<Saved> Saved::fromJson(const std::optional<contract::JSONValue>& json) {
    // A result of none is not an error for the caller: resolve answers it with the default layout.
    if (!json || !json->object()) return std::nullopt;
    const auto* order = (*json)["order"];
    const auto* more = (*json)["more"];
    if (!order || !more || !order->array() || !more->array()) return std::nullopt;
    return Saved{stringsOf(*order), stringsOf(*more)};
}

contract::JSONValue Saved::json() const {
    return contract::JSONValue(
        contract::JSONValue::Object{{"order", arrayOf(order)}, {"more", arrayOf(more)}});
}

Slots defaults() {
    Slots slots;
    for (const auto id : SidebarItems::all())
        slots.push_back({id, SidebarItems::underMoreByDefault(id)});
    return slots;
}

Slots resolve(const std::optional<Saved>& saved) {
    if (!saved) return defaults();
    std::vector<SidebarItemID> kept;
    for (const auto& name : saved->order) {
        const auto id = SidebarItems::fromRawValue(name);
        if (id && std::find(kept.begin(), kept.end(), *id) == kept.end()) kept.push_back(*id);
    }
    const auto& all = SidebarItems::all();
    // Puts back each destination the saved order lacks. With "notes", "home" saved, ai finds no
    // kept destination after it until notes and goes before it; dna, bookmarks and drafts follow
    // the same way. tasks has no later one kept, so it goes right after notes: ai, dna, bookmarks,
    // drafts, notes, tasks, home. Those put back count as neighbours for the next ones.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto id = all[i];
        if (std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
        std::optional<std::size_t> at;
        for (std::size_t after = i + 1; after < all.size() && !at; ++after) {
            const auto found = std::find(kept.begin(), kept.end(), all[after]);
            if (found != kept.end()) at = static_cast<std::size_t>(found - kept.begin());
        }
        // Runs only when no later neighbour was found. The test comes before the decrement, so the
        // unsigned index stops at 0 without wrapping.
        for (std::size_t before = i; before-- > 0 && !at;) {
            const auto found = std::find(kept.begin(), kept.end(), all[before]);
            if (found != kept.end()) at = static_cast<std::size_t>(found - kept.begin()) + 1;
        }
        // The fallback to the end is used only while kept is empty, as any kept destination is a
        // neighbour on one side or the other.
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at.value_or(kept.size())), id);
    }
    Slots slots;
    for (const auto id : kept) {
        const auto raw = SidebarItems::rawValue(id);
        bool more = SidebarItems::underMoreByDefault(id);
        // A lock wins over the saved form. Otherwise a destination named in either list follows
        // the saved "more": shared, under More by default, is on the sidebar if only "order" names
        // it. The default counts only for one that neither list names.
        if (SidebarItems::locked(id))
            more = false;
        else if (listed(saved->order, raw) || listed(saved->more, raw))
            more = listed(saved->more, raw);
        slots.push_back({id, more});
    }
    return slots;
}

// Each name under More is written to order too, so that resolve can tell a destination put on the
// sidebar from one it has never seen.
Saved save(const Slots& slots) {
    Saved saved;
    for (const auto& slot : slots) {
        saved.order.emplace_back(SidebarItems::rawValue(slot.id));
        if (slot.more) saved.more.emplace_back(SidebarItems::rawValue(slot.id));
    }
    return saved;
}

Slots move(Slots slots, SidebarItemID id, bool more) {
    // A locked destination is refused only on its way under More. Its place in the order is not
    // touched by this edit.
    if (more && SidebarItems::locked(id)) return slots;
    for (auto& slot : slots)
        if (slot.id == id) slot.more = more;
    return slots;
}

Slots place(Slots slots, SidebarItemID id, SidebarItemID target, bool after) {
    // Needed before the erase: with id as its own target, the second lookup would find nothing.
    if (id == target) return slots;
    const auto from = indexOf(slots, id);
    if (!from || !indexOf(slots, target)) return slots;
    const auto moving = slots[*from];
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(*from));
    // The target is looked up again because the erase may have shifted it. Moving home after notes
    // in home, ai, notes leaves ai, notes; notes is now at 1, so home goes in at 2.
    const auto at = *indexOf(slots, target) + (after ? 1 : 0);
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), moving);
    return slots;
}

Slots step(Slots slots, SidebarItemID id, int by, const IDs& shown) {
    // Taken in layout order, whatever the order of shown. With ai hidden in home, ai, notes, one
    // step down takes home past notes, giving ai, notes, home.
    IDs visible;
    for (const auto& slot : slots)
        if (std::find(shown.begin(), shown.end(), slot.id) != shown.end()) visible.push_back(slot.id);
    const auto at = std::find(visible.begin(), visible.end(), id);
    if (at == visible.end()) return slots;
    const auto to = (at - visible.begin()) + by;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(visible.size())) return slots;
    const auto target = visible[static_cast<std::size_t>(to)];
    // A by of 0 makes id its own target, and place returns the slots unchanged.
    return place(std::move(slots), id, target, by > 0);
}

Slots reorder(Slots slots, const IDs& shown) {
    // Copied before anything is overwritten. For home, ai, dna, notes and shown notes, ai, the
    // result is home, notes, dna, ai. Whole slots move, so each destination keeps its More flag.
    Slots taken;
    for (const auto id : shown) {
        const auto at = indexOf(slots, id);
        if (at) taken.push_back(slots[*at]);
    }
    std::size_t next = 0;
    for (auto& slot : slots) {
        if (next == taken.size()) break;
        if (std::find(shown.begin(), shown.end(), slot.id) != shown.end()) slot = taken[next++];
    }
    return slots;
}

} // namespace SidebarLayout

SidebarSections SidebarSections::of(const SidebarLayout::Slots& slots,
                                    const std::function<bool(SidebarItemID)>& available,
                                    const std::function<bool(SidebarItemID)>& selected, bool toggled) {
    SidebarSections sections;
    for (const auto& slot : slots) {
        // An unavailable destination is left out of both lists, so it cannot make More active even
        // when it is selected.
        if (!available(slot.id)) continue;
        (slot.more ? sections.underMore : sections.onSidebar).push_back(slot.id);
    }
    sections.activeInMore = std::any_of(sections.underMore.begin(), sections.underMore.end(), selected);
    sections.moreOpen = toggled;
    return sections;
}

} // namespace quorin
