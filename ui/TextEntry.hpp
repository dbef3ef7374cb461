#pragma once
// A one-line text field. A host widget puts a live toolkit text widget over its frame; stills
// (webSnapshot) and headless hosts draw a still stand-in: the text, or the placeholder in a
// dimmer ink while it is empty.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <string>

namespace quorin::ui {

class TextEntryNode final : public ViewNode {
  public:
    TextEntryNode(Binding<std::string> text, std::string placeholder, std::function<void()> submit)
        : text(std::move(text)), placeholder(std::move(placeholder)), submitAction(std::move(submit)) {}

    const Binding<std::string>& binding() const { return text; }
    const std::string& placeholderText() const { return placeholder; }
    // Run by Return while the entry has the focus; may be empty.
    const std::function<void()>& submit() const { return submitAction; }

    // As wide as offered (120 when asked for its ideal), one line of text high.
    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override;
    void placeChildren(Placed& self) const override;
    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override;

  private:
    View standIn() const;

    Binding<std::string> text;
    std::string placeholder;
    std::function<void()> submitAction;
};

// Takes the focus in the Tab order; a live host hands it to the entry's text widget. Return,
// with the entry in focus, runs `submit`.
View TextEntry(Binding<std::string> text, std::string placeholder = {}, std::function<void()> submit = {});
// The entry without a focus of its own: the nearest focusable view around it holds the focus
// for it, so that a click anywhere in that view focuses the entry, and a live host hands that
// view's focus to the entry's text widget and back.
View TextEntryLeaf(Binding<std::string> text, std::string placeholder = {},
                   std::function<void()> submit = {});

// The text entry of a placed view, or nullptr.
const TextEntryNode* textEntryOf(const Placed& placed);
// The entry a focused view holds the focus for: itself, or the first entry inside it that no
// focusable view nearer to it holds; nullptr when there is none.
const TextEntryNode* focusedEntryOf(const Placed& focused);

} // namespace quorin::ui
