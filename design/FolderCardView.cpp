#include "design/FolderCardView.hpp"

#include "design/WebFolderCard.hpp"
#include "ui/Accessibility.hpp"

namespace quorin {

ui::View FolderCardView::body() const {
    // The folder card reads as a link; here it is a button instead.
    ui::Accessibility element{model.accessibilityText(), {}, {}, {}, {}};
    element.traits.link = false;
    element.traits.button = true;
    return ui::accessibilityElement(WebFolderCard(model, 1.0, false, false), element);
}

} // namespace quorin
