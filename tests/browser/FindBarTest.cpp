// The find bar of a page that does not find itself, as the program wires it: Control+F opens it
// over the main window, typing searches and shows how many matches there are or that there are
// none, Enter and Shift+Enter move between the matches, Escape hides it and gives the keys back
// to the page, and after Use Selection for Find it shows the selection it looks for.
#include "platform/GtkAppWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/browser/WindowInput.hpp"

using namespace quorin;
using quorin::testing::findWidget;

namespace {

class FindBarTest : public quorin::testing::BrowserTest {
  protected:
    // The tests reach find through Control+F and the edit.find-selection action, so the menu
    // actions are installed before either test opens a window.
    FindBarTest() { host->menuActions->install(); }

    void openMain() { openMainByNewNote(); }
    GtkWidget* windowWidget() {
        return GTK_WIDGET(dynamic_cast<GtkAppWindow&>(*host->windows->mains().front()->window()).gtkWindow());
    }
    GtkSearchBar* bar() {
        return GTK_SEARCH_BAR(
            findWidget(windowWidget(), [](GtkWidget* widget) { return GTK_IS_SEARCH_BAR(widget); }));
    }
    // bar() is null while the window has no search bar, and that counts as not shown. entry() and
    // told() do not check for it, so the tests wait for barShown() before they use them.
    bool barShown() { return bar() && gtk_search_bar_get_search_mode(bar()); }
    GtkWidget* entry() {
        return findWidget(GTK_WIDGET(bar()), [](GtkWidget* widget) { return GTK_IS_SEARCH_ENTRY(widget); });
    }
    // What the bar says of the matches.
    std::string told() {
        GtkWidget* label =
            findWidget(GTK_WIDGET(bar()), [](GtkWidget* widget) { return GTK_IS_LABEL(widget); });
        // A missing label reads as "no label", so it cannot pass for the empty text expected once
        // the bar is hidden.
        return label ? gtk_label_get_text(GTK_LABEL(label)) : "no label";
    }
    std::string selection() { return value("return String(getSelection());").get<std::string>(); }
    int selectionStart() {
        // No selection gives -1, which no real offset can equal; a match at the very start of the
        // text gives 0.
        return value("return getSelection().rangeCount ? getSelection().getRangeAt(0).startOffset : -1;")
            .get<int>();
    }

    quorin::testing::WindowInput input;
};

TEST_F(FindBarTest, TypingCountsTheMatchesEnterMovesOnAndEscapeHidesIt) {
    ASSERT_TRUE(input.available());
    openMain();
    // The sample is kept on window so that a later script can still name it. Its text holds
    // "marmalade" at offsets 0 and 20, hence two matches, and "toast" once. With find set to false
    // the page leaves finding to the program, so Control+F opens the bar instead of going to the
    // page.
    value(R"(window.sample = document.createElement("p");
             sample.textContent = "marmalade on toast, marmalade in tea";
             document.body.append(sample);
             await quorinHost.desktop('setMenuState', { find: false });
             return true;)");
    input.press(XK_f, {XK_Control_L});
    ASSERT_TRUE(spinUntil([&] { return barShown(); }));
    // Keys reach the entry once the bar has slid in.
    ASSERT_TRUE(spinUntil(
        [&] { return gtk_widget_is_drawable(entry()) && gtk_widget_get_focus_child(entry()) != nullptr; }));

    input.type("marmalade");
    ASSERT_TRUE(spinUntil([&] { return told() == "2 matches"; })) << told();
    ASSERT_TRUE(pageShows("String(getSelection()).toLowerCase() === 'marmalade'"));
    // Whichever match is selected first is taken as the starting point. With two matches, Enter
    // has to land on the other one and Shift+Enter has to come back.
    const int first = selectionStart();
    input.press(XK_Return);
    ASSERT_TRUE(spinUntil([&] { return selectionStart() != first; }));
    input.press(XK_Return, {XK_Shift_L});
    ASSERT_TRUE(spinUntil([&] { return selectionStart() == first; }));

    // The letter joins what is already typed, so the bar now looks for "marmaladex", which the
    // page does not hold.
    input.type("x");
    ASSERT_TRUE(spinUntil([&] { return told() == "Not found"; })) << told();
    EXPECT_TRUE(gtk_widget_has_css_class(entry(), "error"));

    input.press(XK_Escape);
    ASSERT_TRUE(spinUntil([&] { return !barShown(); }));
    EXPECT_EQ(told(), "");
    EXPECT_TRUE(spinUntil([&] { return gtk_widget_has_focus(platformView().widget()); }))
        << "the page has the keys again";
    EXPECT_EQ(value("return document.getElementById('last-command').dataset.count;"), "1")
        << "only the new note's command reached the page";

    // Offsets 13 to 18 cut "toast" out of the sample's text.
    value(R"(const range = document.createRange();
             range.setStart(sample.firstChild, 13);
             range.setEnd(sample.firstChild, 18);
             getSelection().removeAllRanges();
             getSelection().addRange(range);
             return String(getSelection());)");
    g_action_activate(g_action_map_lookup_action(G_ACTION_MAP(application), "edit.find-selection"), nullptr);
    auto* find = webkit_web_view_get_find_controller(platformView().webKitView());
    ASSERT_TRUE(spinUntil([&] {
        // The controller is asked because the bar is hidden at this point. Its search text can be
        // null, and a string_view must not be made from null.
        const char* wanted = webkit_find_controller_get_search_text(find);
        return wanted && std::string_view(wanted) == "toast";
    }));
    input.press(XK_f, {XK_Control_L});
    ASSERT_TRUE(spinUntil([&] { return barShown() && told() == "1 match"; })) << told();
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry())), "toast")
        << "the bar shows the selection it looks for";
}

TEST_F(FindBarTest, APageThatFindsItselfGetsTheCommandAndNoBar) {
    ASSERT_TRUE(input.available());
    openMain();
    value("await quorinHost.desktop('setMenuState', { find: true }); return true;");
    input.press(XK_f, {XK_Control_L});
    // The new note that opened the window was command 1, so the find command makes 2. Waiting for
    // it first means the check for the bar below does not simply come too early.
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '2'"));
    EXPECT_EQ(value("return JSON.parse(document.getElementById('last-command').textContent);"),
              (json::Json{{"type", "menu"}, {"id", "edit.find"}}));
    EXPECT_FALSE(barShown());
}

} // namespace
