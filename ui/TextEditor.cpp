/*
 * Sizes a multi-line editor and lays out a still picture of its text, which is drawn only where no
 * live widget takes its place. Both cases share the size and the placed child; `draw` alone
 * decides between them. The quote helper works apart from the node, on the text before the caret.
 */
#include "ui/TextEditor.hpp"

#include "ui/Text.hpp"

#include <algorithm>
#include <string_view>

namespace quorin::ui {

namespace {

constexpr double idealWidth = 120;

bool drawnLive(const Environment& environment) {
    return !environment.webSnapshot && environment.host && environment.host->placesLeaves;
}

// Looks only at the end of the text: after "say " a quote opens, after "don" it closes, which also
// gives the apostrophe in "don't".
bool opensQuote(std::string_view before) {
    if (before.empty()) return true;
    const char last = before.back();
    if (std::string_view(" \t\n([{<-").find(last) != std::string_view::npos) return true;
    // Typographic openers and dashes end in these UTF-8 sequences.
    for (const std::string_view opener : {"\u201C", "\u2018", "\u2014", "\u2013", "\u00A0"})
        if (before.ends_with(opener)) return true;
    return false;
}

} // namespace

Size TextEditorNode::sizeThatFits(ProposedSize proposal, const Environment& environment) const {
    const double line = environment.lineHeight.value_or(
        Text("X").node()->sizeThatFits(ProposedSize::ideal(), environment).height);
    // For an ideal size with a 20-point line and vertical insets of 16 in total this gives 120 by
    // 36. Negative offers become 0.
    return {std::max(proposal.width.value_or(idealWidth), 0.0),
            std::max(proposal.height.value_or(line + settings.inset.vertical()), 0.0)};
}

void TextEditorNode::placeChildren(Placed& self) const {
    const std::string shown = text.get();
    // An empty text is laid out as one space, so there is a child to place even with nothing to
    // show.
    const View still = Text(shown.empty() ? std::string(" ") : shown)
                           .padding(settings.inset)
                           .frame(self.frame.width(), self.frame.height(), Alignment::topLeading());
    placeChild(self, still.node(), self.frame);
}

void TextEditorNode::draw(const Placed& self, const DrawContext& context, DisplayList& out) const {
    // The widget shows the text itself; drawing the still as well would show it twice.
    if (drawnLive(self.environment)) return;
    drawChildren(self, context, out);
}

View TextEditor(Binding<std::string> text, TextEditorOptions options) {
    return View(std::make_shared<TextEditorNode>(std::move(text), options)).focusable();
}

const TextEditorNode* textEditorOf(const Placed& placed) {
    return dynamic_cast<const TextEditorNode*>(placed.view.get());
}

std::string smartQuoted(const std::string& before, const std::string& typed) {
    // Only a lone quote is changed. Longer input that contains quotes, such as a pasted sentence,
    // comes back as it was.
    if (typed == "\"") return opensQuote(before) ? "\u201C" : "\u201D";
    if (typed == "'") return opensQuote(before) ? "\u2018" : "\u2019";
    return typed;
}

} // namespace quorin::ui
