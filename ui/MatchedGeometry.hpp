#pragma once
// Matched geometry: a view that carries an identity in a namespace is drawn at the frame that
// identity shows. When the view moves, or another view takes the identity over within an
// animation (the selection capsule passing from one segment to the next), the drawing travels
// from the frame it showed to its new one instead of jumping.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin::ui {

// Made by a stateful view, which owns it: the frames of its identities live as long as that
// view is shown, and equal identities in different namespaces stay apart.
class GeometryNamespace {
  public:
    explicit GeometryNamespace(const StateScope& owner, std::string name = "geometry")
        : ownerIdentity(owner.identity()), label(std::move(name)) {}

    const std::string& owner() const { return ownerIdentity; }
    const std::string& name() const { return label; }

    bool operator==(const GeometryNamespace&) const = default;

  private:
    std::string ownerIdentity;
    std::string label;
};

// The view as the source of the identity's frame: it takes part in layout where its parent
// puts it, and its content is drawn (and hit) at the frame the identity shows, which follows
// the layout with the update's animation, or at once outside one.
View matchedGeometryEffect(const View& view, std::string id, const GeometryNamespace& space);

} // namespace quorin::ui
