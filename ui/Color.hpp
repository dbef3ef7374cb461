#pragma once
// The colour and shadow values the view layer draws with. Nothing here clamps a field; the
// toolkit colour is clamped when it is made.

namespace quorin::ui {

// sRGB: red, green and blue on the 0-255 scale, alpha on 0-1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    constexpr Color opacity(double factor) const { return {red, green, blue, alpha * factor}; }

    bool operator==(const Color&) const = default;
};

// One CSS box shadow: offsets positive right and down, a negative spread shrinks it.
struct Shadow {
    double x = 0;
    double y = 0;
    double blur = 0;
    double spread = 0;
    Color color;
    bool inset = false;

    bool operator==(const Shadow&) const = default;
};

} // namespace quorin::ui
