// The host widget in a real window on a display: it lays the tree out at its allocation,
// draws it, places a live GtkText over the text entry and keeps the entry's binding in step.
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/HostWidget.hpp"
#include "ui/Observable.hpp"
#include "ui/RenderNodes.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"

#include "tests/support/LiveTextView.hpp"
#include <gdk/gdkkeysyms.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::ui {
namespace {

using quorin::testing::entryUnder;

// Runs the main loop until the condition holds or the loop has turned many times.
template <class Condition> bool spinUntil(Condition condition) {
    for (int turn = 0; turn < 2000 && !condition(); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    return condition();
}

// Runs the main loop, waiting for its events, until the condition holds or the seconds are up.
template <class Condition> bool spinFor(double seconds, Condition condition) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    const guint wake = g_timeout_add(
        20, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!condition() && g_get_monotonic_time() < end)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    return condition();
}

TEST(HostWidgetSmokeTest, ShowsALiveTreeInAWindow) {
    ASSERT_TRUE(gtk_init_check());
    Observable<std::string> typed("start");
    int actions = 0;
    GtkWidget* widget = makeHostWidget(
        [&] {
            const Binding<std::string> text([&] { return typed.peek(); },
                                            [&](std::string value) { typed.set(value); });
            return VStack(
                {Button("go", ColorView({0, 0, 255, 1}).frame(80, 30).identifier("go"), [&] { ++actions; }),
                 TextEntry(text, "Name")
                     .environment([](Environment& values) {
                         values.font.family = "DejaVu Sans";
                         values.font.size = 17;
                         values.font.weight = 600;
                         values.tracking = 0.5;
                         values.foreground = {255, 0, 0, 0.5};
                     })
                     .offset(-1.125, 1.035)
                     .frame(160, 30)
                     .identifier("name"),
                 Text(typed.get()).identifier("echo-" + typed.get())},
                HorizontalAlignment::leading, 4);
        },
        std::make_shared<MainLoopClock>());
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 240, 160);
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));

    ViewHost* host = hostOf(widget);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(hostOf(window), nullptr);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_width(widget) > 0 && gtk_widget_get_mapped(widget); }));
    EXPECT_EQ(host->size().width, gtk_widget_get_width(widget));
    EXPECT_EQ(host->size().height, gtk_widget_get_height(widget));

    // The entry's leaf sits over the entry's frame and shows the bound text.
    const Placed* entry = host->tree().find("name");
    ASSERT_NE(entry, nullptr);
    const Placed* found = entryUnder(*entry);
    ASSERT_NE(found, nullptr);
    const Placed& field = *found;
    GtkWidget* leaf = textLeafOf(widget, field.identity);
    ASSERT_NE(leaf, nullptr);
    // The live leaf draws the entry: the tree draws nothing of its own there.
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(leaf)), "start");
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(leaf, widget, &bounds));
    // An offset moves the leaf with the drawing, fractions included.
    EXPECT_NEAR(bounds.origin.x, entry->frame.minX() - 1.125, 0.01);
    EXPECT_NEAR(bounds.origin.y, field.frame.minY(), 0.01);
    EXPECT_NEAR(field.frame.minY() - entry->frame.minY(), (30 - field.frame.height()) / 2 + 1.035, 0.01);
    EXPECT_NEAR(bounds.size.width, 160, 1);

    // The leaf sets its text as the entry's environment says, and draws no frame of its own.
    EXPECT_TRUE(gtk_widget_has_css_class(leaf, "quorin-leaf"));
    PangoAttrList* attributes = gtk_text_get_attributes(GTK_TEXT(leaf));
    ASSERT_NE(attributes, nullptr);
    PangoAttrIterator* iterator = pango_attr_list_get_iterator(attributes);
    PangoFontDescription* font = pango_font_description_new();
    pango_attr_iterator_get_font(iterator, font, nullptr, nullptr);
    EXPECT_STREQ(pango_font_description_get_family(font), "DejaVu Sans");
    EXPECT_EQ(pango_font_description_get_size(font), 17 * PANGO_SCALE);
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(font));
    EXPECT_EQ(pango_font_description_get_weight(font), PANGO_WEIGHT_SEMIBOLD);
    pango_font_description_free(font);
    const auto* spacing =
        reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iterator, PANGO_ATTR_LETTER_SPACING));
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->value, PANGO_SCALE / 2);
    const auto* ink =
        reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(iterator, PANGO_ATTR_FOREGROUND));
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ(ink->color.red, 65535);
    EXPECT_EQ(ink->color.green, 0);
    const auto* alpha =
        reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iterator, PANGO_ATTR_FOREGROUND_ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_NEAR(alpha->value, 32768, 1);
    pango_attr_iterator_destroy(iterator);

    // The views read the window's activity.
    EXPECT_EQ(host->tree().environment.controlActive,
              static_cast<bool>(gtk_window_is_active(GTK_WINDOW(window))));

    // Typing into the leaf writes through the binding and the tree follows.
    gtk_editable_set_text(GTK_EDITABLE(leaf), "hello");
    EXPECT_EQ(typed.peek(), "hello");
    EXPECT_TRUE(spinUntil([&] { return !host->needsUpdate(); }));
    EXPECT_NE(host->tree().find("echo-hello"), nullptr);

    // A click dispatched into the host acts as a press and release on the button.
    const Point centre = host->tree().find("go")->frame.center();
    host->pointerPressed(centre);
    host->pointerReleased(centre);
    EXPECT_EQ(actions, 1);

    // Tab gives the tree's focus to the entry and the keyboard to its leaf; the leaf taking the
    // keyboard itself gives the tree's focus to the entry.
    GtkRoot* root = gtk_widget_get_root(widget);
    host->focus(std::nullopt);
    ASSERT_TRUE(host->keyPressed(KeyPress{GDK_KEY_Tab, {}, {}, false}));
    ASSERT_TRUE(host->focusedIdentity());
    const std::string goFocus = *host->focusedIdentity();
    EXPECT_EQ(gtk_root_get_focus(root), widget);
    ASSERT_TRUE(host->keyPressed(KeyPress{GDK_KEY_Tab, {}, {}, false}));
    ASSERT_TRUE(host->focusedIdentity());
    EXPECT_EQ(gtk_root_get_focus(root), leaf);
    const std::string entryFocus = *host->focusedIdentity();
    host->focus(goFocus);
    EXPECT_EQ(gtk_root_get_focus(root), widget)
        << "a drawn view's focus brings the keyboard back to the host";
    gtk_widget_grab_focus(leaf);
    EXPECT_EQ(host->focusedIdentity(), entryFocus);

    // The drawing lowers to render nodes.
    EXPECT_NE(toRenderNode(host->draw()), nullptr);
    gtk_window_destroy(GTK_WINDOW(window));
    spinUntil([] { return false; });
}

TEST(HostWidgetSmokeTest, AnimationsMoveOnTheFrameClockAndEndWhereTheyAreHeaded) {
    ASSERT_TRUE(gtk_init_check());
    Observable<double> target(0);
    GtkWidget* widget = makeHostWidget(
        [&] {
            return Stateful("mover", [x = target.get()](const StateScope& scope) {
                const double shown = scope.animated("x", x, Animation::linear(0.3));
                return ColorView({0, 0, 0, 1}).frame(10, 10).identifier("box").offset(shown, 0);
            });
        },
        std::make_shared<MainLoopClock>());
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 240, 40);
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));
    ViewHost* host = hostOf(widget);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(widget) && !host->needsUpdate(); }));

    target.set(100);
    std::vector<double> seen;
    const bool arrived = spinFor(5, [&] {
        const double x = host->tree().find("box")->frame.minX();
        if (seen.empty() || seen.back() != x) seen.push_back(x);
        return x == 100;
    });
    EXPECT_TRUE(arrived);
    EXPECT_GT(seen.size(), 2u) << "frames in between, not a jump";
    gtk_window_destroy(GTK_WINDOW(window));
    spinUntil([] { return false; });
}

TEST(HostWidgetSmokeTest, TheTreeDrawsAtTheWidgetsScaleWhateverEnvironmentItIsGiven) {
    ASSERT_TRUE(gtk_init_check());
    GtkWidget* widget = makeHostWidget(
        [] {
            return ColorView({0, 0, 0, 1}).frame(10, 10).identifier("box");
        },
        std::make_shared<MainLoopClock>());
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 120, 40);
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));
    ViewHost* host = hostOf(widget);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(widget) && !host->needsUpdate(); }));
    const double scale = gtk_widget_get_scale_factor(widget);
    EXPECT_EQ(host->tree().find("box")->environment.displayScale, scale);

    // A caller that sets its own environment keeps its values but not a scale of its own.
    Environment given;
    given.colorScheme = ColorScheme::dark;
    given.displayScale = scale + 2;
    host->setEnvironment(given);
    ASSERT_TRUE(
        spinFor(5, [&] { return !host->needsUpdate() && host->environment().displayScale == scale; }));
    const Placed* box = host->tree().find("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->environment.displayScale, scale);
    EXPECT_EQ(box->environment.colorScheme, ColorScheme::dark);
    gtk_window_destroy(GTK_WINDOW(window));
    spinUntil([] { return false; });
}

TEST(HostWidgetSmokeTest, AFocusableBoxHoldsTheFocusForTheEntryInsideIt) {
    ASSERT_TRUE(gtk_init_check());
    Observable<std::string> typed("");
    GtkWidget* widget = makeHostWidget(
        [&] {
            const Binding<std::string> text([&] { return typed.peek(); },
                                            [&](std::string value) { typed.set(value); });
            return VStack(
                {Button("go", ColorView({0, 0, 255, 1}).frame(80, 30), [] {}), TextEntryLeaf(text, "Name")
                                                                                   .padding(12)
                                                                                   .frame(200, 40)
                                                                                   .contentShape(Rectangle())
                                                                                   .focusable()
                                                                                   .identifier("box")},
                HorizontalAlignment::leading, 4);
        },
        std::make_shared<MainLoopClock>());
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 240, 120);
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));
    ViewHost* host = hostOf(widget);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(widget) && !host->needsUpdate(); }));
    GtkRoot* root = gtk_widget_get_root(widget);
    const Placed* entry = entryUnder(*host->tree().find("box"));
    ASSERT_NE(entry, nullptr);
    GtkWidget* leaf = textLeafOf(widget, entry->identity);
    ASSERT_NE(leaf, nullptr);

    // A press on the box's padding focuses the box, and the keyboard goes to the entry's leaf.
    const Rect box = host->tree().find("box")->frame;
    host->pointerPressed({box.minX() + 3, box.minY() + 3});
    host->pointerReleased({box.minX() + 3, box.minY() + 3});
    ASSERT_TRUE(host->focusedIdentity());
    const std::string boxFocus = *host->focusedIdentity();
    EXPECT_NE(boxFocus, entry->identity);
    EXPECT_EQ(gtk_root_get_focus(root), leaf);

    // The leaf losing the keyboard takes the box's focus away; taking it back gives it again.
    host->focus(std::nullopt);
    EXPECT_EQ(gtk_root_get_focus(root), widget);
    gtk_widget_grab_focus(leaf);
    EXPECT_EQ(host->focusedIdentity(), boxFocus);
    // Tab stops once at the box, not again at the entry inside it.
    ASSERT_TRUE(host->keyPressed(KeyPress{GDK_KEY_Tab, {}, {}, false}));
    EXPECT_NE(host->focusedIdentity(), boxFocus);
    ASSERT_TRUE(host->keyPressed(KeyPress{GDK_KEY_Tab, {}, {}, false}));
    EXPECT_EQ(host->focusedIdentity(), boxFocus);
    EXPECT_EQ(gtk_root_get_focus(root), leaf);
    gtk_window_destroy(GTK_WINDOW(window));
    spinUntil([] { return false; });
}

// GTK 4.8 gives drawn views no accessible objects of their own: the host widget reads as the
// element in focus, else as its only one, and follows its changes.
TEST(HostWidgetSmokeTest, TheWidgetReadsAsTheElementInFocus) {
    ASSERT_TRUE(gtk_init_check());
    Observable<bool> on(false);
    const auto toggle = [](const char* name, bool checked) {
        Accessibility element;
        element.label = name;
        element.value = checked ? "Checked" : "Unchecked";
        element.traits.toggle = true;
        element.traits.selected = checked;
        return accessibilityElement(ColorView({0, 0, 0, 1}).frame(40, 20).focusable().identifier(name),
                                    std::move(element));
    };
    GtkWidget* widget = makeHostWidget(
        [&] {
            Accessibility size;
            size.label = "Text size";
            size.value = "100 percent";
            return VStack({toggle("Wrap lines", on.get()),
                           accessibilityElement(
                               ColorView({0, 0, 0, 1}).frame(40, 20).focusable().identifier("size"), size)});
        },
        std::make_shared<MainLoopClock>());
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));
    ViewHost* host = hostOf(widget);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(widget) && !host->needsUpdate(); }));
    GtkAccessible* accessible = GTK_ACCESSIBLE(widget);
    // Two elements and no focus: nothing to read.
    EXPECT_FALSE(gtk_test_accessible_has_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL));

    host->focus(host->tree().find("Wrap lines")->identity);
    ASSERT_TRUE(spinFor(
        5, [&] { return gtk_test_accessible_has_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL); }));
    const auto property = [&](GtkAccessibleProperty name, const char* expected) {
        char* failure = gtk_test_accessible_check_property(accessible, name, expected);
        const std::string message = failure ? failure : "";
        g_free(failure);
        return message;
    };
    const auto checked = [&](GtkAccessibleTristate expected) {
        char* failure = gtk_test_accessible_check_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED, expected);
        const std::string message = failure ? failure : "";
        g_free(failure);
        return message;
    };
    EXPECT_EQ(property(GTK_ACCESSIBLE_PROPERTY_LABEL, "Wrap lines"), "");
    EXPECT_EQ(property(GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "Unchecked"), "");
    EXPECT_EQ(checked(GTK_ACCESSIBLE_TRISTATE_FALSE), "");

    on.set(true);
    EXPECT_TRUE(spinFor(5, [&] { return property(GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "Checked").empty(); }));
    EXPECT_EQ(checked(GTK_ACCESSIBLE_TRISTATE_TRUE), "");

    host->focus(host->tree().find("size")->identity);
    EXPECT_TRUE(spinFor(5, [&] { return property(GTK_ACCESSIBLE_PROPERTY_LABEL, "Text size").empty(); }));
    EXPECT_EQ(property(GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "100 percent"), "");
    EXPECT_FALSE(gtk_test_accessible_has_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED));
    gtk_window_destroy(GTK_WINDOW(window));
    spinUntil([] { return false; });
}

} // namespace
} // namespace quorin::ui
