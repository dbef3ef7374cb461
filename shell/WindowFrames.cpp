/*
 * Stores window frames as JSON objects, reads them back and adjusts them. Each number read passes
 * through integer, which treats an unusable value as absent: a bad width or height rejects the
 * whole frame, a bad coordinate only its origin.
 */
#include "shell/WindowFrames.hpp"

#include <algorithm>

namespace quorin {
namespace {

// The limits keep the cast to int exact: 1000000 passes, 1000001 counts as absent.
std::optional<int> integer(const json::Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < -1'000'000 || value > 1'000'000) return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::string frameAutosaveKey(std::string_view name) {
    return "windowFrame." + std::string(name);
}

std::optional<WindowFrame> savedFrame(Defaults& defaults, std::string_view name) {
    const auto stored = defaults.value(frameAutosaveKey(name));
    if (!stored || !stored->is_object()) return std::nullopt;
    const auto width = integer(*stored, "width");
    const auto height = integer(*stored, "height");
    if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    WindowFrame frame{std::nullopt, {*width, *height}};
    const auto x = integer(*stored, "x");
    const auto y = integer(*stored, "y");
    // A stored width of 900, height of 600 and x of 40 without y gives a 900 by 600 frame with no
    // origin.
    if (x && y) frame.origin = WindowPoint{*x, *y};
    return frame;
}

void saveFrame(Defaults& defaults, std::string_view name, const WindowFrame& frame) {
    // A fresh object replaces the stored one, so an origin saved earlier does not linger when this
    // frame has none.
    json::Json stored = {{"width", frame.size.width}, {"height", frame.size.height}};
    if (frame.origin) {
        stored["x"] = frame.origin->x;
        stored["y"] = frame.origin->y;
    }
    defaults.set(frameAutosaveKey(name), std::move(stored));
}

WindowFrame cascadedFrame(const WindowFrame& front) {
    WindowFrame next = front;
    if (next.origin) {
        next.origin->x += cascadeOffset;
        next.origin->y += cascadeOffset;
    }
    return next;
}

// Each side is raised separately: 700 by 900 with a minimum of 800 by 480 becomes 800 by 900.
WindowFrame atLeastMinimum(WindowFrame frame, WindowSize minimum) {
    frame.size.width = std::max(frame.size.width, minimum.width);
    frame.size.height = std::max(frame.size.height, minimum.height);
    return frame;
}

} // namespace quorin
