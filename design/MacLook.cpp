#include "design/MacLook.hpp"

#include "design/UiColors.hpp"
#include "ui/EnvironmentReader.hpp"

namespace quorin::MacLook {

namespace Text {
ui::Font weighted(double size, double weight) {
    return systemFont(size, weight);
}
ui::Font small() {
    return weighted(Size::small, 400);
}
ui::Font smallStrong() {
    return weighted(Size::small, 600);
}
ui::Font body() {
    return weighted(Size::body, 400);
}
ui::Font headline() {
    return weighted(Size::body, 600);
}
ui::Font title3() {
    return weighted(Size::title3, 400);
}
ui::Font title3Strong() {
    return weighted(Size::title3, 600);
}
ui::Font title() {
    return weighted(Size::title, 400);
}
ui::Font titleStrong() {
    return weighted(Size::title, 600);
}
ui::Font tab() {
    return body();
}
} // namespace Text

namespace Colors {
namespace {
constexpr ColorPair quaternary{{0, 0, 0, 0.1}, {255, 255, 255, 0.1}};
constexpr ColorPair faded(const ColorPair& pair, double factor) {
    return {{pair.light.r, pair.light.g, pair.light.b, pair.light.a * factor},
            {pair.dark.r, pair.dark.g, pair.dark.b, pair.dark.a * factor}};
}
} // namespace

const ColorPair window{{236, 236, 236, 1}, {50, 50, 50, 1}};
const ColorPair container{{255, 255, 255, 1}, {30, 30, 30, 1}};
const ColorPair separator{{0, 0, 0, 0.1}, {255, 255, 255, 0.1}};
const ColorPair label{{0, 0, 0, 0.85}, {255, 255, 255, 0.85}};
const ColorPair secondary{{0, 0, 0, 0.5}, {255, 255, 255, 0.55}};
const ColorPair tertiary{{0, 0, 0, 0.26}, {255, 255, 255, 0.25}};
const ColorPair hover = quaternary;
const ColorPair selection = quaternary;
const ColorPair track = faded(quaternary, 0.7);
const ColorPair panel = faded(quaternary, 0.6);
const ColorPair green{{52, 199, 89, 1}, {48, 209, 88, 1}};
const ColorPair orange{{255, 149, 0, 1}, {255, 159, 10, 1}};
const ColorPair red{{255, 59, 48, 1}, {255, 69, 58, 1}};
const ColorPair raised{{255, 255, 255, 1}, {255, 255, 255, 0.16}};
const ColorPair accent{{31, 31, 34, 1}, {242, 242, 243, 1}};
const ColorPair onAccent{{255, 255, 255, 1}, {16, 16, 17, 1}};
const ColorPair sidebarMaterial{{232, 232, 234, 1}, {40, 40, 42, 1}};
const ColorPair sidebarMaterialInactive{{240, 240, 241, 1}, {32, 32, 34, 1}};
} // namespace Colors

ui::Color color(const ColorPair& pair, ui::ColorScheme scheme) {
    return toUi(pair.resolve(scheme));
}

NativeChrome chrome(ui::ColorScheme scheme) {
    return NativeChrome{Text::Size::title,
                        Text::Size::title3,
                        Text::Size::body,
                        Text::Size::small,
                        Colors::accent.resolve(scheme),
                        Colors::onAccent.resolve(scheme),
                        Colors::hover.resolve(scheme),
                        false,
                        false};
}

std::optional<ui::Animation> animation(bool reduceMotion) {
    if (reduceMotion) return std::nullopt;
    return ui::Animation::spring(ui::SpringParameters{0.18, 1, 0});
}

} // namespace quorin::MacLook

namespace quorin {

ui::View macNativeChrome(const ui::View& content) {
    return content.environment([](ui::Environment& values) {
        const bool native = values.entries.get(macNativeLook);
        setNativeChrome(values, native ? std::optional(MacLook::chrome(values.colorScheme)) : std::nullopt);
        values.nativeShadowScale = native ? MacLook::webShadowScale : 1.0;
        values.entries.set(ui::controlSizeEntry, native ? MacLook::controlSize : ui::ControlSize::regular);
    });
}

namespace {
constexpr ColorPair glassFill{{255, 255, 255, 0.62}, {255, 255, 255, 0.08}};
constexpr ColorPair glassEdge{{0, 0, 0, 0.08}, {255, 255, 255, 0.14}};
} // namespace

ui::View macGlass(const ui::View& content, bool, const ui::Shape& shape) {
    return ui::EnvironmentReader([content, shape](const ui::Environment& values) {
        const ui::ColorScheme scheme = values.colorScheme;
        return content.background(shape.fill(ui::ShapeStyle(MacLook::color(glassFill, scheme))))
            .overlay(
                shape.strokeBorder(ui::ShapeStyle(MacLook::color(glassEdge, scheme)), ui::StrokeStyle{0.5})
                    .allowsHitTesting(false));
    });
}

ui::View windowMaterial() {
    return ui::EnvironmentReader([](const ui::Environment& values) {
        const ColorPair& pair = values.controlActive ? MacLook::Colors::sidebarMaterial
                                                     : MacLook::Colors::sidebarMaterialInactive;
        return ui::ColorView(MacLook::color(pair, values.colorScheme));
    });
}

} // namespace quorin
