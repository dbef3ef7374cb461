// Return in a live entry's text widget runs the entry's submit action, the one of the tree as
// last built.
#include "ui/HostWidget.hpp"
#include "ui/Observable.hpp"
#include "ui/TextEntry.hpp"

#include "tests/support/LiveTextView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorin::ui {
namespace {

using quorin::testing::entryUnder;

TEST(EntrySubmitLiveTest, TheTextWidgetsActivationSubmitsTheEntry) {
    ASSERT_TRUE(gtk_init_check());
    Observable<int> generation(0);
    auto heard = std::make_shared<std::vector<int>>();
    // The build copies the generation into the submit closure, so each action reports the build it
    // came from: 0 at first, 1 after the later set.
    GtkWidget* widget = makeHostWidget(
        [&generation, heard] {
            const int built = generation.get();
            return TextEntry(Binding<std::string>::constant("query"), "Search",
                             [heard, built] { heard->push_back(built); })
                .frame(200, 30)
                .identifier("entry");
        },
        std::make_shared<MainLoopClock>());
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 240, 60);
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));
    ViewHost* host = hostOf(widget);
    const auto settled = [&] { return gtk_widget_get_mapped(widget) && !host->needsUpdate(); };
    // Turns never block and are capped, so a window that is never mapped fails the assertion below
    // instead of hanging.
    for (int turn = 0; turn < 2000 && !settled(); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    ASSERT_TRUE(settled());
    const Placed* entry = entryUnder(host->tree());
    ASSERT_NE(entry, nullptr);
    GtkWidget* leaf = textLeafOf(widget, entry->identity);
    ASSERT_NE(leaf, nullptr);
    // GtkText emits this signal on Return; emitting it directly needs no keyboard focus, and
    // handlers run before the call returns.
    g_signal_emit_by_name(leaf, "activate");
    EXPECT_EQ(*heard, std::vector<int>{0});
    // A rebuilt tree hands the leaf its new action.
    generation.set(1);
    for (int turn = 0; turn < 2000 && host->needsUpdate(); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    gtk_widget_queue_allocate(widget);
    // No pending update marks the end of allocation, so this runs a fixed number of turns.
    for (int turn = 0; turn < 200; ++turn)
        g_main_context_iteration(nullptr, FALSE);
    g_signal_emit_by_name(leaf, "activate");
    // The same leaf is activated again. An old action still connected beside the new one would
    // give 0, 0, 1.
    EXPECT_EQ(*heard, (std::vector<int>{0, 1}));
    // GTK keeps its own reference to a toplevel, so it needs an explicit destroy.
    gtk_window_destroy(GTK_WINDOW(window));
}

} // namespace
} // namespace quorin::ui
