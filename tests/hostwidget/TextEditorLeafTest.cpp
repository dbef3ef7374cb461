// The text editor's live leaf in a real window: a GtkTextView over the editor's frame that keeps
// the binding in step both ways, undoes, sets its lines 26 points apart, turns straight quotes
// into typographic ones, and takes the focus with the caret at the end at each new request.
#include "ui/HostWidget.hpp"
#include "ui/Observable.hpp"
#include "ui/Text.hpp"
#include "ui/TextEditor.hpp"
#include "ui/TextEntry.hpp"

#include "tests/support/LiveTextView.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorin::ui {
namespace {

template <class Condition> bool spinUntil(Condition condition) {
    for (int turn = 0; turn < 2000 && !condition(); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    return condition();
}

using quorin::testing::caretOffset;
using quorin::testing::editorUnder;
using quorin::testing::shownText;
using quorin::testing::spinFor;

void typeText(GtkWidget* view, const std::string& text) {
    gtk_text_buffer_insert_interactive_at_cursor(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(),
                                                 -1, TRUE);
}

class TextEditorLeafTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check());
        widget = makeHostWidget(
            [this] {
                // Read here, so that a change of the text builds the tree again.
                typed.get();
                const Binding<std::string> text([this] { return typed.peek(); },
                                                [this](std::string value) { typed.set(value); });
                TextEditorOptions options;
                options.focusRequest = focusRequest.get();
                options.inset = {6, 6, 6, 6};
                options.smartQuotes = true;
                if (!shown.get()) return Text("gone");
                return VStack({TextEntry(Binding<std::string>::constant("other"), "Other").frame(200, 30),
                               TextEditor(text, options)
                                   .environment([](Environment& values) {
                                       values.font.family = "DejaVu Sans";
                                       values.font.size = 16;
                                       values.lineHeight = 26;
                                   })
                                   .frame(220, 120)
                                   .identifier("editor")});
            },
            std::make_shared<MainLoopClock>());
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 260, 200);
        gtk_window_set_child(GTK_WINDOW(window), widget);
        gtk_window_present(GTK_WINDOW(window));
        host = hostOf(widget);
        ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(widget) && !host->needsUpdate(); }));
        view = leaf();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        spinUntil([] { return false; });
    }
    GtkWidget* leaf() {
        const Placed* placed = host->tree().find("editor");
        const Placed* editor = placed ? editorUnder(*placed) : nullptr;
        return editor ? textLeafOf(widget, editor->identity) : nullptr;
    }
    // Lets the host build and place its leaves again after a change, and a deferred focus move
    // run: a few frames of the display.
    void settle() {
        spinFor(0.25, [] { return false; });
    }
    GtkWidget* focused() { return gtk_root_get_focus(gtk_widget_get_root(widget)); }

    Observable<std::string> typed{"Hello"};
    Observable<int> focusRequest{3};
    Observable<bool> shown{true};
    GtkWidget* widget = nullptr;
    GtkWidget* window = nullptr;
    ViewHost* host = nullptr;
    GtkWidget* view = nullptr;
};

TEST_F(TextEditorLeafTest, TheTextFollowsTheBindingBothWaysAndUndoes) {
    EXPECT_TRUE(GTK_IS_TEXT_VIEW(view));
    EXPECT_EQ(shownText(view), "Hello");
    EXPECT_TRUE(gtk_text_buffer_get_enable_undo(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view))));

    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_place_cursor(buffer, &end);
    typeText(view, " world");
    EXPECT_EQ(typed.peek(), "Hello world");

    typed.set("Saved away");
    settle();
    EXPECT_EQ(shownText(view), "Saved away");

    typeText(view, "!");
    ASSERT_TRUE(gtk_widget_activate_action(view, "text.undo", nullptr));
    EXPECT_EQ(shownText(view), "Saved away");
    EXPECT_EQ(typed.peek(), "Saved away");
}

TEST_F(TextEditorLeafTest, EachNewFocusRequestFocusesWithTheCaretAtTheEnd) {
    // The editor takes the focus when it is made, leaving the caret where it was.
    settle();
    EXPECT_EQ(focused(), view);

    gtk_widget_grab_focus(widget);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);
    ASSERT_NE(focused(), view);

    // A rebuild with the same request moves nothing.
    typed.set("Caf\u00E9 au lait");
    settle();
    EXPECT_NE(focused(), view);
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);

    focusRequest.set(4);
    settle();
    EXPECT_EQ(focused(), view);
    // Characters, not bytes: the accented letter counts once.
    EXPECT_EQ(caretOffset(view), 12);

    // Each request acts once: moving the focus away again sticks until the next.
    gtk_widget_grab_focus(widget);
    typed.set("Caf\u00E9 au lait, x");
    settle();
    EXPECT_NE(focused(), view);
    focusRequest.set(5);
    settle();
    EXPECT_EQ(focused(), view);
    EXPECT_EQ(caretOffset(view), 15);
}

TEST_F(TextEditorLeafTest, StraightQuotesBecomeTypographicOnes) {
    typed.set("");
    settle();
    typeText(view, "\"");
    typeText(view, "Hi");
    typeText(view, "\"");
    typeText(view, " it");
    typeText(view, "'");
    typeText(view, "s (");
    typeText(view, "'");
    EXPECT_EQ(typed.peek(), "\u201CHi\u201D it\u2019s (\u2018");
    // Undo takes typing back, never to a straight quote.
    ASSERT_TRUE(gtk_widget_activate_action(view, "text.undo", nullptr));
    EXPECT_EQ(typed.peek().find_first_of("'\""), std::string::npos);
    EXPECT_LT(typed.peek().size(), std::string("\u201CHi\u201D it\u2019s (\u2018").size());
}

TEST_F(TextEditorLeafTest, LinesAre26PointsApartAndTheLeafCoversTheEditor) {
    typed.set("one\ntwo\nthree");
    settle();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    int heights[3] = {};
    for (int line = 0; line < 3; ++line) {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_line(buffer, &at, line);
        int y = 0;
        gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(view), &at, &y, &heights[line]);
    }
    for (const int height : heights)
        EXPECT_NEAR(height, 26, 1);

    GtkWidget* scroller = gtk_widget_get_parent(view);
    ASSERT_TRUE(GTK_IS_SCROLLED_WINDOW(scroller));
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(scroller, widget, &bounds));
    const Rect frame = host->tree().find("editor")->frame;
    EXPECT_NEAR(bounds.origin.y, frame.minY(), 0.5);
    EXPECT_NEAR(bounds.size.width, 220, 0.5);
    EXPECT_NEAR(bounds.size.height, 120, 0.5);
    EXPECT_EQ(gtk_text_view_get_left_margin(GTK_TEXT_VIEW(view)), 6);
    EXPECT_EQ(gtk_text_view_get_top_margin(GTK_TEXT_VIEW(view)), 6);

    // The editor leaving the tree takes its leaf away.
    shown.set(false);
    settle();
    EXPECT_EQ(leaf(), nullptr);
}

} // namespace
} // namespace quorin::ui
