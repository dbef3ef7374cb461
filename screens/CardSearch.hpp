#pragma once
// The card's search control: a button that opens into a search field, and hands what is typed
// to the command palette.
#include "screens/FrameModel.hpp"
#include "ui/View.hpp"

#include <memory>
#include <string>

namespace quorin {

struct CardSearch {
    std::shared_ptr<FrameModel> model;
    std::string identity = "card-search";

    // Collapsed each time it is first shown; a click or the window's focus-search request opens
    // it. Typing, or Return, closes it and opens the palette; Escape or losing the focus with
    // nothing typed closes it.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
