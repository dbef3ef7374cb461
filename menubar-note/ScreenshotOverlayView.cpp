/*
 * Shows a frozen screen with a clear hover area per window and turns pointer and key events into
 * calls on a ScreenshotOverlay model. body() builds two parallel lists, views and places, which
 * PlacedLayout pairs by index; later entries lie on top. Input reaches the private handlers, which
 * alter the model and call changed() so that the view is drawn anew. Once the model answers with a
 * pick, finish() sets `done`, hands the pick to onDone, and those handlers ignore further input.
 */
#include "menubar-note/ScreenshotOverlayView.hpp"
#include "design/NativeLook.hpp"
#include "ui/Accessibility.hpp"
#include "ui/CustomLayout.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"

namespace quorin::menunote {
namespace {

using ui::Color;

constexpr Color hoverFill{0.35 * 255, 0.62 * 255, 255, 0.32};
constexpr double hoverCorner = 16;
constexpr Color selectionFill{255, 255, 255, 0.18};
constexpr Color selectionEdge{255, 255, 255, 0.85};
constexpr Color selectionShade{0, 0, 0, 0.35};
constexpr Color labelFill{0, 0, 0, 0.6};

// Each child in a frame worked out from the size it wants; the layout takes what it is offered.
class PlacedLayout final : public ui::Layout {
  public:
    using Place = std::function<ui::Rect(ui::Size wanted)>;
    explicit PlacedLayout(std::vector<Place> places) : places(std::move(places)) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal, const std::vector<ui::LayoutSubview>&) const override {
        return {proposal.width.value_or(0), proposal.height.value_or(0)};
    }
    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize,
                                        const std::vector<ui::LayoutSubview>& subviews) const override {
        std::vector<ui::Rect> frames;
        // Stops at the shorter list: a child without a place gets no frame. Places are relative to
        // the layout, hence the shift by the bounds' origin.
        for (std::size_t i = 0; i < subviews.size() && i < places.size(); ++i)
            frames.push_back(places[i](subviews[i].sizeThatFits(ui::ProposedSize::ideal()))
                                 .offsetBy(bounds.minX(), bounds.minY()));
        return frames;
    }

  private:
    std::vector<Place> places;
};

PlacedLayout::Place at(ui::Rect rect) {
    return [rect](ui::Size) { return rect; };
}

ui::Image imageOf(const Pixels& pixels) {
    return ui::Image::fromRgba(pixels.width, pixels.height, pixels.rgba);
}

} // namespace

// The parameter has been moved from by the time `frozen` is made, so the image comes from the
// member. This relies on `overlay` being declared before `frozen`.
LiveOverlay::LiveOverlay(ScreenshotOverlay overlay, std::function<void(ScreenshotPick)> onDone)
    : overlay(std::move(overlay)), frozen(imageOf(this->overlay.image())), onDone(std::move(onDone)) {}

ui::View LiveOverlay::body() {
    // Read for its effect: changed() raises this counter, since the overlay model itself is a
    // plain member.
    revision.get();
    std::weak_ptr<LiveOverlay> weak = weak_from_this();
    const ui::Size bounds = overlay.bounds();
    std::vector<ui::View> children{ui::ImageView(frozen, ui::ContentMode::fill)};
    std::vector<PlacedLayout::Place> places{at(ui::makeRect(0, 0, bounds.width, bounds.height))};

    // One area per window, the front-most on top, so that hovering follows the windows' order.
    const auto& windows = overlay.windows();
    // The list runs front to back, so three windows are added as 2, 1, 0. The captured index stays
    // the window's position in the model's list.
    for (std::size_t index = windows.size(); index-- > 0;) {
        children.push_back(ui::ColorView(Color{0, 0, 0, 0})
                               .onHover([weak, index](bool inside) {
                                   if (auto self = weak.lock()) self->pointerOver(index, inside);
                               })
                               .identifier("window-" + std::to_string(windows[index].id)));
        places.push_back(at(windows[index].rect));
    }

    std::vector<ui::View> marks;
    std::vector<PlacedLayout::Place> markPlaces;
    // A selection at most 1 point wide draws nothing; the highlight below then needs a hovered
    // window and no press under way.
    if (const auto selection = overlay.selection(); selection && selection->width() > 1) {
        marks.push_back(ui::Rectangle().fill(selectionFill).identifier("selection"));
        markPlaces.push_back(at(*selection));
        // A 1-point stroke centred on its path covers half a point each side. For a left edge at
        // 100, the light line runs from 100 to 101 and the dark one from 99 to 100.
        marks.push_back(ui::Rectangle().stroke(selectionEdge, {.lineWidth = 1}));
        markPlaces.push_back(at(selection->outsetBy(-0.5)));
        marks.push_back(ui::Rectangle().stroke(selectionShade, {.lineWidth = 1}));
        markPlaces.push_back(at(selection->outsetBy(0.5)));
        const ui::View text = NativeLook::systemText(sizeLabel(*selection, overlay.scale()), 11, 500)
                                  .environment([](ui::Environment& environment) {
                                      environment.foreground = Color{255, 255, 255, 1};
                                      // Tabular figures share one width, so the label keeps its
                                      // size while the digits change.
                                      environment.font.features.push_back("tnum");
                                  })
                                  .lineLimit(1)
                                  .fixedSize();
        marks.push_back(
            text.padding({4, 8, 4, 8}).background(ui::Capsule().fill(labelFill)).identifier("size-label"));
        const ui::Rect region = *selection;
        const double height = bounds.height;
        markPlaces.push_back([region, height](ui::Size wanted) {
            // Takes the capsule's padding off again: a wanted 76 by 22 is text of 60 by 14. The 16
            // and 8 must follow the padding given above.
            const ui::Size textSize{wanted.width - 16, wanted.height - 8};
            return sizeLabelBackground(textSize, sizeLabelOrigin(textSize, region, height));
        });
    } else if (const auto& hovered = overlay.hovered(); hovered && !overlay.pressing()) {
        marks.push_back(ui::RoundedRectangle(hoverCorner).fill(hoverFill).identifier("highlight"));
        markPlaces.push_back(at(hovered->rect));
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // A mark that took the pointer would cover the window areas and end the hover that shows
        // the highlight.
        children.push_back(ui::accessibilityHidden(marks[i].allowsHitTesting(false)));
        places.push_back(markPlaces[i]);
    }

    const auto view = ui::CustomLayout(std::make_shared<PlacedLayout>(std::move(places)), std::move(children))
                          .frame(bounds.width, bounds.height)
                          .onDrag(
                              [weak](const ui::DragValue& drag) {
                                  if (auto self = weak.lock()) self->dragged(drag.start, drag.location);
                              },
                              [weak](const ui::DragValue& drag) {
                                  if (auto self = weak.lock()) self->released(drag.location);
                              })
                          .focusable()
                          .onKeyDown([weak](const ui::KeyPress& key) {
                              const auto self = weak.lock();
                              return self && self->keyed(key.key);
                          })
                          .identifier(std::string(overlayIdentifier));
    ui::Accessibility element;
    element.label = overlayHelp;
    return ui::accessibilityElement(view, element);
}

void LiveOverlay::hoverAt(ui::Point point) {
    if (overlay.updateHover(point)) changed();
}

void LiveOverlay::changed() {
    // Must follow the change to the model, whose showsCamera() is read at once for the cursor
    // handler.
    revision.set(revision.peek() + 1);
    if (onCursor) onCursor(overlay.showsCamera());
}

void LiveOverlay::pointerOver(std::size_t window, bool inside) {
    if (done) return;
    if (inside ? overlay.pointerEntered(window) : overlay.pointerLeft(window)) changed();
}

// The first event only presses, at `start`, and its location goes unused; later events move the
// drag.
void LiveOverlay::dragged(ui::Point start, ui::Point location) {
    if (done) return;
    // The drag begins on the press itself.
    if (!overlay.pressing())
        overlay.mouseDown(start);
    else
        overlay.mouseDragged(location);
    changed();
}

void LiveOverlay::released(ui::Point location) {
    if (done) return;
    if (auto pick = overlay.mouseUp(location))
        finish(std::move(*pick));
    else
        changed();
}

// True only for a key that produced a pick; for others the caller is told the key was not used.
bool LiveOverlay::keyed(unsigned keyval) {
    if (done) return false;
    auto pick = overlay.keyDown(keyval);
    if (!pick) return false;
    finish(std::move(*pick));
    return true;
}

void LiveOverlay::finish(ScreenshotPick pick) {
    if (done) return;
    // Set before the callback so that input arriving while it runs is ignored. The event closures
    // hold a locked pointer, which keeps this object alive even if the callback drops its owner.
    done = true;
    if (onDone) onDone(std::move(pick));
}

namespace {

const ui::Placed* focusableIn(const ui::Placed& placed) {
    if (const auto* handlers = ui::handlersOf(placed); handlers && handlers->focusable) return &placed;
    for (const auto& child : placed.children)
        if (const auto* found = focusableIn(child)) return found;
    return nullptr;
}

} // namespace

void focusOverlay(ui::ViewHost& host) {
    // The tree must be current before it is searched. The identified node may only wrap the
    // focusable one, so the search goes on below it; if either is not found, focus is left alone.
    host.update();
    if (const auto* placed = host.tree().find(overlayIdentifier))
        if (const auto* focusable = focusableIn(*placed)) host.focus(focusable->identity);
}

} // namespace quorin::menunote
