/*
 * Keeps focus and binding in step from two sides: the focusable callback writes gains and losses
 * to the binding, while placement compares the binding with the host's focused identity and
 * schedules a move when they differ.
 */
#include "ui/FocusBinding.hpp"

#include "ui/ModifierNode.hpp"
#include "ui/ViewHost.hpp"

namespace quorin::ui {

namespace {

class FocusBindingNode final : public ModifierNode {
  public:
    FocusBindingNode(ViewNodePtr child, Binding<bool> focus)
        : ModifierNode(std::move(child)), focus(std::move(focus)) {}

    void placeChildren(Placed& self) const override {
        ModifierNode::placeChildren(self);
        const auto& host = self.environment.host;
        if (!host || !host->viewHost()) return;
        const std::string target = self.children.front().identity;
        // Both true or both false is agreement, so a settled layout schedules nothing.
        if (focus.get() == (host->viewHost()->focusedIdentity() == target)) return;
        // Asked again when it runs: the focus or the binding may have moved on meanwhile.
        host->clock().schedule(0, [weak = std::weak_ptr<HostContext>(host), target, focus = focus] {
            // The task holds the host weakly: if it is gone by then, nothing happens.
            const auto context = weak.lock();
            ViewHost* shown = context ? context->viewHost() : nullptr;
            if (!shown) return;
            const bool holds = shown->focusedIdentity() == target;
            const bool wanted = focus.get();
            if (wanted && !holds) shown->focus(target);
            // Focus is cleared only while this view still holds it, so another view's focus
            // survives.
            if (!wanted && holds) shown->focus(std::nullopt);
        });
    }

  private:
    Binding<bool> focus;
};

} // namespace

View focused(const View& view, Binding<bool> focus) {
    const View holder = view.focusable([focus](bool gained) { focus.set(gained); });
    return View(std::make_shared<FocusBindingNode>(holder.node(), std::move(focus)));
}

} // namespace quorin::ui
