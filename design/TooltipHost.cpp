#include "design/TooltipHost.hpp"

#include "design/TooltipChip.hpp"
#include "ui/Interaction.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/Transaction.hpp"
#include "ui/Transition.hpp"

namespace quorin {

namespace {

TooltipCenter* scoped = nullptr;

// Keeps the anchor of the view it wraps under the view's identity, with the view's frame and
// its host's surface, and hands hover and removal to the controller.
class TooltipAnchorNode final : public ui::ModifierNode {
  public:
    TooltipAnchorNode(ui::ViewNodePtr child, std::optional<std::string> text)
        : ModifierNode(std::move(child)), text(std::move(text)) {}

    void placeChildren(ui::Placed& self) const override {
        const std::shared_ptr<ui::HostContext>& context = self.environment.host;
        if (!context || !context->viewHost()) return ModifierNode::placeChildren(self);
        context->keepState(self.identity);
        const auto anchor = context->slot<TooltipAnchor>(self.identity, "tooltipAnchor", TooltipAnchor{});
        ui::ViewHost& host = *context->viewHost();
        anchor->surface = &context->attachment<TooltipHostSurface>(
            [&host] { return std::make_shared<TooltipHostSurface>(host); });
        anchor->frame = self.frame;
        if (anchor->text != text) tooltipCenter().anchorTextChanged(anchor, text);
        ui::Handlers handlers;
        handlers.hover = [anchor](bool inside) {
            if (inside)
                tooltipCenter().anchorEntered(anchor);
            else
                tooltipCenter().anchorExited(anchor);
        };
        handlers.disappear = [anchor] { tooltipCenter().anchorRemoved(anchor); };
        ui::placeChild(self, std::make_shared<ui::HandlerNode>(child, std::move(handlers)), self.frame);
    }

  private:
    std::optional<std::string> text;
};

} // namespace

ui::View quorinTooltip(const ui::View& view, std::optional<std::string> text) {
    return ui::View(std::make_shared<TooltipAnchorNode>(view.node(), std::move(text)));
}

TooltipCenter& tooltipCenter() {
    if (scoped) return *scoped;
    static ui::MainLoopClock clock;
    static TooltipCenter shared(clock);
    return shared;
}

TooltipCenterScope::TooltipCenterScope(TooltipCenter& center) : previous(std::exchange(scoped, &center)) {}

TooltipCenterScope::~TooltipCenterScope() {
    scoped = previous;
}

TooltipHostSurface::TooltipHostSurface(ui::ViewHost& host)
    : host(host), observer(host.observeEvents([](ui::HostEvent) { tooltipCenter().hide(); })) {}

TooltipHostSurface::~TooltipHostSurface() {
    host.stopObserving(observer);
    tooltipCenter().surfaceGone(*this);
}

std::optional<ui::Rect> TooltipHostSurface::contentArea() const {
    const ui::Size size = host.size();
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return ui::Rect{{}, size};
}

ui::Size TooltipHostSurface::chipSize(const std::string& text) const {
    return ui::layout(QuorinTooltipChip(text), ui::ProposedSize::ideal(), host.tree().environment).frame.size;
}

void TooltipHostSurface::presentChip(const std::string& text, const ui::Rect& frame) {
    // An overlay's root is laid out without the overlay's name: the chip goes under an id of
    // its own, so that its arrival and state are not mistaken for those of the tree's views.
    const ui::View chip = ui::ZStack({ui::transition(ui::View(QuorinTooltipChip(text)).identifier(overlayKey),
                                                     ui::Transition::opacity())
                                          .id("quorin.tooltip")})
                              // Never in the pointer's way: what lies beneath takes it.
                              .allowsHitTesting(false);
    ui::withAnimation(QuorinTooltipChip::fadeIn(), [&] {
        host.showOverlay(overlayKey, chip, frame.origin);
        // Through the context, so that the chip arrives with the fade.
        host.context()->invalidate();
    });
}

void TooltipHostSurface::removeChip() {
    host.hideOverlay(overlayKey);
}

} // namespace quorin
