#include "ui/TextEntry.hpp"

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
    return Text(placeholder.empty() ? std::string(" ") : placeholder).opacity(0.5);
}

Size TextEntryNode::sizeThatFits(ProposedSize proposal, const Environment& environment) const {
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

View TextEntryLeaf(Binding<std::string> text, std::string placeholder) {
    return View(std::make_shared<TextEntryNode>(std::move(text), std::move(placeholder)));
}

View TextEntry(Binding<std::string> text, std::string placeholder) {
    return TextEntryLeaf(std::move(text), std::move(placeholder)).focusable();
}

const TextEntryNode* textEntryOf(const Placed& placed) {
    return dynamic_cast<const TextEntryNode*>(placed.view.get());
}

} // namespace quorin::ui
