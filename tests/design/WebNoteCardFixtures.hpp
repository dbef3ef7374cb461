/*
 * Builds note card models for the card tests. One function makes a complete ordinary note, and the
 * other copies it eight times, changing only the fields that give each card its look. The golden
 * sheets draw the list in the order returned and pass a flag for the card whose id is "stack", so
 * reordering, renaming or restyling a note changes those pictures.
 */
#pragma once
// Notes in each of the eight card looks, with the covers and colours that reach every branch of
// the face: art, colour and gradient covers, the plain cover's spine, a note's own paper and ink.
#include "design/NoteCardModel.hpp"

#include <vector>

namespace quorin::facetest {

// The ordinary note that the looks and several single-card tests start from. A change here shows
// on every card that does not override the field.
inline NoteCardModel cardNote(std::string id) {
    NoteCardModel model;
    model.id = std::move(id);
    model.title = "Weekend at the lake house";
    model.preview = {
        CardPreviewLine::fromType("text", "Pack the tent, the stove and two warm blankets."),
        CardPreviewLine::fromType("todo", "Call the ranger about the fire ban", std::nullopt, false),
        CardPreviewLine::fromType("bulleted", "Bread, cheese, apples and coffee")};
    model.createdText = "Created Oct 12";
    model.timeText = "2h ago";
    model.showsFolder = true;
    model.folderName = "Trips";
    model.folderColorId = "green";
    return model;
}

inline std::vector<NoteCardModel> eightLooks() {
    std::vector<NoteCardModel> notes;
    NoteCardModel spiral = cardNote("spiral");
    spiral.cover = NoteCover::art("art-05");
    notes.push_back(spiral);
    NoteCardModel ribbon = cardNote("ribbon");
    ribbon.starred = true;
    // The folder is still shown but has no name, which is the case of a folder row with nothing to
    // call it.
    ribbon.showsFolder = true;
    ribbon.folderName.reset();
    notes.push_back(ribbon);
    NoteCardModel stack = cardNote("stack");
    // The id and the shape differ on purpose here: shape "pages" is what yields the "stack" shadow
    // kind.
    stack.shape = "pages";
    stack.cover = NoteCover::color({214, 120, 84, 1});
    notes.push_back(stack);
    NoteCardModel tabs = cardNote("tabs");
    tabs.shape = "tabs";
    tabs.paper = ColorPair{{252, 246, 228, 1}, {44, 40, 33, 1}};
    tabs.ink = ColorPair{{70, 52, 30, 1}, {236, 222, 196, 1}};
    // The second colour is what sets this cover apart from the single colour on the stack card.
    tabs.cover = NoteCover::color({96, 150, 120, 1}, RGBA{40, 80, 90, 1});
    notes.push_back(tabs);
    NoteCardModel pocket = cardNote("pocket");
    pocket.shape = "pocket";
    pocket.title = "A rather long title that the card has to clamp after its second line";
    pocket.cover = NoteCover::art("art-21");
    notes.push_back(pocket);
    NoteCardModel graph = cardNote("graph");
    graph.shape = "canvas";
    graph.showsFolder = false;
    notes.push_back(graph);
    NoteCardModel index = cardNote("index");
    index.shape = "list";
    index.cover = NoteCover::art("art-33");
    notes.push_back(index);
    NoteCardModel memo = cardNote("memo");
    // Title, preview and excerpt are all empty, so this card shows how the face copes with no text
    // of its own to set.
    memo.isTemplate = true;
    memo.title = "";
    memo.preview.clear();
    memo.excerpt = "";
    memo.cover = NoteCover::art("art-12");
    notes.push_back(memo);
    return notes;
}

} // namespace quorin::facetest
