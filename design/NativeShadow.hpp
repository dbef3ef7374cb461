#pragma once
// The elevation shadows of native cards, panels and popovers: two platform drop shadows of
// the view's own alpha, from the shadow tokens.
#include "design/TokenTypes.hpp"
#include "ui/View.hpp"

#include <optional>

namespace quorin {

enum class NativeShadow { raised, card, lifted, floating, overlay };

const ShadowPair& pair(NativeShadow level);

// The first two layers of the level's list for the scheme, each as a drop shadow of radius
// half its blur, the first innermost; spread and inset are not drawn. Absent: no shadow.
ui::View nativeShadow(const ui::View& view, std::optional<NativeShadow> level);

} // namespace quorin
