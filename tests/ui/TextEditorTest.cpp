// The text editor without a live host: its size, the still it draws, and the quotes it turns
// typographic as they are typed.
#include "ui/TextEditor.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quorin::ui {
namespace {

// The search is depth first and tries the node itself before its children, so the outermost editor
// wins. The result points into the tree it was given, which must outlive it; null means no editor
// was found.
const Placed* editorIn(const Placed& placed) {
    if (textEditorOf(placed)) return &placed;
    for (const Placed& child : placed.children)
        if (const Placed* found = editorIn(child)) return found;
    return nullptr;
}

// The texts the still shows, depth first.
void textsIn(const Placed& placed, std::string& into) {
    if (const auto text = shownText(*placed.view)) into += *text;
    for (const Placed& child : placed.children)
        textsIn(child, into);
}

TEST(TextEditorTest, AStraightQuoteOpensOrClosesByWhatComesBefore) {
    struct Case {
        std::string before;
        std::string typed;
        std::string result;
    };
    // A quote opens at the start of a text and after a space, a line break, an open bracket, an
    // opening quote or a dash; after a letter, accented or not, it closes. Two quotes typed at
    // once stay as they are, and so does a letter.
    for (const Case& c : {Case{"", "\"", "\u201C"}, Case{"Hi", "\"", "\u201D"}, Case{"say ", "\"", "\u201C"},
                          Case{"(", "'", "\u2018"}, Case{"it", "'", "\u2019"}, Case{"line\n", "'", "\u2018"},
                          Case{"\u201C", "'", "\u2018"}, Case{"a\u2014", "\"", "\u201C"},
                          Case{"caf\u00E9", "'", "\u2019"}, Case{"x", "a", "a"}, Case{"x", "''", "''"}}) {
        SCOPED_TRACE(c.before + "|" + c.typed);
        EXPECT_EQ(smartQuoted(c.before, c.typed), c.result);
    }
}

TEST(TextEditorTest, WithoutALiveHostItDrawsItsTextInsideTheInsets) {
    std::string text = "First line";
    const Binding<std::string> bound([&] { return text; }, [&](std::string value) { text = value; });
    TextEditorOptions options;
    options.inset = {6, 8, 6, 8};
    Environment environment = testing::bundledFontsEnvironment();
    environment.lineHeight = 26;
    const Placed root = layout(TextEditor(bound, options), ProposedSize::ideal(), environment);
    // Its ideal: 120 wide, one line and the insets high.
    EXPECT_DOUBLE_EQ(root.frame.width(), 120);
    // The line height set above is 26, and the insets of 6 above and 6 below add 12, which makes
    // 38.
    EXPECT_DOUBLE_EQ(root.frame.height(), 26 + 12);
    const Placed* editor = editorIn(root);
    ASSERT_NE(editor, nullptr);
    std::string shown;
    textsIn(*editor, shown);
    EXPECT_EQ(shown, "First line");

    // With both lengths offered the editor takes the whole offer instead of its ideal size, and
    // the editor found in the tree still reads the bound string.
    const Placed offered = layout(TextEditor(bound, options), ProposedSize::of({300, 200}), environment);
    EXPECT_DOUBLE_EQ(offered.frame.width(), 300);
    EXPECT_DOUBLE_EQ(offered.frame.height(), 200);
    EXPECT_EQ(textEditorOf(*editorIn(offered))->binding().get(), "First line");
}

} // namespace
} // namespace quorin::ui
