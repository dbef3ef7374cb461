/*
 * Builds the layer of controls laid over the content card from the frame model's current route.
 * The body works out the title, takes the items stored under the route's tab key and hands both,
 * with the search control, to one row, which is padded and pinned to the top centre of the whole
 * area. The measured width is kept as view state and decides the trailing padding of the next
 * build.
 */
#include "screens/CardControls.hpp"

#include "design/CardControls.hpp"
#include "design/MacBar.hpp"
#include "design/MacLook.hpp"
#include "screens/CardSearch.hpp"
#include "ui/Stateful.hpp"

#include <limits>

namespace quorin {

std::string cardTitle(const FrameModel& model, const FrameRoute& route) {
    if (route.kind() == FrameRoute::Kind::folder)
        if (const auto& tree = model.folders->value().current())
            for (const contract::FolderNode& folder : tree->folders)
                if (folder.id == route.text()) return folder.name;
    return model.tabs->label(model.tabs->active());
}

ui::View CardControls::body() const {
    return ui::Stateful("card-controls", [model = model, regions = regions](const ui::StateScope& scope) {
        const ui::State<double> width = scope.state("width", 0.0);
        const FrameRoute route = model->route();
        const bool note = route.isNote();
        std::optional<CardItems> items;
        // A note takes no items, even if some are stored under its key; another route without an
        // entry leaves them unset as well.
        if (!note)
            if (const auto found = model->cardItems().find(route.tabKey()); found != model->cardItems().end())
                items = found->second;
        const CardControlsRow row{cardTitle(*model, route), std::move(items), note, CardSearch{model}};
        // Beside an open inspector the row keeps clear of it, while the card leaves the content
        // its least width.
        const bool besideInspector = note && model->editorPanel() &&
                                     width.get() - MacLook::inspectorWidth >= MacLook::inspectorMinContent;
        const double trailing = besideInspector ? MacLook::inspectorWidth + 12 : 12;
        constexpr double unbounded = std::numeric_limits<double>::infinity();
        // The width is measured after the padding and the unbounded frame are applied, so a change
        // of the trailing padding does not itself change it.
        return NativeGlassContainer(8, row)
            .padding(ui::EdgeInsets{12, 12, 0, trailing})
            .frame(ui::FrameLimits().maxWidth(unbounded).maxHeight(unbounded).aligned(
                {ui::HorizontalAlignment::center, ui::VerticalAlignment::top}))
            .onWidthChange([width](double measured) { width.set(measured); })
            .environment([regions](ui::Environment& values) { values.entries.set(cardHitRegions, regions); });
    });
}

} // namespace quorin
