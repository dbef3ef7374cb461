#include "design/NativeChrome.hpp"

#include <array>
#include <cmath>

namespace quorin {

namespace {

constexpr std::array<double, 10> appleSizes{34, 28, 22, 20, 17, 16, 15, 13, 12, 11};

enum class SizeField { title, title3, body, small };

struct ChromeTextRow {
    SizeField fixedSize;
    double dynamicBase;
};

// In the order of TextStyle.
constexpr std::array<ChromeTextRow, 13> chromeTextRows{{
    {SizeField::title, 34},
    {SizeField::title, 25},
    {SizeField::title3, 20},
    {SizeField::title3, 17},
    {SizeField::title3, 17},
    {SizeField::body, 16},
    {SizeField::body, 16},
    {SizeField::body, 14},
    {SizeField::body, 14},
    {SizeField::body, 13},
    {SizeField::small, 12},
    {SizeField::small, 15},
    {SizeField::body, 14},
}};

double field(const NativeChrome& chrome, SizeField which) {
    switch (which) {
    case SizeField::title:
        return chrome.title;
    case SizeField::title3:
        return chrome.title3;
    case SizeField::body:
        return chrome.body;
    case SizeField::small:
        return chrome.small;
    }
    return chrome.body;
}

WebTextStyle systemStyle(double size, double weight) {
    return {WebFontFamily::system, size, std::round(1.25 * size), weight, 0};
}

} // namespace

std::optional<NativeChrome> NativeChrome::forText() const {
    if (brandText) return std::nullopt;
    return *this;
}

WebTextStyle NativeChrome::text(TextStyle style) const {
    const ChromeTextRow& row = chromeTextRows[static_cast<std::size_t>(style)];
    double weight = cssWeight(spec(style).weight);
    if (dynamicType) return systemStyle(fourSize(appleSize(row.dynamicBase)), weight);
    const double points = field(*this, row.fixedSize);
    if (points == title && weight <= 600) weight = 600;
    return systemStyle(points, weight);
}

WebTextStyle NativeChrome::text(const WebTextStyle& style) const {
    if (style.family == WebFontFamily::mono || style.family == WebFontFamily::system) return style;
    if (dynamicType) {
        const double apple = appleSize(style.size);
        if (apple >= 24) return {WebFontFamily::system, 28, 35, std::max(style.weight, 600.0), 0};
        const double band = apple >= 18 ? 20 : apple >= 16 ? 17 : 15;
        return systemStyle(band, style.weight);
    }
    const double points = size(style.size);
    const double weight = points == title && style.weight <= 600 ? 600 : style.weight;
    return systemStyle(points, weight);
}

double NativeChrome::size(double webSize) const {
    if (webSize >= 21.5) return title;
    if (webSize >= 16.5) return title3;
    if (webSize >= 12.5) return body;
    return small;
}

double NativeChrome::appleSize(double size) {
    double nearest = appleSizes.front();
    for (const double candidate : appleSizes) {
        const double distance = std::abs(candidate - size);
        const double best = std::abs(nearest - size);
        // Sizes run largest first, so on a tie the larger one stays.
        if (distance < best) nearest = candidate;
    }
    return nearest;
}

double NativeChrome::fourSize(double size) {
    if (size >= 24) return 28;
    if (size >= 18) return 20;
    if (size >= 16) return 17;
    return 15;
}

const NativeChrome* nativeChrome(const ui::Environment& environment) {
    return environment.nativeChrome.get<NativeChrome>();
}

void setNativeChrome(ui::Environment& environment, std::optional<NativeChrome> chrome) {
    environment.nativeChrome = chrome ? ui::EnvironmentValue::of(*chrome) : ui::EnvironmentValue();
}

} // namespace quorin
