// The panel's note box in a real window: typing reaches the model's text and hides the
// placeholder, the model's own changes reach the text view, and each focus request of the
// model puts the keyboard and the caret at the end of the note.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "menubar-note/views/PanelRootView.hpp"
#include "platform/GLibRunLoop.hpp"
#include "tests/support/TempFolder.hpp"
#include "ui/HostWidget.hpp"
#include "ui/TextEditor.hpp"

#include "tests/support/LiveTextView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorin::menunote {
namespace {

using quorin::testing::caretOffset;
using quorin::testing::editorUnder;
using quorin::testing::shownText;
using quorin::testing::spinFor;

// Runs the panel's root view in a real GTK window and checks that the model's text and the
// GtkTextView over the note box stay in step, in both directions and in focus. SetUp presents the
// window and spins the main loop until the text view exists. Each test then changes one side, by
// an insert into the buffer or a call on the model, and waits for the other to follow. Waits on
// the screen go through spinFor, since the view tree and its widgets only catch up while the main
// loop turns.
class LiveNoteBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check());
        widget = ui::makeHostWidget([this] { return root->body(); }, std::make_shared<ui::MainLoopClock>());
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 420, 260);
        gtk_window_set_child(GTK_WINDOW(window), widget);
        gtk_window_present(GTK_WINDOW(window));
        host = ui::hostOf(widget);
        ASSERT_TRUE(spinFor(5, [&] { return gtk_widget_get_mapped(widget) && textView() != nullptr; }));
    }
    void TearDown() override {
        gtk_window_destroy(GTK_WINDOW(window));
        // The spin runs work still queued for the destroyed window while the model and the root it
        // may reach are alive; the members go only after TearDown.
        spinFor(0.1, [] { return false; });
    }
    // Goes from the identifier to the editor placed beneath it, and from that editor's identity to
    // its GTK widget. Null means the leaf is not up yet, which is what SetUp waits on.
    GtkWidget* textView() {
        const ui::Placed* placed = host->tree().find("note-text");
        const ui::Placed* editor = placed ? editorUnder(*placed) : nullptr;
        return editor ? ui::textLeafOf(widget, editor->identity) : nullptr;
    }
    GtkWidget* focused() { return gtk_root_get_focus(gtk_widget_get_root(widget)); }
    void pause() {
        // The condition never holds, so this spins the full quarter second and lets a pending
        // focus move run.
        spinFor(0.25, [] { return false; });
    }

    testing::TempFolder folder;
    GLibRunLoop loop;
    Defaults store{folder.path / "settings.json"};
    MenuBarNoteSettings settings{store};
    // Declaration order matters: the model takes the settings and the loop, the settings take the
    // store, and the root takes the model.
    MenuBarNoteModel model{MenuBarNoteModel::Parts{settings, loop}};
    std::unique_ptr<PanelRoot> root = std::make_unique<PanelRoot>(
        model, PanelViewParts{[](MenuBarNoteModel&, std::function<void()>) { return ui::EmptyView(); },
                              [](std::vector<StatusMenuItem>, ui::Point) {},
                              [](const NoteSpace*, const std::string&, double side) {
                                  return ui::EmptyView().frame(side, side);
                              }});
    GtkWidget* widget = nullptr;
    GtkWidget* window = nullptr;
    ui::ViewHost* host = nullptr;
};

TEST_F(LiveNoteBoxTest, TypingReachesTheModelAndTheModelsTextReachesTheView) {
    GtkWidget* view = textView();
    EXPECT_NE(host->tree().find("note-placeholder"), nullptr);
    gtk_text_buffer_insert_interactive_at_cursor(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "Buy tiles",
                                                 -1, TRUE);
    // Checked without spinning: the binding has to write to the model during the insert itself.
    // The placeholder leaves only with a rebuild, hence the wait after it.
    EXPECT_EQ(model.text().current(), "Buy tiles");
    ASSERT_TRUE(spinFor(5, [&] { return host->tree().find("note-placeholder") == nullptr; }));

    model.setText("Saved elsewhere");
    ASSERT_TRUE(spinFor(5, [&] { return shownText(view) == "Saved elsewhere"; }));
    // The same text view, not a new one.
    EXPECT_EQ(textView(), view);
}

TEST_F(LiveNoteBoxTest, EachFocusRequestOfTheModelPutsTheCaretAtTheEnd) {
    GtkWidget* view = textView();
    ASSERT_TRUE(spinFor(5, [&] { return focused() == view; }));
    model.setText("Porto, tiles and port");
    ASSERT_TRUE(spinFor(5, [&] { return shownText(view) == "Porto, tiles and port"; }));
    // Focus and caret are both moved away first, so that the checks at the end can pass only
    // through a new request.
    gtk_widget_grab_focus(widget);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);
    pause();
    ASSERT_NE(focused(), view);

    // Restoring the place's draft asks for the focus.
    model.syncPlace();
    ASSERT_TRUE(spinFor(5, [&] { return focused() == view; }));
    // "Porto, tiles and port" has 21 characters, so 21 is the offset past the last one.
    EXPECT_EQ(caretOffset(view), 21);
}

} // namespace
} // namespace quorin::menunote
