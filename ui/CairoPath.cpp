/*
 * Translates outline elements one by one, in order, into the matching Cairo path calls.
 */
#include "ui/CairoPath.hpp"

namespace quorin::ui {

// Starts no new path and draws nothing: the outline is added to whatever path the context already
// holds, and filling or stroking is up to the caller.
void appendPath(cairo_t* cr, const PathElements& path) {
    for (const PathElement& element : path) {
        switch (element.kind) {
        case PathElement::Kind::move:
            cairo_move_to(cr, element.to.x, element.to.y);
            break;
        case PathElement::Kind::line:
            cairo_line_to(cr, element.to.x, element.to.y);
            break;
        case PathElement::Kind::cubic:
            cairo_curve_to(cr, element.control1.x, element.control1.y, element.control2.x, element.control2.y,
                           element.to.x, element.to.y);
            break;
        case PathElement::Kind::close:
            cairo_close_path(cr);
            break;
        }
    }
}

} // namespace quorin::ui
