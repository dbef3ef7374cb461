/*
 * Turns each display list command into a GSK render node through the lower overload for its type.
 * Commands that hold other content call toRenderNode for it, so nesting in the list becomes
 * nesting in the node tree. A null node stands for nothing to draw, and the callers pass it up or
 * skip it. Outlines and paints that GSK can express become native nodes, while the rest are drawn
 * into Cairo nodes right away, during lowering.
 */
#include "ui/RenderNodes.hpp"

#include "ui/CairoPath.hpp"
#include "ui/GdkColor.hpp"
#include "ui/PathGeometry.hpp"
#include "ui/ShapeCairo.hpp"
#include "ui/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorin::ui {

namespace {

graphene_rect_t toGraphene(const Rect& rect) {
    return GRAPHENE_RECT_INIT(static_cast<float>(rect.minX()), static_cast<float>(rect.minY()),
                              static_cast<float>(rect.width()), static_cast<float>(rect.height()));
}

graphene_point_t toGraphene(const Point& point) {
    return GRAPHENE_POINT_INIT(static_cast<float>(point.x), static_cast<float>(point.y));
}

// Circular corners no larger than half the shorter side, as CSS draws them.
GskRoundedRect roundedRect(const Rect& rect, double radius) {
    const double limit = std::min(rect.width(), rect.height()) / 2;
    // A radius of 50 on a 100 by 20 rectangle becomes 10. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow, when a side is negative.
    const float corner = static_cast<float>(std::clamp(radius, 0.0, std::max(limit, 0.0)));
    GskRoundedRect result;
    const graphene_rect_t bounds = toGraphene(rect);
    gsk_rounded_rect_init_from_rect(&result, &bounds, corner);
    return result;
}

// A null node passes through, so callers need not test for it first. The clip node takes its own
// reference to the child, and the one held here is released on return.
RenderNodePtr clipped(RenderNodePtr node, const Rect& rect, double radius) {
    if (!node) return node;
    if (radius <= 0) {
        const graphene_rect_t bounds = toGraphene(rect);
        return RenderNodePtr(gsk_clip_node_new(node.get(), &bounds));
    }
    const GskRoundedRect shape = roundedRect(rect, radius);
    return RenderNodePtr(gsk_rounded_clip_node_new(node.get(), &shape));
}

RenderNodePtr lower(const FillCommand& command) {
    if (command.rect.isEmpty()) return nullptr;
    const GdkRGBA color = toGdkRGBA(command.color);
    const graphene_rect_t bounds = toGraphene(command.rect);
    return clipped(RenderNodePtr(gsk_color_node_new(&color, &bounds)), command.rect, command.radius);
}

RenderNodePtr lower(const LinearGradientCommand& command) {
    // Two stops at least are needed, which also keeps the divisor below from being 0.
    if (command.rect.isEmpty() || command.stops.size() < 2) return nullptr;
    std::vector<GskColorStop> stops;
    // Colours are spread evenly along the line: three of them land at 0, 0.5 and 1.
    const double last = static_cast<double>(command.stops.size() - 1);
    for (std::size_t i = 0; i < command.stops.size(); ++i)
        stops.push_back({static_cast<float>(static_cast<double>(i) / last), toGdkRGBA(command.stops[i])});
    const graphene_rect_t bounds = toGraphene(command.rect);
    const graphene_point_t start = toGraphene(command.start);
    const graphene_point_t end = toGraphene(command.end);
    RenderNodePtr node(gsk_linear_gradient_node_new(&bounds, &start, &end, stops.data(), stops.size()));
    return clipped(std::move(node), command.rect, command.radius);
}

RenderNodePtr lower(const BorderCommand& command) {
    if (command.rect.isEmpty() || command.width <= 0) return nullptr;
    // Uses the same corner limit as the fill, so a border and a fill of one rectangle and radius
    // share their outer edge. The border's width lies inside that edge.
    const GskRoundedRect outline = roundedRect(command.rect, command.radius);
    const float width = static_cast<float>(command.width);
    const float widths[4] = {width, width, width, width};
    const GdkRGBA color = toGdkRGBA(command.color);
    const GdkRGBA colors[4] = {color, color, color, color};
    return RenderNodePtr(gsk_border_node_new(&outline, widths, colors));
}

RenderNodePtr lower(const ShadowCommand& command) {
    // Spread and blur can carry a shadow past its rectangle, so the test here is for finite bounds
    // and not for emptiness.
    if (!command.rect.isFinite()) return nullptr;
    const GskRoundedRect outline = roundedRect(command.rect, command.radius);
    const Shadow& shadow = command.shadow;
    const GdkRGBA color = toGdkRGBA(shadow.color);
    const auto dx = static_cast<float>(shadow.x);
    const auto dy = static_cast<float>(shadow.y);
    const auto spread = static_cast<float>(shadow.spread);
    // A negative blur counts as none.
    const auto blur = static_cast<float>(std::max(shadow.blur, 0.0));
    if (shadow.inset) return RenderNodePtr(gsk_inset_shadow_node_new(&outline, &color, dx, dy, spread, blur));
    return RenderNodePtr(gsk_outset_shadow_node_new(&outline, &color, dx, dy, spread, blur));
}

RenderNodePtr lower(const OpacityCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    // Fully transparent content is dropped whole, which saves a node that would show nothing.
    if (!content || command.opacity <= 0) return nullptr;
    return RenderNodePtr(gsk_opacity_node_new(content.get(), static_cast<float>(command.opacity)));
}

RenderNodePtr lower(const BrightnessCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    // An amount of exactly 0 changes nothing, so the content is returned without a wrapper; null
    // content also leaves here.
    if (!content || command.amount == 0) return content;
    graphene_matrix_t identity;
    graphene_matrix_init_identity(&identity);
    const auto amount = static_cast<float>(command.amount);
    graphene_vec4_t offset;
    // The identity matrix keeps the colours and the offset is added to them, so an amount of 0.1
    // lifts a channel from 0.5 to 0.6. The last entry is 0 to leave alpha alone.
    graphene_vec4_init(&offset, amount, amount, amount, 0);
    return RenderNodePtr(gsk_color_matrix_node_new(content.get(), &identity, &offset));
}

RenderNodePtr lower(const ClipCommand& command) {
    return clipped(toRenderNode(*command.content), command.rect, command.radius);
}

RenderNodePtr lower(const TransformCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    if (!content) return nullptr;
    const graphene_point_t anchor = toGraphene(command.anchor);
    const graphene_point_t back = GRAPHENE_POINT_INIT(-anchor.x, -anchor.y);
    const graphene_point_t translation = toGraphene(command.translation);
    // The steps act on the content in reverse order of these calls: it is moved so the anchor is
    // at the origin, scaled, rotated, moved back and then translated. With anchor (10, 10), scale
    // 2 and nothing else, the point (15, 10) goes to (5, 0), (10, 0) and then (20, 10). Each call
    // takes over the transform passed in, so only the last result is released here.
    GskTransform* transform = gsk_transform_translate(nullptr, &translation);
    transform = gsk_transform_translate(transform, &anchor);
    transform = gsk_transform_rotate(transform, static_cast<float>(command.rotation));
    transform = gsk_transform_scale(transform, static_cast<float>(command.scaleX),
                                    static_cast<float>(command.scaleY));
    transform = gsk_transform_translate(transform, &back);
    // The identity is no transform at all, and GSK makes no node of it.
    if (!transform) return content;
    RenderNodePtr node(gsk_transform_node_new(content.get(), transform));
    // The node holds its own reference to the transform.
    gsk_transform_unref(transform);
    return node;
}

RenderNodePtr lower(const CairoCommand& command) {
    if (command.bounds.isEmpty() || !command.draw) return nullptr;
    const graphene_rect_t bounds = toGraphene(command.bounds);
    RenderNodePtr node(gsk_cairo_node_new(&bounds));
    cairo_t* cr = gsk_cairo_node_get_draw_context(node.get());
    // The callback runs here, once, and not when the node is drawn later. The lambdas in the
    // overloads below rely on this when they capture commands and child nodes by reference or raw
    // pointer.
    command.draw(cr);
    // The context must be released before the node is used, so that its drawing is complete.
    cairo_destroy(cr);
    return node;
}

// Corners clamped as the path of the same outline clamps them.
GskRoundedRect roundedRect(const RoundedRectOutline& outline) {
    const Rect& rect = outline.rect;
    const Size clamped = clampedCorner(rect, outline.cornerSize);
    const graphene_size_t corner =
        GRAPHENE_SIZE_INIT(static_cast<float>(clamped.width), static_cast<float>(clamped.height));
    GskRoundedRect result;
    const graphene_rect_t bounds = toGraphene(rect);
    gsk_rounded_rect_init(&result, &bounds, &corner, &corner, &corner, &corner);
    return result;
}

// A corner needs both a width and a height to be round; with either at 0 it is square, and callers
// can use the plainer node.
bool hasCorners(const RoundedRectOutline& outline) {
    return outline.cornerSize.width > 0 && outline.cornerSize.height > 0;
}

std::vector<GskColorStop> colorStops(const std::vector<GradientStop>& stops) {
    std::vector<GskColorStop> result;
    for (const GradientStop& stop : stops)
        result.push_back({static_cast<float>(stop.location), toGdkRGBA(stop.color)});
    return result;
}

// The paint over the rectangle, as a colour or gradient node.
RenderNodePtr paintNode(const Paint& paint, const Rect& rect) {
    const graphene_rect_t bounds = toGraphene(rect);
    if (const auto* color = std::get_if<Color>(&paint)) {
        const GdkRGBA rgba = toGdkRGBA(*color);
        return RenderNodePtr(gsk_color_node_new(&rgba, &bounds));
    }
    if (const auto* linear = std::get_if<LinearGradientPaint>(&paint)) {
        const graphene_point_t start = toGraphene(linear->start);
        const graphene_point_t end = toGraphene(linear->end);
        const std::vector<GskColorStop> stops = colorStops(linear->stops);
        return RenderNodePtr(gsk_linear_gradient_node_new(&bounds, &start, &end, stops.data(), stops.size()));
    }
    // Reached when the paint is neither a colour nor a linear gradient; std::get throws if it is
    // not a radial one either. Stops run from the centre at 0 to the radii at 1, and unequal radii
    // give an ellipse.
    const auto& radial = std::get<RadialGradientPaint>(paint);
    const graphene_point_t center = toGraphene(radial.center);
    const std::vector<GskColorStop> stops = colorStops(radial.stops);
    return RenderNodePtr(gsk_radial_gradient_node_new(
        &bounds, &center, static_cast<float>(radial.radii.width), static_cast<float>(radial.radii.height), 0,
        1, stops.data(), stops.size()));
}

RenderNodePtr cairoNode(const Rect& bounds, const std::function<void(cairo_t*)>& draw) {
    return lower(CairoCommand{bounds, draw});
}

RenderNodePtr lower(const ShapeFillCommand& command) {
    const std::optional<Paint> paint = drawablePaint(command.paint);
    const Rect bounds = boundsOf(command.outline);
    // No drawable paint, or an outline without area, leaves nothing to fill.
    if (!paint || bounds.isEmpty()) return nullptr;
    if (const auto* rounded = std::get_if<RoundedRectOutline>(&command.outline)) {
        // The paint covers the full rectangle first, and the rounded clip then cuts off its
        // corners.
        RenderNodePtr node = paintNode(*paint, rounded->rect);
        if (!hasCorners(*rounded)) return node;
        const GskRoundedRect shape = roundedRect(*rounded);
        return RenderNodePtr(gsk_rounded_clip_node_new(node.get(), &shape));
    }
    return cairoNode(bounds, [&command](cairo_t* cr) { fillOutline(cr, command); });
}

RenderNodePtr lower(const ShapeStrokeCommand& command) {
    const auto* rounded = std::get_if<RoundedRectOutline>(&command.outline);
    const auto* color = std::get_if<Color>(&command.paint);
    // A GSK border can stand in for the stroke only when it is a solid colour, undashed, of finite
    // width and wholly inside a rounded rectangle that has area. Any other stroke goes to Cairo,
    // within the bounds that strokeBounds gives.
    if (rounded && color && command.placement == StrokePlacement::inside && command.style.dash.empty() &&
        std::isfinite(command.style.lineWidth) && !rounded->rect.isEmpty()) {
        if (command.style.lineWidth <= 0) return nullptr;
        const GskRoundedRect outline = roundedRect(*rounded);
        const auto width = static_cast<float>(command.style.lineWidth);
        const float widths[4] = {width, width, width, width};
        const GdkRGBA rgba = toGdkRGBA(*color);
        const GdkRGBA colors[4] = {rgba, rgba, rgba, rgba};
        return RenderNodePtr(gsk_border_node_new(&outline, widths, colors));
    }
    return cairoNode(strokeBounds(command), [&command](cairo_t* cr) { strokeOutline(cr, command); });
}

RenderNodePtr lower(const BlurCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    // A radius that is zero, negative, NaN or infinite leaves the content sharp instead of
    // dropping it. The negated comparison is what catches NaN.
    if (!content || !(command.radius > 0) || !std::isfinite(command.radius)) return content;
    return RenderNodePtr(gsk_blur_node_new(content.get(), static_cast<float>(command.radius)));
}

Rect boundsOf(GskRenderNode* node) {
    graphene_rect_t bounds;
    gsk_render_node_get_bounds(node, &bounds);
    return makeRect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
}

// The overlap runs from the larger of the near edges to the smaller of the far ones: spans 0 to 10
// and 4 to 20 give a start of 4 and a length of 6.
Rect intersection(const Rect& a, const Rect& b) {
    const double left = std::max(a.minX(), b.minX());
    const double top = std::max(a.minY(), b.minY());
    return makeRect(left, top, std::min(a.maxX(), b.maxX()) - left, std::min(a.maxY(), b.maxY()) - top);
}

RenderNodePtr lower(const ShapeClipCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    const Rect bounds = boundsOf(command.outline);
    // Clipping to an outline without area hides all of the content, so the result is null and not
    // the bare content.
    if (!content || bounds.isEmpty()) return nullptr;
    // One rounded rectangle holds the same area by either rule.
    if (const auto* rounded = std::get_if<RoundedRectOutline>(&command.outline)) {
        if (!hasCorners(*rounded)) {
            const graphene_rect_t rect = toGraphene(rounded->rect);
            return RenderNodePtr(gsk_clip_node_new(content.get(), &rect));
        }
        const GskRoundedRect shape = roundedRect(*rounded);
        return RenderNodePtr(gsk_rounded_clip_node_new(content.get(), &shape));
    }
    const PathElements& path = std::get<PathElements>(command.outline);
    // Borrowed from content, which lives until this method returns and so outlasts the drawing
    // callback.
    GskRenderNode* child = content.get();
    const bool evenOdd = command.rule == FillRule::evenOdd;
    // Nothing can show outside either the outline or the child, so the Cairo node covers only
    // their overlap.
    return cairoNode(intersection(bounds, boundsOf(child)), [&path, child, evenOdd](cairo_t* cr) {
        if (!evenOdd) {
            // Cairo's default winding rule applies on this branch, so no fill rule is set.
            appendPath(cr, path);
            cairo_clip(cr);
            gsk_render_node_draw(child, cr);
            return;
        }
        // A hole: drawn whole first, then painted through the clip, since the toolkit's blur
        // draws nothing under a clip with a hole in it.
        cairo_push_group(cr);
        gsk_render_node_draw(child, cr);
        // The finished group becomes the source before the path and clip are set, so the clip
        // limits only the final paint and not the drawing of the child.
        cairo_pop_group_to_source(cr);
        appendPath(cr, path);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_paint(cr);
    });
}

RenderNodePtr lower(const MaskCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    // A mask that paints nothing lets nothing through, so the content goes too.
    if (!content || !drawablePaint(command.paint)) return nullptr;
    GskRenderNode* child = content.get();
    return cairoNode(intersection(command.rect, boundsOf(child)), [&command, child](cairo_t* cr) {
        cairo_push_group(cr);
        gsk_render_node_draw(child, cr);
        cairo_pop_group_to_source(cr);
        // Paints the grouped content through the alpha of the mask's pattern; the pattern's
        // colours play no part. Grouping first makes overlapping parts of the content fade as one
        // picture.
        cairo_mask(cr, patternOf(command.paint).get());
    });
}

RenderNodePtr lower(const TextCommand& command) {
    if (!command.layout) return nullptr;
    // Ink bounds are relative to the layout, so they are moved by the origin below. Ink from (0,
    // 0) to (50, 12) drawn at (10, 20) gets a node from (9, 19) to (61, 33), the extra point
    // included.
    const Rect ink = command.layout->inkBounds();
    if (ink.isEmpty()) return nullptr;
    // A point of room for antialiasing at the glyph edges.
    const Rect bounds = ink.offsetBy(command.origin.x, command.origin.y).outsetBy(1);
    const graphene_rect_t area = toGraphene(bounds);
    RenderNodePtr node(gsk_cairo_node_new(&area));
    cairo_t* cr = gsk_cairo_node_get_draw_context(node.get());
    command.layout->draw(cr, command.origin, command.color);
    cairo_destroy(cr);
    return node;
}

RenderNodePtr lower(const DropShadowCommand& command) {
    RenderNodePtr node = toRenderNode(*command.content);
    // Each layer wraps the node made by the one before, so a later shadow is cast by the content
    // together with its earlier shadows. The order of the layers therefore matters.
    for (const DropShadowCommand::Layer& layer : command.layers) {
        if (!node) return node;
        // One test covers three values, as an infinity or NaN in any of them makes the sum
        // non-finite. Such a layer, or an invisible one, is skipped and the others still apply.
        if (!(layer.color.alpha > 0) || !std::isfinite(layer.blur + layer.x + layer.y)) continue;
        const GskShadow shadow{toGdkRGBA(layer.color), static_cast<float>(layer.x),
                               static_cast<float>(layer.y), static_cast<float>(std::max(layer.blur, 0.0))};
        node = RenderNodePtr(gsk_shadow_node_new(node.get(), &shadow, 1));
    }
    return node;
}

} // namespace

void registerRenderNodeTypes() {
    g_type_ensure(GSK_TYPE_COLOR_NODE);
}

RenderNodePtr toRenderNode(const DisplayList& list) {
    // Must come before the visit below, which makes the first nodes. Nested content repeats the
    // call without effect.
    registerRenderNodeTypes();
    std::vector<RenderNodePtr> nodes;
    for (const DrawCommand& command : list.commands()) {
        // The overload is chosen from the command's type, so a new kind of command does not
        // compile until it has a lower of its own. Results keep the list's order, which puts later
        // commands on top.
        RenderNodePtr node = std::visit([](const auto& item) { return lower(item); }, command);
        if (node) nodes.push_back(std::move(node));
    }
    if (nodes.empty()) return nullptr;
    // A single node is handed back as it is, without a container around it.
    if (nodes.size() == 1) return std::move(nodes.front());
    std::vector<GskRenderNode*> children;
    for (const RenderNodePtr& node : nodes)
        children.push_back(node.get());
    // The container takes its own references to the children, so the vector may release its own on
    // return.
    return RenderNodePtr(gsk_container_node_new(children.data(), static_cast<guint>(children.size())));
}

} // namespace quorin::ui
