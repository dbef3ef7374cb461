#pragma once
// What assistive technology reads of a view: one element with a label, a value, traits and,
// when it is adjustable, increment and decrement. The tree keeps the elements for the test
// driver and for the host widget, which hands the one in focus to the toolkit.
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin::ui {

struct AccessibilityTraits {
    bool toggle = false;
    bool selected = false;
    bool staticText = false;
    bool button = false;
    bool header = false;
    bool link = false;

    bool operator==(const AccessibilityTraits&) const = default;
};

struct Accessibility {
    // Empty: the texts the element contains, in order, joined by ", ".
    std::string label;
    std::string value;
    AccessibilityTraits traits;
    // Set on an adjustable element: what the increment and decrement actions do.
    std::function<void()> increment;
    std::function<void()> decrement;

    bool adjustable() const { return increment || decrement; }
};

// The view becomes one element; whatever it contains is not read on its own.
View accessibilityElement(const View& view, Accessibility element);
// Neither the view nor anything in it is read: decoration.
View accessibilityHidden(const View& view);

struct AccessibleElement {
    const Placed* placed = nullptr;
    // With its label filled in.
    Accessibility element;
};

// The elements of a laid-out tree depth first, leaving out what elements contain and what
// is hidden.
std::vector<AccessibleElement> accessibleElements(const Placed& root);
// How a view of the tree is read: the element around it (itself included), else the first
// one it contains; absent when there is none or it is hidden.
std::optional<Accessibility> accessibilityOf(const Placed& root, const Placed& view);
// The element the host shows the toolkit: the one around the focused view or the first inside
// it, else the tree's only element.
std::optional<Accessibility> exposedElement(const Placed& root,
                                            const std::optional<std::string>& focusedIdentity);

} // namespace quorin::ui
