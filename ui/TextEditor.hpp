#pragma once
// A plain multi-line text editor. A host widget puts a live toolkit text view over its frame,
// set in the environment's font, line height and ink; stills and headless hosts draw the text
// (or nothing while it is empty) inside the same insets.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin::ui {

struct TextEditorOptions {
    // Each new value asks for the keyboard focus, with the caret at the end of the text; the
    // value the editor is made with asks nothing.
    int focusRequest = 0;
    // Between the frame and the text.
    EdgeInsets inset;
    // Straight quotes typed become typographic ones.
    bool smartQuotes = false;

    bool operator==(const TextEditorOptions&) const = default;
};

class TextEditorNode final : public ViewNode {
  public:
    TextEditorNode(Binding<std::string> text, TextEditorOptions options)
        : text(std::move(text)), settings(options) {}

    const Binding<std::string>& binding() const { return text; }
    const TextEditorOptions& options() const { return settings; }

    // As large as offered (120 wide and one line high when asked for its ideal).
    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override;
    void placeChildren(Placed& self) const override;
    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override;

  private:
    Binding<std::string> text;
    TextEditorOptions settings;
};

// The editor holds the keyboard focus itself: a click on it or Tab gives it.
View TextEditor(Binding<std::string> text, TextEditorOptions options = {});

// The text editor of a placed view, or nullptr.
const TextEditorNode* textEditorOf(const Placed& placed);

// The quote a straight one typed after `before` (the text up to the caret) becomes: opening
// at the start, after white space or an opening bracket or dash, closing otherwise. Any other
// typed text comes back unchanged.
std::string smartQuoted(const std::string& before, const std::string& typed);

} // namespace quorin::ui
