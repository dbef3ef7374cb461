/*
 * Works out the outline, colours, label sizes and picture keys of a folder card from its colour
 * id, subfolder count and width. A tint from folderCardTint is the starting point:
 * folderBackSheets asks for one per sheet, and the gradient and front colours are mixed from a
 * tint passed in. The subfolder count matters only as none, one, or two and more in the back's
 * top, the sheets and the shadow key, so those three have to change together. No function here
 * keeps state between calls.
 */
#include "design/WebFolderCardParts.hpp"

#include "design/FolderColor.hpp"
#include "design/ShortestNumber.hpp"
#include "ui/PathGeometry.hpp"

#include <algorithm>

namespace quorin {
namespace {

constexpr RGBA white{255, 255, 255, 1};

bool dark(ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::dark;
}

} // namespace

ui::PathElements FrostBackShape::path(const ui::Rect& rect) const {
    ui::PathElements path;
    const double sx = rect.width() / 100, sy = rect.height() / 100;
    // The cap leaves a straight piece between neighbouring corners: a 100 by 50 rectangle with
    // radius 12 gets r = min(12, 20, 10) = 10.
    const double r = std::min({radius, 0.2 * rect.width(), 0.2 * rect.height()});
    const auto at = [&](double a, double b) { return ui::Point{rect.minX() + a * sx, rect.minY() + b * sy}; };
    const auto point = [](ui::Point p) { return ui::PathPoint{p.x, p.y}; };
    using Kind = ui::PathElement::Kind;
    // Starts r below the top-left corner, where that corner's arc begins, so the closing line up
    // the left edge meets the arc.
    path.push_back({Kind::move, {rect.minX(), rect.minY() + r}, {}, {}});
    ui::appendTangentArc(path, at(0, 0), at(43.3, 0), r);
    path.push_back({Kind::line, point(at(43.3, 0)), {}, {}});
    // An element lists its end point before its two control points. The two curves meet at (54,
    // 8), halfway down the drop to the shoulder.
    path.push_back({Kind::cubic, point(at(54, 8)), point(at(50, 0)), point(at(52, 3.2))});
    path.push_back({Kind::cubic, point(at(65.3, 16)), point(at(56, 13.2)), point(at(58.7, 16))});
    ui::appendTangentArc(path, at(100, 16), at(100, 100), r);
    ui::appendTangentArc(path, at(100, 100), at(0, 100), r);
    ui::appendTangentArc(path, at(0, 100), at(0, 0), r);
    path.push_back({Kind::close, {rect.minX(), rect.minY() + r}, {}, {}});
    return path;
}

RGBA folderCardTint(const std::optional<std::string>& colorId, ui::ColorScheme scheme) {
    // The string_view borrows the caller's string only for this expression; the resolved colour is
    // copied out.
    const RGBA color =
        FolderColor::resolve(colorId ? std::optional<std::string_view>(*colorId) : std::nullopt).color;
    const RGBA softened = color.oklabMix(RGBA{154, 159, 171, 1}, 0.84);
    return dark(scheme) ? softened : softened.oklabMix(white, 0.65);
}

std::pair<RGBA, RGBA> folderBackGradient(const RGBA& tint, bool sheet, ui::ColorScheme scheme) {
    if (dark(scheme))
        return {tint.oklabMix(RGBA{26, 26, 30, 1}, sheet ? 0.40 : 0.44),
                tint.oklabMix(RGBA{42, 42, 47, 1}, sheet ? 0.52 : 0.56)};
    return {tint.oklabMix(RGBA{44, 44, 58, 1}, sheet ? 0.80 : 0.84),
            tint.oklabMix(white, sheet ? 0.80 : 0.86)};
}

FolderFrontColors folderFrontColors(const RGBA& tint, ui::ColorScheme scheme) {
    const bool night = dark(scheme);
    const RGBA base = night ? tint.oklabMix(RGBA{34, 34, 39, 1}, 0.5) : tint;
    const RGBA x1 = night ? tint.oklabMix(RGBA{58, 58, 66, 1}, 0.48) : tint.oklabMix(white, 0.5);
    // Each of the two colours is pulled towards the base before they are blended, so neither
    // reaches the front in its plain form.
    const RGBA x2 = x1.oklabMix(base, night ? 0.82 : 0.62);
    const RGBA x3 =
        night ? tint.oklabMix(RGBA{31, 31, 36, 1}, 0.4) : tint.oklabMix(RGBA{58, 58, 72, 1}, 0.92);
    const RGBA x4 = x3.oklabMix(base, night ? 0.78 : 0.66);
    // Both stops blend the same two colours with mirrored weights, 0.6 and 0.4, so swapping them
    // would turn the gradient over.
    return {x2.oklabMix(x4, 0.6), x2.oklabMix(x4, 0.4),
            night ? RGBA{246, 246, 248, 1} : tint.oklabMix(RGBA{27, 27, 31, 1}, 0.24)};
}

double folderBackTop(int subfolders) {
    if (subfolders <= 0) return 0.17;
    return subfolders == 1 ? 0.18 : 0.22;
}

std::vector<FolderBackSheet> folderBackSheets(const FolderCardModel& model, ui::ColorScheme scheme) {
    if (model.subfolders <= 0) return {};
    const std::vector<double> drops = model.subfolders == 1 ? std::vector{0.09} : std::vector{0.05, 0.135};
    const std::vector<double> insets = model.subfolders == 1 ? std::vector{0.045} : std::vector{0.08, 0.04};
    std::vector<RGBA> tints;
    // Runs backwards because drops and insets are already back to front while the colour ids start
    // with the first subfolder. With ids A and B the sheets become (0.05, 0.08, B) and (0.135,
    // 0.04, A).
    for (std::size_t i = drops.size(); i-- > 0;) {
        // The id list may be shorter than the subfolder count, so the bound is tested before the
        // element is read.
        const bool own = i < model.subfolderColorIds.size() && model.subfolderColorIds[i].has_value();
        tints.push_back(folderCardTint(own ? model.subfolderColorIds[i] : model.colorId, scheme));
    }
    std::vector<FolderBackSheet> sheets;
    for (std::size_t k = 0; k < tints.size(); ++k)
        sheets.push_back({drops[k], insets[k], tints[k]});
    return sheets;
}

FolderCardLabel folderCardLabel(double w, double labelScale, bool phone, bool menuRoom, bool edited) {
    const double u = w / 100;
    FolderCardLabel label;
    // Above scale 1 the name grows by only 0.8 of the scale, so 1.5 counts as 1.2; the meta line
    // takes the full scale.
    label.nameSize = phone ? 17 : std::clamp(8.33 * u * labelScale * (labelScale > 1 ? 0.8 : 1), 14.0, 30.0);
    label.nameLeading = phone ? 22 : 1.25 * label.nameSize;
    label.metaSize = std::clamp(4.9 * u * labelScale, 11.0, 18.0);
    label.metaLeading = 1.3 * label.metaSize;
    // The room kept for the menu shrinks as the card widens: at w = 200 it is 46 - 14 = 32,
    // leaving 172 - 32 = 140.
    label.nameWidth = menuRoom && !phone ? std::max(0.0, 0.86 * w - std::max(0.0, 46 - 0.07 * w)) : 0.86 * w;
    const double front = 0.55 * w;
    const double needed = 2 * label.nameLeading + label.metaLeading + u + (edited ? 13.333333333333334 : 0);
    // At w = 120 and scale 1 off the phone, 66 - 14.4 + 0.5 = 52.1 is available. Two lines need 35
    // + 14.3 + 1.2 = 50.5 and fit; an edited card needs 13.3 more and drops to one.
    label.nameLines = labelScale > 1 ? 1 : (front - 12 * u + 0.5 >= needed ? 2 : 1);
    return label;
}

std::string folderShadowKey(int subfolders, double shadowScale) {
    // Counts of two and more share a key, since the back looks the same for them.
    return "folder-shadow|" + std::to_string(std::min(subfolders, 2)) + "|" + roundTripNumber(shadowScale);
}

std::string folderBodyKey(const FolderCardModel& model, double labelScale, bool menuRoom, bool phone,
                          bool chrome, const std::function<bool(const std::string&)>& hasPicture) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    std::string key = "folder|" + model.id + "|" + std::to_string(hashValue(model)) + "|" +
                      roundTripNumber(labelScale) + "|" + flag(menuRoom) + "|" + flag(phone) + "|" +
                      flag(chrome) + "|";
    // Adds one character per peeking note: file covers with and without a picture and a cover of
    // another kind give "10-". An arriving picture turns 0 into 1, which changes the key. Notes
    // past the limit are not asked about, so they start no fetch.
    for (std::size_t k = 0; k < std::min(model.notes.size(), folderPeekingNotes); ++k) {
        const auto* file = std::get_if<NoteCover::File>(&model.notes[k].cover.value);
        key += file ? (hasPicture(file->key) ? '1' : '0') : '-';
    }
    return key;
}

} // namespace quorin
