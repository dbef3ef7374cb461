/*
 * Marks views with wrapper nodes and later reads those marks back from the laid-out tree. A node
 * holds either an element or nothing, and nothing means hidden. The queries walk the placed tree
 * depth first: a mark ends the descent, so the outermost one speaks for all it contains, and an
 * empty label is filled from the texts below it at that moment. Nothing is cached, so each query
 * sees the tree as it is passed in.
 */
#include "ui/Accessibility.hpp"

#include "ui/ModifierNode.hpp"
#include "ui/Text.hpp"

namespace quorin::ui {

namespace {

class AccessibilityNode final : public ModifierNode {
  public:
    AccessibilityNode(ViewNodePtr child, std::optional<Accessibility> element)
        : ModifierNode(std::move(child)), own(std::move(element)) {}

    // Absent: hidden.
    const std::optional<Accessibility>& element() const { return own; }

  private:
    std::optional<Accessibility> own;
};

const AccessibilityNode* nodeOf(const Placed& placed) {
    return dynamic_cast<const AccessibilityNode*>(placed.view.get());
}

void collectTexts(const Placed& placed, std::string& out) {
    // A hidden part adds no text even inside an element. A nested element that is not hidden is
    // walked like a plain view: its shown texts count, its own label does not.
    if (const AccessibilityNode* node = nodeOf(placed); node && !node->element()) return;
    if (const auto text = shownText(*placed.view); text && !text->empty()) {
        if (!out.empty()) out += ", ";
        out += *text;
    }
    for (const Placed& child : placed.children)
        collectTexts(child, out);
}

Accessibility read(const Placed& placed, const Accessibility& element) {
    Accessibility filled = element;
    // Only an empty label is filled; a given one stands, whatever the texts say.
    if (filled.label.empty()) collectTexts(placed, filled.label);
    return filled;
}

void collect(const Placed& placed, std::vector<AccessibleElement>& out) {
    if (const AccessibilityNode* node = nodeOf(placed)) {
        // The result points into the placed tree, so it must not outlive that tree.
        if (node->element()) out.push_back({&placed, read(placed, *node->element())});
        return;
    }
    for (const Placed& child : placed.children)
        collect(child, out);
}

// Compares addresses, so the target must be a node of this very tree; an equal copy is not found.
// On success the path runs from the root to the target, both included; on failure it is left as it
// was.
bool pathTo(const Placed& placed, const Placed& target, std::vector<const Placed*>& path) {
    path.push_back(&placed);
    if (&placed == &target) return true;
    for (const Placed& child : placed.children)
        if (pathTo(child, target, path)) return true;
    path.pop_back();
    return false;
}

} // namespace

View accessibilityElement(const View& view, Accessibility element) {
    return View(std::make_shared<AccessibilityNode>(view.node(), std::move(element)));
}

View accessibilityHidden(const View& view) {
    return View(std::make_shared<AccessibilityNode>(view.node(), std::nullopt));
}

std::vector<AccessibleElement> accessibleElements(const Placed& root) {
    std::vector<AccessibleElement> elements;
    collect(root, elements);
    return elements;
}

std::optional<Accessibility> accessibilityOf(const Placed& root, const Placed& view) {
    std::vector<const Placed*> path;
    if (!pathTo(root, view, path)) return std::nullopt;
    // The outermost element or hidden view on the way down decides.
    for (const Placed* placed : path)
        if (const AccessibilityNode* node = nodeOf(*placed)) {
            if (!node->element()) return std::nullopt;
            return read(*placed, *node->element());
        }
    // No mark on the path, the view's own included, so only marks below it are left to ask.
    auto inside = accessibleElements(view);
    if (inside.empty()) return std::nullopt;
    return std::move(inside.front().element);
}

std::optional<Accessibility> exposedElement(const Placed& root,
                                            const std::optional<std::string>& focusedIdentity) {
    auto elements = accessibleElements(root);
    if (focusedIdentity) {
        const auto within = [](const std::string& inner, const std::string& outer) {
            // The slash keeps siblings apart: "a/b" lies within "a", but "ab" does not.
            return inner == outer || inner.starts_with(outer + "/");
        };
        for (AccessibleElement& element : elements)
            if (within(*focusedIdentity, element.placed->identity) ||
                within(element.placed->identity, *focusedIdentity))
                return std::move(element.element);
    }
    // Without a match by focus, a lone element is unambiguous; with none or several there is no
    // answer.
    if (elements.size() != 1) return std::nullopt;
    return std::move(elements.front().element);
}

} // namespace quorin::ui
