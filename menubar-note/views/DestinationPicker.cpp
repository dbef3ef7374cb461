/*
 * Builds the picker's view from kept state (query, shown space, highlighted row id, scroll
 * offsets) and from what the model holds. A run of the body turns these into rows, works out where
 * the rows sit, then stacks the search field, the space chips and either a message or the
 * scrolling list. Callbacks write to that state or to the model, and a change in the model's
 * spaces or error invalidates the host so that the picker is drawn anew. The functions in
 * `picking` make their decisions from plain values and need no host. Drawing and scrolling share
 * the same row and header heights, which have to stay in step.
 */
#include "menubar-note/views/DestinationPicker.hpp"

#include "menubar-note/NoteDestinations.hpp"
#include "menubar-note/views/DestinationRowView.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/SpaceMark.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/HostContext.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"
#include "ui/TextLayout.hpp"
#include "ui/ViewHost.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace quorin::menunote {

namespace picking {

// The index must lie inside the rows. A row without a section gets no header, and a section that
// resumes after such a row gets its header again. Rows in sections A, A, B give true, false, true.
bool startsSection(const std::vector<DestinationRow>& rows, std::size_t index, std::string_view query) {
    if (!query.empty() || !rows[index].section) return false;
    return index == 0 || rows[index - 1].section != rows[index].section;
}

// Counts 26 for a header wherever it stands, while rowPlaces gives one above the first row 22. The
// estimate therefore equals the laid-out height or exceeds it by 4, so a list below the height cap
// has nothing to scroll. Three rows under one header come to 8 + 84 + 26 = 118 here and 114 there.
double estimatedListHeight(const std::vector<DestinationRow>& rows, std::string_view query) {
    double height = 8;
    for (std::size_t i = 0; i < rows.size(); ++i)
        height += DestinationRowView::height + (startsSection(rows, i, query) ? 26 : 0);
    return height;
}

// Query matches and recent rows sit flush left, whatever their depth. Otherwise depth 3 gives 3 *
// 14 = 42, while depth 9 is held at 6 and gives 84, which keeps deep folders from pushing their
// titles out of the fixed width. A negative depth counts as 0.
double indent(const DestinationRow& row, std::string_view query) {
    if (!query.empty() || row.section == "Recent") return 0;
    return DestinationPicker::folderIndent *
           static_cast<double>(std::clamp<std::int64_t>(row.depth, 0, DestinationPicker::deepestIndent));
}

std::optional<std::string> movedHighlight(const std::vector<DestinationRow>& rows,
                                          const std::optional<std::string>& highlighted, int step) {
    // Stepping through the enabled ids alone skips disabled rows without further checks, and makes
    // a highlight on a disabled row count as not found.
    std::vector<std::string> enabled;
    for (const DestinationRow& row : rows)
        if (row.enabled) enabled.push_back(row.id());
    // Besides keeping the highlight as it is, this return protects the indexing below: with no
    // enabled row, last would be -1.
    if (enabled.empty()) return highlighted;
    const auto at = highlighted ? std::find(enabled.begin(), enabled.end(), *highlighted) : enabled.end();
    const auto last = static_cast<std::ptrdiff_t>(enabled.size()) - 1;
    std::ptrdiff_t next = step >= 1 ? 0 : last;
    // With four enabled rows last is 3, so a step of 1 from index 2 gives 3 and another step stays
    // at 3. There is no wrapping round.
    if (at != enabled.end()) next = std::clamp<std::ptrdiff_t>((at - enabled.begin()) + step, 0, last);
    return enabled[static_cast<std::size_t>(next)];
}

std::optional<DestinationRow> rowForReturn(const std::vector<DestinationRow>& rows,
                                           const std::optional<std::string>& highlighted,
                                           std::string_view query) {
    // A highlight that is disabled or gone from the rows doesn't end the search here; it falls
    // through to the rule for queries.
    if (highlighted)
        for (const DestinationRow& row : rows)
            if (row.id() == *highlighted && row.enabled) return row;
    // With an empty query nothing replaces a missing highlight, so Return pressed before a row is
    // highlighted chooses nothing.
    if (!query.empty())
        for (const DestinationRow& row : rows)
            if (row.enabled) return row;
    return std::nullopt;
}

std::optional<std::string> message(const std::optional<std::vector<NoteSpace>>& spaces,
                                   const std::optional<std::string>& error,
                                   const std::vector<DestinationRow>& rows, std::string_view query) {
    // The spaces are tested before the rows, so rows built while nothing is loaded can't hide the
    // loading or error text. Once spaces are held, an error no longer replaces the list.
    if (!spaces && error) return "Couldn't list the folders: " + *error;
    if (!spaces) return "Loading folders\u2026";
    if (!rows.empty()) return std::nullopt;
    if (!query.empty()) return "No folders match \u201C" + std::string(query) + "\u201D.";
    return "No folders here yet.";
}

} // namespace picking

namespace {

constexpr double searchHeight = 36;
constexpr double stripHeight = 34;
constexpr double headerLine = 14;
constexpr double listPadding = 4;

// Text and icons in the ui family at that size, in that colour.
ui::View styled(const ui::View& view, ui::Color color, double size) {
    return panelFont(inked(view, color), FontFamily::ui, size, FontWeight::regular);
}

// A text wrapped to its width with every line centred.
class CenteredTextNode final : public ui::ViewNode {
  public:
    explicit CenteredTextNode(std::string text) : text(std::move(text)) {}

    // Takes the whole proposed width and reports the height of the lines wrapped to it. Without a
    // proposed width the measured one is used.
    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment& environment) const override {
        const ui::Size size = lines(proposal.width, environment).node()->sizeThatFits(proposal, environment);
        return {proposal.width.value_or(size.width), size.height};
    }
    // Wraps again at the final frame's width, so the line breaks suit the space the text really
    // gets even when that differs from the proposal.
    void placeChildren(ui::Placed& self) const override {
        ui::placeChild(self, lines(self.frame.width(), self.environment).node(), self.frame);
    }

  private:
    ui::View lines(std::optional<double> width, const ui::Environment& environment) const {
        const auto set = ui::TextLayout::make(ui::fontSource(environment), {ui::TextRun{text, {}, {}}},
                                              ui::textSettings(environment), width);
        std::vector<ui::View> shown;
        // A wrapped line can end in the space or newline it was broken at. Counted in the line's
        // width, it would push the visible words left of centre. The line limit keeps an already
        // broken line from wrapping a second time.
        for (const ui::TextLine& line : set->lines()) {
            std::string_view words = line.text;
            while (!words.empty() && (words.back() == ' ' || words.back() == '\n'))
                words.remove_suffix(1);
            shown.push_back(ui::Text(std::string(words)).lineLimit(1));
        }
        return ui::VStack(std::move(shown), ui::HorizontalAlignment::center, 0)
            .frame(ui::FrameLimits().maxWidth(std::numeric_limits<double>::infinity()));
    }

    std::string text;
};

ui::View divider(ui::ColorScheme scheme, ui::Color primary) {
    return ui::ColorView(panelCssColor("color-line", scheme, primary.opacity(0.1))).frame(std::nullopt, 1);
}

// Where each row starts in the list's content, and the content's whole height.
struct RowPlaces {
    // Parallel to the rows. A top is that of the row itself, below its section header if it has
    // one.
    std::vector<double> tops;
    double height = 0;
};

// The space above is 6 for the first row's header and 10 for later ones; with the 14-point line
// and 2 below, that makes 22 or 26. The drawn header takes its top inset from this value, so
// drawing and scroll positions change together.
double headerHeight(std::size_t index) {
    return (index == 0 ? 6 : 10) + headerLine + 2;
}

// Repeats in numbers the stacking that the body draws. For sections A, A, B the tops are 4 + 22 =
// 26, then 54, then 82 + 26 = 108, and the height is 108 + 28 + 4 = 140. Extra spacing in the
// drawn list would have to be added here too, or the highlight would scroll to the wrong place.
RowPlaces rowPlaces(const std::vector<DestinationRow>& rows, std::string_view query) {
    RowPlaces places;
    double y = listPadding;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (picking::startsSection(rows, i, query)) y += headerHeight(i);
        places.tops.push_back(y);
        y += DestinationRowView::height;
    }
    places.height = y + listPadding;
    return places;
}

// Keeps the model's loads and errors drawing: the picker is built again when they change.
struct ModelWatch {
    Subscription spaces;
    Subscription error;
};

void watchModel(const ui::StateScope& scope, const MenuBarNoteModel& model) {
    const auto& host = scope.environment().host;
    // Without a host there is nothing to invalidate and nowhere to keep the subscriptions.
    if (!host) return;
    // The slot keeps the subscriptions under the scope's identity from one run of the body to the
    // next. The test below makes later runs leave them alone; otherwise each redraw would
    // subscribe again.
    auto slot = host->slot<std::shared_ptr<ModelWatch>>(scope.identity(), "watch", nullptr);
    if (*slot) return;
    const std::weak_ptr<ui::HostContext> weak = host;
    // The host is held weakly, so a subscription can't keep it alive, and a change that arrives
    // after it is gone does nothing.
    const auto redraw = [weak](const auto&) {
        if (const auto context = weak.lock()) context->invalidate();
    };
    *slot = std::make_shared<ModelWatch>(
        ModelWatch{model.spaces().subscribe(redraw), model.spacesError().subscribe(redraw)});
}

// Gives the search field the keyboard focus once the picker is on screen, in the host's tree or
// in one of its overlays, where a popover shows it.
void focusSearch(const std::weak_ptr<ui::HostContext>& weak) {
    const auto context = weak.lock();
    if (!context || !context->viewHost()) return;
    ui::ViewHost& host = *context->viewHost();
    // The host's own tree is tried first, and the overlays matter just when it has no such field.
    // If neither has one, the focus stays where it is.
    const ui::Placed* field = host.tree().find("destination-picker-search");
    for (const auto& [key, overlay] : host.overlays())
        if (!field) field = overlay.find("destination-picker-search");
    if (!field) return;
    // The identifier belongs to the outer, modified view. Following first children leads to the
    // text entry inside, whose identity is the one to focus.
    while (!ui::textEntryOf(*field) && !field->children.empty())
        field = &field->children.front();
    host.focus(field->identity);
}

} // namespace

ui::View DestinationPicker::body() const {
    // The picker is captured by copy because this closure can outlive it: destinationPicker
    // converts a temporary. The model inside remains a reference.
    return ui::Stateful("destination-picker", [picker = *this](const ui::StateScope& scope) {
        MenuBarNoteModel& model = picker.model;
        watchModel(scope, model);
        const ui::Environment& environment = scope.environment();
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::Color primary = systemPrimary(scheme);
        const ui::Color secondary = systemSecondary(scheme);
        const ui::Color faint = panelCssColor("color-ink-faint", scheme, secondary);

        const auto query = scope.state<std::string>("query", picker.query);
        // The space being browsed is the picker's own state, starting at the destination's space.
        // Switching it leaves the model's destination alone until a row is picked.
        const auto space = scope.state<std::optional<std::string>>("space", model.destination().space);
        const auto highlighted = scope.state<std::optional<std::string>>("highlighted", std::nullopt);
        const auto scroll = scope.state<double>("scroll", 0);

        const std::string typed = query.get();
        const auto& loaded = model.spaces().current();
        // Spaces not yet loaded become an empty list for building rows. The optional itself is
        // passed to the message, which has to tell unloaded from empty.
        const std::vector<NoteSpace> spaces = loaded.value_or(std::vector<NoteSpace>{});
        const std::string shownSpace = space.get().value_or(model.destination().space);
        const NoteDestination current = model.destination();
        const std::vector<DestinationRow> rows =
            destinationRows(spaces, shownSpace, typed, model.recentDestinations());
        const RowPlaces places = rowPlaces(rows, typed);
        // The visible height, at most 248. Content beyond it is reached by scrolling.
        const double listHeight = std::min(picking::estimatedListHeight(rows, typed), maxListHeight);

        // Calling an empty std::function throws, so a picker made without a close action gets one
        // that does nothing.
        const std::function<void()> close = picker.close ? picker.close : [] {};
        // Shared by clicks and Return, so the check on enabled covers both. The choice is stored
        // before closing, as closing may take the picker down.
        const auto pick = [&model, close](const DestinationRow& row) {
            if (!row.enabled) return;
            model.choose(row.destination);
            close();
        };
        // Moves the highlight, scrolling the least that shows its row.
        const auto highlight = [highlighted, scroll, rows, places,
                                listHeight](std::optional<std::string> id) {
            highlighted.set(id);
            if (!id) return;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].id() != *id) continue;
                // Ten query matches without headers, for example, put the last row at 4 + 9 * 28 =
                // 256 to 284. In a list 248 high and scrolled to 0 its bottom is out of sight, so
                // the offset becomes 284 - 248 = 36. A row that is already in full view leaves the
                // offset alone.
                const double top = places.tops[i];
                const double bottom = top + DestinationRowView::height;
                if (top < scroll.get())
                    scroll.set(top);
                else if (bottom > scroll.get() + listHeight)
                    scroll.set(bottom - listHeight);
            }
        };

        const ui::Binding<std::string> text([query] { return query.get(); },
                                            [query, highlighted, scroll](std::string value) {
                                                // Setting the same text again must not lose the
                                                // highlight or the scroll position. A real change
                                                // resets both, since they refer to rows of the
                                                // previous query.
                                                if (value == query.get()) return;
                                                query.set(std::move(value));
                                                highlighted.set(std::nullopt);
                                                scroll.set(0);
                                            });
        // Handles the keys before the rest of the field's typing: true marks a key as dealt with,
        // and the default case returns false so that ordinary characters remain for the entry.
        const auto keys = [rows, typed, highlighted, highlight, pick, close](const ui::KeyPress& press) {
            switch (press.key) {
            case GDK_KEY_Down:
            case GDK_KEY_KP_Down:
                highlight(picking::movedHighlight(rows, highlighted.get(), 1));
                return true;
            case GDK_KEY_Up:
            case GDK_KEY_KP_Up:
                highlight(picking::movedHighlight(rows, highlighted.get(), -1));
                return true;
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
                // The key counts as handled even when no row qualifies.
                if (const auto row = picking::rowForReturn(rows, highlighted.get(), typed)) pick(*row);
                return true;
            case GDK_KEY_Escape:
                close();
                return true;
            default:
                return false;
            }
        };

        std::vector<ui::View> search{
            styled(QNIcon(WebIcon::search, 14), faint, 14),
            styled(ui::TextEntry(text, "Search folders"), panelCssColor("color-ink", scheme, primary), 13)
                .onKeyDown(keys)
                .identifier("destination-picker-search")};
        if (!typed.empty()) {
            ui::Accessibility clearLabel;
            clearLabel.label = "Clear the search";
            clearLabel.traits.button = true;
            // Clearing goes through the same binding as typing, so it also drops the highlight and
            // returns the list to its top.
            search.push_back(ui::accessibilityElement(ui::Button("destination-picker-clear",
                                                                 styled(QNIcon(WebIcon::x, 12), faint, 12),
                                                                 [text] { text.set(""); }),
                                                      std::move(clearLabel))
                                 .identifier("destination-picker-clear"));
        }
        std::vector<ui::View> parts{ui::HStack(std::move(search), ui::VerticalAlignment::center, 8)
                                        .padding(ui::EdgeInsets{0, 12, 0, 12})
                                        .frame(width, searchHeight),
                                    divider(scheme, primary)};

        // The chips are left out during a search and when there are fewer than two spaces to
        // choose between.
        if (typed.empty() && spaces.size() >= 2) {
            std::vector<ui::View> chips;
            for (const NoteSpace& each : spaces) {
                const bool shown = each.id == shownSpace;
                const ui::Color ink =
                    panelCssColor(shown ? "color-heading" : "color-ink-muted", scheme, primary);
                const ui::View content =
                    styled(ui::HStack({SpaceMark{each, each.markName.value_or(each.name), 14},
                                       ui::Text(each.name).lineLimit(1)},
                                      ui::VerticalAlignment::center, 6),
                           ink, 12)
                        .padding(ui::EdgeInsets{0, 8, 0, 8})
                        .frame(std::nullopt, 24)
                        .background(
                            ui::Capsule(ui::RoundedCornerStyle::continuous)
                                .fill(shown ? panelCssColor("glass-hover", scheme, primary.opacity(0.08))
                                            : ui::Color{0, 0, 0, 0}))
                        .contentShape(ui::Capsule(ui::RoundedCornerStyle::continuous));
                ui::Accessibility chipLabel;
                // A space the user can't edit is still offered, and its spoken label says so:
                // "Archive" becomes "Archive, view only".
                chipLabel.label = each.canEdit ? each.name : each.name + ", view only";
                chipLabel.traits.button = true;
                chipLabel.traits.selected = shown;
                chips.push_back(
                    ui::accessibilityElement(ui::Button("destination-chip:" + each.id, content,
                                                        [space, highlighted, scroll, id = each.id] {
                                                            // The highlight and the offset belong to the rows of
                                                            // the space being left, so they are reset along with
                                                            // the switch.
                                                            space.set(id);
                                                            highlighted.set(std::nullopt);
                                                            scroll.set(0);
                                                        }),
                                             std::move(chipLabel))
                        .identifier("destination-chip:" + each.id));
            }
            const ui::View strip = ui::HStack(std::move(chips), ui::VerticalAlignment::center, 4)
                                       .padding(ui::EdgeInsets{0, 8, 0, 8})
                                       .fixedSize();
            // Measured as a still: the chips' state stays the host's.
            ui::Environment measuring = environment;
            measuring.host = nullptr;
            const double stripWidth = ui::layout(strip, ui::ProposedSize::ideal(), measuring).frame.width();
            const auto stripScroll = scope.state<double>("strip-scroll", 0);
            // A strip 400 wide in the 288 of the picker can shift by at most 112; one that fits
            // can't shift. Clamping here as well covers a strip that became narrower after its
            // offset was stored.
            const double shift = std::clamp(stripScroll.get(), 0.0, std::max(stripWidth - width, 0.0));
            parts.push_back(
                strip
                    .alignmentGuide(ui::HorizontalAlignment::leading,
                                    [shift](const ui::ViewDimensions&) { return shift; })
                    .frame(width, stripHeight,
                           ui::Alignment{ui::HorizontalAlignment::leading, ui::VerticalAlignment::center})
                    .clipShape(ui::Rectangle())
                    // Chips moved out of sight take no pointer.
                    .contentShape(ui::Rectangle())
                    .onScroll([stripScroll, stripWidth](double dx, double dy) {
                        // A strip that fits returns false and keeps its offset. Otherwise a
                        // horizontal movement is used if there is one, else the vertical, so a
                        // plain mouse wheel moves the strip too.
                        const double most = std::max(stripWidth - width, 0.0);
                        if (most == 0) return false;
                        stripScroll.set(std::clamp(stripScroll.get() + (dx != 0 ? dx : dy), 0.0, most));
                        return true;
                    })
                    .identifier("destination-picker-spaces"));
            parts.push_back(divider(scheme, primary));
        }

        // The message takes the place of the whole list, so the two are not shown together.
        if (const auto shown = picking::message(loaded, model.spacesError().current(), rows, typed)) {
            const double unlimited = std::numeric_limits<double>::infinity();
            parts.push_back(styled(ui::View(std::make_shared<CenteredTextNode>(*shown)), faint, 13)
                                .frame(ui::FrameLimits().maxWidth(unlimited))
                                .padding(ui::EdgeInsets{20, 12, 20, 12})
                                .identifier("destination-picker-message"));
        } else {
            std::vector<ui::View> items;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const DestinationRow& row = rows[i];
                if (picking::startsSection(rows, i, typed)) {
                    ui::Accessibility header;
                    header.traits.header = true;
                    items.push_back(ui::accessibilityElement(
                        styled(ui::Text(*row.section).lineLimit(1), faint, 12)
                            .frame(std::nullopt, headerLine,
                                   ui::Alignment{ui::HorizontalAlignment::leading,
                                                 ui::VerticalAlignment::center})
                            .padding(ui::EdgeInsets{headerHeight(i) - headerLine - 2, 12, 2, 12}),
                        std::move(header)));
                }
                const std::string id = row.id();
                // The row gets the highlight by id, not by position, so the highlight stays with
                // its destination when rows are rebuilt in another order.
                items.push_back(
                    ui::View(DestinationRowView{row, sameTarget(row.destination, current),
                                                highlighted.get() == id, picking::indent(row, typed),
                                                [pick, row] { pick(row); }})
                        .onHover([highlight, id](bool inside) {
                            // Leaving a row does nothing, so the last highlight remains as the
                            // starting point for the arrow keys. Entering a partly clipped row
                            // also scrolls it fully into view.
                            if (inside) highlight(id);
                        })
                        .id(id)
                        .identifier("destination-row:" + id));
            }
            // Uses the exact content height, not the estimate. With a height of 288 and 248
            // visible, the offset runs from 0 to 40.
            const double most = std::max(places.height - listHeight, 0.0);
            const double shift = std::clamp(scroll.get(), 0.0, most);
            // The order of modifiers matters. The content first gets its full height, then its top
            // guide is moved down by the offset, so that aligning it in the shorter outer frame
            // lifts it by that much. The clip comes after the outer frame and cuts what sticks
            // out.
            parts.push_back(ui::VStack(std::move(items), ui::HorizontalAlignment::leading, 0)
                                .padding(ui::EdgeInsets{listPadding, 0, listPadding, 0})
                                .frame(width, places.height, ui::Alignment::topLeading())
                                .alignmentGuide(ui::VerticalAlignment::top,
                                                [shift](const ui::ViewDimensions&) { return shift; })
                                .frame(width, listHeight, ui::Alignment::topLeading())
                                .clipShape(ui::Rectangle())
                                // Rows moved out of sight take no pointer.
                                .contentShape(ui::Rectangle())
                                .onScroll([scroll, most](double, double dy) {
                                    if (most == 0) return false;
                                    scroll.set(std::clamp(scroll.get() + dy, 0.0, most));
                                    return true;
                                })
                                .identifier("destination-picker-list"));
        }

        const std::weak_ptr<ui::HostContext> host = environment.host;
        // On appearing, the field is focused first, then the spaces are requested. Their arrival
        // redraws the picker through the subscriptions made in watchModel.
        return ui::VStack(std::move(parts), ui::HorizontalAlignment::center, 0)
            .frame(width, std::nullopt)
            .onAppear([&model, host] {
                focusSearch(host);
                model.loadSpaces();
            });
    });
}

// Starts with an empty query. The return converts the picker to a view through its conversion
// operator, which calls body.
ui::View destinationPicker(MenuBarNoteModel& model, std::function<void()> close) {
    return DestinationPicker{model, std::move(close)};
}

} // namespace quorin::menunote
