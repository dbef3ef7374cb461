#pragma once
// The inside of a view: how it sizes itself for a proposal, where it puts its children and
// what it draws. Views are immutable and shared; a layout pass records its results in Placed.
#include "ui/Alignment.hpp"
#include "ui/DisplayList.hpp"
#include "ui/Environment.hpp"
#include "ui/ProposedSize.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::ui {

class ViewNode;
using ViewNodePtr = std::shared_ptr<const ViewNode>;

// One view after layout. Frames are in the coordinates of the root.
struct Placed {
    ViewNodePtr view;
    // The path of positions (or explicit ids) from the root; stable across layouts.
    std::string identity;
    Rect frame;
    Environment environment;
    std::vector<Placed> children;

    // The first view, depth first, marked with this identifier; nullptr when none is.
    const Placed* find(std::string_view identifier) const;
};

// Inherited opacity: leaves apply it one by one unless a compositing group flattens them.
struct DrawContext {
    double opacity = 1;
};

class ViewNode {
  public:
    virtual ~ViewNode() = default;

    virtual Size sizeThatFits(ProposedSize proposal, const Environment& environment) const = 0;
    // Adds the children of `self`, whose frame is already set.
    virtual void placeChildren(Placed& self) const;
    // By default draws the children in order.
    virtual void draw(const Placed& self, const DrawContext& context, DisplayList& out) const;

    // Guides the view sets itself (absent: the default position for its size).
    virtual std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                                const Environment& environment) const;
    virtual std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                                const Environment& environment) const;

    // The environment below this view.
    virtual Environment childEnvironment(const Environment& environment) const { return environment; }
    virtual std::optional<std::string> explicitIdentity() const { return std::nullopt; }
    virtual std::optional<std::string> identifier() const { return std::nullopt; }
    // Stacks put no standard spacing next to a spacer.
    virtual bool isSpacer() const { return false; }
    // Stacks size children of higher priority first; 0 unless set.
    virtual double layoutPriority() const { return 0; }
};

double guideValue(const ViewNode& view, VerticalAlignment guide, Size size, const Environment& environment);
double guideValue(const ViewNode& view, HorizontalAlignment guide, Size size, const Environment& environment);

// Adds a child placed at `frame`, lays out its subtree and returns it.
Placed& placeChild(Placed& parent, const ViewNodePtr& child, const Rect& frame);

// Draws every child of `self` in order.
void drawChildren(const Placed& self, const DrawContext& context, DisplayList& out);

} // namespace quorin::ui
