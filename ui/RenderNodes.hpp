#pragma once
// Lowers a display list to GSK render nodes.
#include "ui/DisplayList.hpp"

#include <gsk/gsk.h>

#include <memory>

namespace quorin::ui {

struct RenderNodeUnref {
    void operator()(GskRenderNode* node) const { gsk_render_node_unref(node); }
};
using RenderNodePtr = std::unique_ptr<GskRenderNode, RenderNodeUnref>;

// Node types register on first use of the GSK type system; drawing without a display needs
// this before the first node is made. Idempotent.
void registerRenderNodeTypes();

// A null result means the list draws nothing.
RenderNodePtr toRenderNode(const DisplayList& list);

} // namespace quorin::ui
