#pragma once
// Window frames kept in the settings store under an autosave name, and where a new main
// window goes.
#include "platform/Defaults.hpp"
#include "platform/Window.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view mainFrameAutosaveName = "QuorinMain";
inline constexpr WindowSize mainWindowSize{1280, 820};
inline constexpr WindowSize mainWindowMinimumSize{800, 480};
// A new main window sits this far right of and below the front one.
inline constexpr int cascadeOffset = 24;

// The settings key of an autosave name.
std::string frameAutosaveKey(std::string_view name);

// None when nothing usable is saved: a size must be positive; an origin is read only when
// both coordinates are integers.
std::optional<WindowFrame> savedFrame(Defaults& defaults, std::string_view name);
// The size always; the origin only when it is known.
void saveFrame(Defaults& defaults, std::string_view name, const WindowFrame& frame);

// The front window's frame moved right and down; no origin when the front one has none.
WindowFrame cascadedFrame(const WindowFrame& front);

// A saved frame kept from shrinking below the minimum size.
WindowFrame atLeastMinimum(WindowFrame frame, WindowSize minimum);

} // namespace quorin
