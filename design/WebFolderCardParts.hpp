#pragma once
// The measures and colours of the web folder card, apart from its drawing: the frosted back's
// outline, the tints that come from the folder colour, the label sizes and the picture keys.
#include "design/FolderCardModel.hpp"
#include "design/TokenTypes.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/PathElements.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

// A folder back: a rounded rectangle whose top edge holds a tab over its left 43.3 % and falls in
// an S-curve to a shoulder 16 % down. The radius is held to a fifth of either side.
struct FrostBackShape {
    double radius = 0;

    ui::PathElements path(const ui::Rect& rect) const;
};

// The folder colour of the id, softened towards the scheme's grey or white.
RGBA folderCardTint(const std::optional<std::string>& colorId, ui::ColorScheme scheme);

// The two stops of a back's diagonal gradient; sheets behind the main back are lighter in dark.
std::pair<RGBA, RGBA> folderBackGradient(const RGBA& tint, bool sheet, ui::ColorScheme scheme);

struct FolderFrontColors {
    RGBA top;
    RGBA bottom;
    RGBA label;
};
FolderFrontColors folderFrontColors(const RGBA& tint, ui::ColorScheme scheme);

// How high the main back starts, as a fraction of the card: more room for more back sheets.
double folderBackTop(int subfolders);

struct FolderBackSheet {
    double drop = 0;
    double inset = 0;
    RGBA tint;
};
// Back to front: with two or more subfolders the higher, narrower sheet in the second
// subfolder's tint, then the lower one in the first's; a missing colour is the folder's own.
std::vector<FolderBackSheet> folderBackSheets(const FolderCardModel& model, ui::ColorScheme scheme);

struct FolderCardLabel {
    double nameSize = 0;
    double nameLeading = 0;
    double metaSize = 0;
    double metaLeading = 0;
    double nameWidth = 0;
    int nameLines = 1;
};
FolderCardLabel folderCardLabel(double w, double labelScale, bool phone, bool menuRoom, bool edited);

// The peeking notes: at most five, each turned and shifted a little.
inline constexpr std::size_t folderPeekingNotes = 5;

std::string folderShadowKey(int subfolders, double shadowScale);
// `hasPicture` answers, for a note's file cover key, whether its picture is here; asking it
// starts the fetch, and the store tells the card when it arrives.
std::string folderBodyKey(const FolderCardModel& model, double labelScale, bool menuRoom, bool phone,
                          bool chrome, const std::function<bool(const std::string&)>& hasPicture);

} // namespace quorin
