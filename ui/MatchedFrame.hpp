#pragma once
// One view that moves between places: the content marks at most one of its views as the
// source of a named frame, and the shared view is drawn once, behind the content, in that
// frame. When the source moves (another view takes the mark, or the marked one moves) the
// shared view slides there from where it was shown, as one view.
#include "ui/Animation.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>

namespace quorin::ui {

// Marks the view as the place of the frame `name` for the nearest matchedFrameBackground around it.
View matchedFrameSource(const View& view, std::string name);

// `shared` takes no hits; the motion is kept under the name, which siblings do not share. Without a source
// inside `content` nothing is drawn. A move animates with `animation`, else with the update's transaction,
// else shows at once; without a host it is always where the source is.
View matchedFrameBackground(const View& content, std::string name, View shared,
                            std::optional<Animation> animation = std::nullopt);

} // namespace quorin::ui
