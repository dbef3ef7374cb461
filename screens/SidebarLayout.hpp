#pragma once
// The web-look sidebar's thirteen fixed destinations, their order and which of them sit under
// "More": the saved form the engine keeps, reading it back, and the edits of the customise sheet
// and of drag and drop. Every edit gives the layout back unchanged when it cannot apply.
#include "engine/contract/JSONValue.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

enum class SidebarItemID {
    home,
    ai,
    dna,
    bookmarks,
    drafts,
    notes,
    tasks,
    calendar,
    reviews,
    shared,
    vault,
    changes,
    templates,
};

namespace SidebarItems {
// In declaration order, which is the default layout's order.
const std::array<SidebarItemID, 13>& all();
std::string_view rawValue(SidebarItemID id);
std::optional<SidebarItemID> fromRawValue(std::string_view raw);
std::string_view title(SidebarItemID id);
std::string_view symbol(SidebarItemID id);
// A locked destination never goes under More.
bool locked(SidebarItemID id);
bool underMoreByDefault(SidebarItemID id);
} // namespace SidebarItems

struct SidebarSlot {
    SidebarItemID id = SidebarItemID::home;
    bool more = false;
    bool operator==(const SidebarSlot&) const = default;
};

namespace SidebarLayout {

using Slots = std::vector<SidebarSlot>;
using IDs = std::vector<SidebarItemID>;

struct Saved {
    // Every slot's raw value in layout order, and those under More.
    std::vector<std::string> order;
    std::vector<std::string> more;
    bool operator==(const Saved&) const = default;

    // None unless an object whose "order" and "more" are arrays; strings in them are kept as
    // they are, other elements skipped.
    static std::optional<Saved> fromJson(const std::optional<contract::JSONValue>& json);
    contract::JSONValue json() const;
};

Slots defaults();
// Unknown names are dropped, a repeated name keeps its first place, and destinations the saved
// form lacks go beside their default neighbours.
Slots resolve(const std::optional<Saved>& saved);
Saved save(const Slots& slots);

Slots move(Slots slots, SidebarItemID id, bool more);
Slots place(Slots slots, SidebarItemID id, SidebarItemID target, bool after);
// Among the shown destinations: up places before the one above, down after the one below.
Slots step(Slots slots, SidebarItemID id, int by, const IDs& shown);
// Puts the shown destinations in the given order into the places they hold; the rest stay.
Slots reorder(Slots slots, const IDs& shown);

} // namespace SidebarLayout

struct SidebarSections {
    SidebarLayout::IDs onSidebar;
    SidebarLayout::IDs underMore;
    bool activeInMore = false;
    bool moreOpen = false;
    bool operator==(const SidebarSections&) const = default;

    static SidebarSections of(const SidebarLayout::Slots& slots,
                              const std::function<bool(SidebarItemID)>& available,
                              const std::function<bool(SidebarItemID)>& selected, bool toggled);
};

} // namespace quorin
