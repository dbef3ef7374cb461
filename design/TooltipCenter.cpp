/*
 * Splits tooltip text, places the chip and runs its life cycle. Hovering goes through show(),
 * which makes the anchor the owner and starts a timer that ends in present(); each way out passes
 * through hide(), which cancels the timer, removes the chip and clears the owner. Because the
 * owner is held weakly, a callback checks that it still exists before drawing.
 */
#include "design/TooltipCenter.hpp"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace quorin {

namespace {

// Compiled once; GRegex works on UTF-8, so the modifier symbols are single characters.
GRegex* shortcutPattern() {
    // Group 1 is the help text, group 2 the shortcut: "Search (⌘K)" gives "Search" and "⌘K". The
    // dot matches no line break, which keeps multi-line text whole.
    static GRegex* const pattern =
        g_regex_new("^(.*?)\\s*\\(((?:[⌘⌃⌥⇧]+)[^\\s()]+|[⌘⌃⌥⇧]*(?:Tab|Space|Return|Esc|F\\d+)"
                    "|(?:(?:Ctrl|Shift|Alt|Super)\\+)+[^\\s()+]+)\\)$",
                    G_REGEX_OPTIMIZE, GRegexMatchFlags{}, nullptr);
    return pattern;
}

std::string trimmed(const std::string& text, const char* blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string group(GMatchInfo* match, int index) {
    gchar* value = g_match_info_fetch(match, index);
    std::string result = value ? value : "";
    g_free(value);
    return result;
}

} // namespace

TooltipParts splitTooltip(const std::string& text) {
    const std::string whole = trimmed(text, " \t\n\r\v\f");
    if (!g_utf8_validate(whole.data(), static_cast<gssize>(whole.size()), nullptr))
        return {whole, std::nullopt};
    GMatchInfo* match = nullptr;
    TooltipParts parts{whole, std::nullopt};
    if (g_regex_match(shortcutPattern(), whole.c_str(), GRegexMatchFlags{}, &match))
        parts = {group(match, 1), group(match, 2)};
    // GLib sets the match info even when nothing matched, so it is freed on both paths.
    g_match_info_free(match);
    return parts;
}

ui::Rect tooltipFrame(const ui::Rect& anchor, ui::Size chip, const ui::Rect& content) {
    // With content from 0 to 200, a 60-wide chip and an anchor centred at 190, centring gives 160
    // and the right limit, 200 - 60 - 4, pulls it to 136.
    const double x = std::min(content.maxX() - chip.width - 4,
                              std::max(content.minX() + 4, anchor.center().x - chip.width / 2));
    const double below = anchor.maxY() + 6;
    const double y = below + chip.height <= content.maxY() - 4
                         ? below
                         : std::max(content.minY() + 4, anchor.minY() - 6 - chip.height);
    return {{x, y}, chip};
}

void TooltipCenter::anchorEntered(const std::shared_ptr<TooltipAnchor>& anchor) {
    if (anchor->surface && anchor->surface->mouseButtonDown()) return;
    show(anchor);
}

void TooltipCenter::anchorExited(const std::shared_ptr<TooltipAnchor>& anchor) {
    // A late exit from an earlier anchor must not hide the chip of the one that has since taken
    // over.
    if (owner.lock() == anchor) hide();
}

void TooltipCenter::anchorRemoved(const std::shared_ptr<TooltipAnchor>& anchor) {
    if (owner.lock() == anchor) hide();
    anchor->surface = nullptr;
}

void TooltipCenter::anchorTextChanged(const std::shared_ptr<TooltipAnchor>& anchor,
                                      std::optional<std::string> text) {
    const bool changed = text != anchor->text;
    anchor->text = std::move(text);
    const bool blank = !anchor->text || anchor->text->empty();
    // A chip still waiting for its delay goes too: it would come up empty.
    if (changed && blank && (shownText || timer.isActive()) && owner.lock() == anchor) hide();
}

void TooltipCenter::show(const std::shared_ptr<TooltipAnchor>& anchor) {
    // Entering the current owner again does not restart its delay.
    if (owner.lock() == anchor) return;
    // Has to precede the delay test: hiding a visible chip sets lastHidden to now, so moving
    // straight to a neighbour shows its chip with no delay.
    hide();
    if (trimmed(anchor->text.value_or(""), " \t").empty()) return;
    owner = anchor;
    const double delay = clock.now() - lastHidden < warmPeriod ? 0 : hoverDelay;
    timer = ui::Timer(clock, delay, [this] { present(); });
}

void TooltipCenter::showNow(const std::shared_ptr<TooltipAnchor>& anchor) {
    hide();
    // Set after hide(), which clears the owner.
    owner = anchor;
    present();
}

// Text, frame and surface are read when the timer fires, so changes made during the delay count.
void TooltipCenter::present() {
    timer.reset();
    const auto anchor = owner.lock();
    if (!anchor || !anchor->surface || !anchor->text) return;
    TooltipSurface& surface = *anchor->surface;
    const auto content = surface.contentArea();
    if (!content || surface.mouseButtonDown()) return;
    const ui::Rect frame = tooltipFrame(anchor->frame, surface.chipSize(*anchor->text), *content);
    surface.presentChip(*anchor->text, frame);
    shownOn = &surface;
    shownText = anchor->text;
    chipFrame = frame;
}

void TooltipCenter::surfaceGone(const TooltipSurface& surface) {
    const auto anchor = owner.lock();
    if (shownOn != &surface && !(anchor && anchor->surface == &surface)) return;
    // The chip goes with its window: nothing is left to remove.
    shownOn = nullptr;
    hide();
    if (anchor) anchor->surface = nullptr;
}

void TooltipCenter::hide() {
    timer.reset();
    // The pointer is cleared before the call, so a nested hide() cannot remove the chip twice.
    if (shownOn) std::exchange(shownOn, nullptr)->removeChip();
    // Cancelling a chip that never appeared leaves lastHidden alone and so opens no warm period.
    if (shownText) {
        shownText.reset();
        chipFrame.reset();
        lastHidden = clock.now();
    }
    owner.reset();
}

} // namespace quorin
