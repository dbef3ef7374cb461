#pragma once
// What text is set in: a face by family, numeric weight and slant at a pixel size, with the
// OpenType features switched on for it. One CSS pixel is one point.
#include <string>
#include <vector>

namespace quorin::ui {

struct Font {
    std::string family = "sans-serif";
    double size = 13;
    // A CSS weight; variable faces take it on their "wght" axis, so 450 differs from 400.
    double weight = 400;
    bool italic = false;
    // Tags such as "cv11", each switched on; a face without a feature ignores it.
    std::vector<std::string> features;

    bool operator==(const Font&) const = default;
};

// A face's vertical metrics in points, from its "hhea" table (or "OS/2" when the face asks for
// its typographic metrics), as a browser takes them.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineGap = 0;

    bool operator==(const FontMetrics&) const = default;
};

// Where a line that does not fit is cut.
enum class TruncationMode { tail, middle };

} // namespace quorin::ui
