// How assistive technology reads a laid-out tree: elements with their own or their texts'
// labels, hidden decoration, the element a view belongs to, the one the host exposes, and the
// adjust actions through the driver.
#include "ui/Accessibility.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorin::ui {
namespace {

Accessibility named(std::string label, std::string value = {}) {
    Accessibility element;
    element.label = std::move(label);
    element.value = std::move(value);
    return element;
}

View dot(const std::string& name) {
    return ColorView({255, 0, 0, 1}).frame(10, 10).identifier(name);
}

// A row with an explicitly named element, an element named by its texts (one of them hidden,
// another in a nested element that is not read on its own), decoration, and a bare text.
View sampleTree() {
    return VStack({
        accessibilityElement(dot("switch"), named("Wrap lines", "Checked")),
        accessibilityElement(
            HStack({Text("Close Tab").identifier("title"), accessibilityHidden(Text("hidden")),
                    accessibilityElement(Text("Ctrl+W"), named("inner"))})
                .identifier("chip"),
            named("")),
        accessibilityHidden(VStack({dot("mark"), accessibilityElement(dot("buried"), named("buried"))})),
        Text("Loose").identifier("loose"),
    });
}

TEST(AccessibilityTest, ElementsOfATreeInReadingOrder) {
    const Placed root = layout(sampleTree(), ProposedSize::ideal());
    std::vector<std::string> labels;
    for (const AccessibleElement& element : accessibleElements(root))
        labels.push_back(element.element.label);
    // Texts outside any element are not elements of their own here.
    EXPECT_EQ(labels, (std::vector<std::string>{"Wrap lines", "Close Tab, Ctrl+W"}));
}

TEST(AccessibilityTest, HowEachViewIsRead) {
    const Placed root = layout(sampleTree(), ProposedSize::ideal());
    const struct {
        const char* identifier;
        std::optional<std::string> label;
    } cases[] = {
        {"switch", "Wrap lines"},       // its own element
        {"title", "Close Tab, Ctrl+W"}, // inside an element: read as that element
        {"chip", "Close Tab, Ctrl+W"},  // the element itself
        {"mark", std::nullopt},         // hidden decoration
        {"buried", std::nullopt},       // an element inside hidden decoration
        {"loose", std::nullopt},        // no element around or inside
    };
    for (const auto& c : cases) {
        const Placed* view = root.find(c.identifier);
        ASSERT_NE(view, nullptr) << c.identifier;
        const auto read = accessibilityOf(root, *view);
        EXPECT_EQ(read ? std::optional(read->label) : std::nullopt, c.label) << c.identifier;
    }
    // A view around elements is read as the first of them.
    const Placed wrapped = layout(VStack({sampleTree()}).identifier("all"), ProposedSize::ideal());
    EXPECT_EQ(accessibilityOf(wrapped, *wrapped.find("all"))->label, "Wrap lines");
}

TEST(AccessibilityTest, TheHostExposesTheFocusedElementElseTheOnlyOne) {
    const auto focusTree = [] {
        return VStack({accessibilityElement(dot("a").focusable(), named("A")),
                       dot("b").focusable().identifier("around"),
                       accessibilityElement(dot("c"), named("C"))});
    };
    ViewDriver driver(focusTree, {100, 100});
    const Placed& root = driver.host().tree();
    const auto identityOf = [&](const char* name) { return root.find(name)->identity; };
    const struct {
        std::optional<std::string> focused;
        std::optional<std::string> exposed;
    } cases[] = {
        {identityOf("a"), "A"},               // focus inside an element
        {std::nullopt, std::nullopt},         // two elements, no focus: none
        {identityOf("around"), std::nullopt}, // a focused view with no element near it
    };
    for (const auto& c : cases) {
        const auto exposed = exposedElement(root, c.focused);
        EXPECT_EQ(exposed ? std::optional(exposed->label) : std::nullopt, c.exposed)
            << c.focused.value_or("none");
    }
    // A focused view around an element exposes it.
    const Placed outer =
        layout(accessibilityElement(dot("x"), named("X")).focusable(), ProposedSize::ideal());
    EXPECT_EQ(exposedElement(outer, outer.identity)->label, "X");
    // The tree's only element without focus.
    const Placed single =
        layout(VStack({dot("y"), accessibilityElement(dot("z"), named("Z"))}), ProposedSize::ideal());
    EXPECT_EQ(exposedElement(single, std::nullopt)->label, "Z");
}

TEST(AccessibilityTest, TheDriverRunsTheAdjustActions) {
    int level = 5;
    ViewDriver driver(
        [&] {
            Accessibility element = named("Level", std::to_string(level));
            element.increment = [&] { ++level; };
            element.decrement = [&] { --level; };
            return VStack({accessibilityElement(dot("level"), std::move(element)),
                           accessibilityElement(dot("plain"), named("Plain"))});
        },
        {100, 100});
    EXPECT_TRUE(driver.increment("level"));
    EXPECT_TRUE(driver.increment("level"));
    EXPECT_TRUE(driver.decrement("level"));
    EXPECT_EQ(level, 6);
    EXPECT_TRUE(driver.accessibility("level").adjustable());
    EXPECT_FALSE(driver.accessibility("plain").adjustable());
    EXPECT_FALSE(driver.increment("plain"));
    EXPECT_THROW(driver.accessibility("nowhere"), std::out_of_range);
}

} // namespace
} // namespace quorin::ui
