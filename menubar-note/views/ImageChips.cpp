/*
 * Draws the note's images as a sideways-scrolling row of small tiles, each with a button that
 * removes it. Each build drops cached thumbnails whose image has left the note, then decodes those
 * not yet cached while the chips are made. Scrolling rests on two widths: the content's, computed
 * from the constants, and the visible one, which layout reports into the shared state for a later
 * build to read. Clicks reach the model by image id through weak pointers.
 */
#include "design/TooltipHost.hpp"
#include "menubar-note/ImageEncoder.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/PanelViews.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace quorin::menunote {

namespace {

constexpr double chipWidth = 56;
constexpr double chipHeight = 42;
constexpr double chipSpacing = 8;
// Has to be at least `removeOverhang`, since the last chip's remove button reaches 5 points past
// its right edge.
constexpr double trailingRoom = 6;
// The button's offset, the padding above a chip and the widened clip of the row all use this
// value, so that the overhang is not cut off.
constexpr double removeOverhang = 5;

// Decodes an image once and remembers the result under its id, a failure included, so a picture
// that cannot be read is not decoded again at each build. The cache looks at the id alone, so it
// counts on an image's data staying the same under its id.
std::optional<ui::Image> thumbnailOf(PanelRoot::Shared& shared, const MenuNoteImage& image) {
    auto found = shared.thumbnails.find(image.id);
    if (found != shared.thumbnails.end()) return found->second;
    std::optional<ui::Image> decoded;
    // No pixels and a throwing `fromRgba` both leave `decoded` empty, which `thumbnail` draws as a
    // faint tile.
    if (const auto pixels = PixbufCodec::decode(image.data)) {
        try {
            decoded = ui::Image::fromRgba(pixels->width, pixels->height, pixels->rgba);
        } catch (const std::exception&) {
        }
    }
    return shared.thumbnails.emplace(image.id, std::move(decoded)).first->second;
}

ui::View thumbnail(const std::optional<ui::Image>& picture, ui::ColorScheme scheme) {
    const ui::Shape tile = ui::RoundedRectangle(6, ui::RoundedCornerStyle::continuous);
    const ui::View face = picture ? ui::ImageView(*picture, ui::ContentMode::fill)
                                  : ui::ColorView(systemPrimary(scheme).opacity(0.06));
    return face.frame(chipWidth, chipHeight)
        .clipShape(tile)
        .overlay(tile.strokeBorder(panelCssColor("color-line", scheme, systemPrimary(scheme).opacity(0.1)),
                                   ui::StrokeStyle{1}));
}

ui::View removeButton(const PanelShared& shared, const MenuNoteImage& image, ui::ColorScheme scheme) {
    const ui::Color line = panelCssColor("color-line", scheme, systemPrimary(scheme).opacity(0.1));
    const ui::View label =
        inked(QNIcon(WebIcon::x, 10), panelCssColor("color-ink-muted", scheme, systemSecondary(scheme)))
            .frame(16, 16)
            .background(ui::Circle().fill(panelCssColor("color-surface", scheme, {255, 255, 255, 1})))
            .overlay(ui::Circle().strokeBorder(line, ui::StrokeStyle{1}));
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    // Keeps the id rather than a position, so the press names the right image even after the list
    // has changed.
    const auto remove = [weak, id = image.id] {
        if (const auto held = weak.lock()) held->model.removeImage(id);
    };
    ui::Accessibility element;
    element.label = "Remove " + image.name;
    element.traits.button = true;
    return quorinTooltip(ui::accessibilityElement(ui::Button("remove", label, remove), element), "Remove")
        .offset(removeOverhang, -removeOverhang)
        .identifier("remove:" + image.id);
}

ui::View chip(const PanelShared& shared, const MenuNoteImage& image, ui::ColorScheme scheme) {
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    const auto look = [weak, id = image.id] {
        if (const auto held = weak.lock()) held->model.showLarger(id);
    };
    // The picture reads as the image's name; its remove button stays a control of its own.
    ui::Accessibility element;
    element.label = image.name;
    const ui::View picture = ui::accessibilityElement(
        quorinTooltip(thumbnail(thumbnailOf(*shared, image), scheme).onTapGesture(look),
                      "Drag anywhere, or click to look"),
        element);
    return ui::ZStack({picture, removeButton(shared, image, scheme)},
                      ui::Alignment{ui::HorizontalAlignment::trailing, ui::VerticalAlignment::top})
        .padding({removeOverhang, 0, 0, 0})
        .id("chip:" + image.id)
        .identifier("chip:" + image.id);
}

} // namespace

ui::View ImageChips(const PanelShared& shared) {
    const std::vector<MenuNoteImage>& images = shared->model.images().current();
    std::set<std::string> shown;
    for (const MenuNoteImage& image : images)
        shown.insert(image.id);
    std::erase_if(shared->thumbnails, [&shown](const auto& entry) { return !shown.contains(entry.first); });
    const double count = static_cast<double>(images.size());
    // Three images make 3 * 56 + 2 * 8 + 6 = 190 points. The `max` keeps an empty list from
    // counting a gap of -8.
    const double contentWidth = count * chipWidth + std::max(count - 1, 0.0) * chipSpacing + trailingRoom;
    return ui::EnvironmentReader([shared, images, contentWidth](const ui::Environment& environment) {
        std::vector<ui::View> chips;
        for (const MenuNoteImage& image : images)
            chips.push_back(chip(shared, image, environment.colorScheme));
        const std::weak_ptr<PanelRoot::Shared> weak = shared;
        // Scrolls sideways when the chips do not fit, without scroll bars.
        return ui::Stateful("image-chips", [chips, contentWidth, weak](const ui::StateScope& scope) {
            const ui::State<double> scrolled = scope.state("scrolled", 0.0);
            const auto held = weak.lock();
            const double visible = held ? held->chipsWidth : contentWidth;
            const double most = std::max(contentWidth - visible, 0.0);
            // Clamped on reading, because a stored scroll can become too large: with 190 points of
            // content in 150 the most is 40, and once an image goes the content is 126, the most 0
            // and the row sits at its start.
            const double offset = std::clamp(scrolled.get(), 0.0, most);
            return ui::HStack(chips, ui::VerticalAlignment::center, chipSpacing)
                .padding({0, 0, 0, trailingRoom})
                .fixedSize()
                .offset(-offset, 0)
                .frame(ui::FrameLimits()
                           .minWidth(0)
                           .maxWidth(std::numeric_limits<double>::infinity())
                           .aligned(ui::Alignment::leading()))
                .clipShape(ui::Rectangle().inset(-removeOverhang))
                // The gaps between the chips scroll the row too.
                .contentShape(ui::Rectangle())
                .onWidthChange([weak](double width) {
                    if (const auto shared = weak.lock()) shared->chipsWidth = width;
                })
                .onScroll([scrolled, most, offset](double dx, double dy) {
                    // A scroll that cannot move the row any further is left to the views around.
                    const double next = std::clamp(offset + (dx != 0 ? dx : dy) * 10, 0.0, most);
                    // Steps start from the clamped offset, and a sideways delta wins over a
                    // vertical one. At offset 36 of 40, a delta of 1 asks for 46 and gets 40; the
                    // next one changes nothing and returns false.
                    if (next == offset) return false;
                    scrolled.set(next);
                    return true;
                })
                .identifier("image-chips");
        });
    });
}

} // namespace quorin::menunote
