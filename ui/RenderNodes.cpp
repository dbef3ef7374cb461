#include "ui/RenderNodes.hpp"

#include "ui/GdkColor.hpp"
#include "ui/TextLayout.hpp"

#include <algorithm>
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
    const float corner = static_cast<float>(std::clamp(radius, 0.0, std::max(limit, 0.0)));
    GskRoundedRect result;
    const graphene_rect_t bounds = toGraphene(rect);
    gsk_rounded_rect_init_from_rect(&result, &bounds, corner);
    return result;
}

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
    if (command.rect.isEmpty() || command.stops.size() < 2) return nullptr;
    std::vector<GskColorStop> stops;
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
    const GskRoundedRect outline = roundedRect(command.rect, command.radius);
    const float width = static_cast<float>(command.width);
    const float widths[4] = {width, width, width, width};
    const GdkRGBA color = toGdkRGBA(command.color);
    const GdkRGBA colors[4] = {color, color, color, color};
    return RenderNodePtr(gsk_border_node_new(&outline, widths, colors));
}

RenderNodePtr lower(const ShadowCommand& command) {
    if (!command.rect.isFinite()) return nullptr;
    const GskRoundedRect outline = roundedRect(command.rect, command.radius);
    const Shadow& shadow = command.shadow;
    const GdkRGBA color = toGdkRGBA(shadow.color);
    const auto dx = static_cast<float>(shadow.x);
    const auto dy = static_cast<float>(shadow.y);
    const auto spread = static_cast<float>(shadow.spread);
    const auto blur = static_cast<float>(std::max(shadow.blur, 0.0));
    if (shadow.inset) return RenderNodePtr(gsk_inset_shadow_node_new(&outline, &color, dx, dy, spread, blur));
    return RenderNodePtr(gsk_outset_shadow_node_new(&outline, &color, dx, dy, spread, blur));
}

RenderNodePtr lower(const OpacityCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    if (!content || command.opacity <= 0) return nullptr;
    return RenderNodePtr(gsk_opacity_node_new(content.get(), static_cast<float>(command.opacity)));
}

RenderNodePtr lower(const BrightnessCommand& command) {
    RenderNodePtr content = toRenderNode(*command.content);
    if (!content || command.amount == 0) return content;
    graphene_matrix_t identity;
    graphene_matrix_init_identity(&identity);
    const auto amount = static_cast<float>(command.amount);
    graphene_vec4_t offset;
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
    GskTransform* transform = gsk_transform_translate(nullptr, &translation);
    transform = gsk_transform_translate(transform, &anchor);
    transform = gsk_transform_rotate(transform, static_cast<float>(command.rotation));
    transform = gsk_transform_scale(transform, static_cast<float>(command.scaleX),
                                    static_cast<float>(command.scaleY));
    transform = gsk_transform_translate(transform, &back);
    RenderNodePtr node(gsk_transform_node_new(content.get(), transform));
    gsk_transform_unref(transform);
    return node;
}

RenderNodePtr lower(const CairoCommand& command) {
    if (command.bounds.isEmpty() || !command.draw) return nullptr;
    const graphene_rect_t bounds = toGraphene(command.bounds);
    RenderNodePtr node(gsk_cairo_node_new(&bounds));
    cairo_t* cr = gsk_cairo_node_get_draw_context(node.get());
    command.draw(cr);
    cairo_destroy(cr);
    return node;
}

RenderNodePtr lower(const TextCommand& command) {
    if (!command.layout) return nullptr;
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

} // namespace

void registerRenderNodeTypes() {
    g_type_ensure(GSK_TYPE_COLOR_NODE);
}

RenderNodePtr toRenderNode(const DisplayList& list) {
    registerRenderNodeTypes();
    std::vector<RenderNodePtr> nodes;
    for (const DrawCommand& command : list.commands()) {
        RenderNodePtr node = std::visit([](const auto& item) { return lower(item); }, command);
        if (node) nodes.push_back(std::move(node));
    }
    if (nodes.empty()) return nullptr;
    if (nodes.size() == 1) return std::move(nodes.front());
    std::vector<GskRenderNode*> children;
    for (const RenderNodePtr& node : nodes)
        children.push_back(node.get());
    return RenderNodePtr(gsk_container_node_new(children.data(), static_cast<guint>(children.size())));
}

} // namespace quorin::ui
