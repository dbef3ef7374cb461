#pragma once
// The view that paints a note's cover into whatever frame it is offered: a neutral fill, the
// built-in art or its theme's gradient, a colour or a diagonal gradient, or a picture scaled to
// fill, which may overflow the frame: the caller clips it to the card's shape.
#include "design/CoverFiles.hpp"
#include "design/NoteCover.hpp"
#include "ui/View.hpp"

namespace quorin {

struct CoverFill {
    explicit CoverFill(NoteCover cover, CoverFiles* files = nullptr)
        : cover(std::move(cover)), files(files) {}

    NoteCover cover;
    // Where file covers come from; none: CoverFiles::shared().
    CoverFiles* files;

    // 0.93 canvas + 0.07 heading of the scheme: plain covers and files still on their way.
    static RGBA neutral(ColorScheme scheme);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
