#include "ui/TextEntry.hpp"

#include "ui/Interaction.hpp"
#include "ui/Text.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {

constexpr double idealWidth = 120;

bool drawnLive(const Environment& environment) {
    return !environment.webSnapshot && environment.host && environment.host->placesLeaves;
}

} // namespace

View TextEntryNode::standIn() const {
    const std::string shown = text.get();
    if (!shown.empty()) return Text(shown);
    // With no placeholder either, a space is laid out in its place.
    return Text(placeholder.empty() ? std::string(" ") : placeholder).opacity(0.5);
}

Size TextEntryNode::sizeThatFits(ProposedSize proposal, const Environment& environment) const {
    // Measured from a fixed letter and not from the content, so the height stays the same while
    // the text is typed or cleared. The offered height is not used.
    const Size line = Text("X").node()->sizeThatFits(ProposedSize::ideal(), environment);
    return {std::max(proposal.width.value_or(idealWidth), 0.0), line.height};
}

void TextEntryNode::placeChildren(Placed& self) const {
    placeChild(self, standIn().frame(self.frame.width(), self.frame.height(), Alignment::leading()).node(),
               self.frame);
}

void TextEntryNode::draw(const Placed& self, const DrawContext& context, DisplayList& out) const {
    if (drawnLive(self.environment)) return;
    drawChildren(self, context, out);
}

View TextEntryLeaf(Binding<std::string> text, std::string placeholder, std::function<void()> submit) {
    return View(std::make_shared<TextEntryNode>(std::move(text), std::move(placeholder), std::move(submit)));
}

View TextEntry(Binding<std::string> text, std::string placeholder, std::function<void()> submit) {
    return TextEntryLeaf(std::move(text), std::move(placeholder), std::move(submit)).focusable();
}

const TextEntryNode* textEntryOf(const Placed& placed) {
    return dynamic_cast<const TextEntryNode*>(placed.view.get());
}

const TextEntryNode* focusedEntryOf(const Placed& focused) {
    // The declared type lets the lambda call itself by name.
    const std::function<const TextEntryNode*(const Placed&)> search = [&](const Placed& placed) {
        if (const TextEntryNode* entry = textEntryOf(placed)) return entry;
        for (const Placed& child : placed.children) {
            const Handlers* handlers = handlersOf(child);
            // A focusable child keeps the focus for its own entries, so its whole subtree is
            // passed over. The focused view itself is not tested, since it is the one being asked
            // about. The search goes depth first, so the earliest entry wins.
            if (handlers && handlers->focusable) continue;
            if (const TextEntryNode* entry = search(child)) return entry;
        }
        // The cast gives this return the same type as the others, which a lambda with a deduced
        // return type requires.
        return static_cast<const TextEntryNode*>(nullptr);
    };
    return search(focused);
}

} // namespace quorin::ui
