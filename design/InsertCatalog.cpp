// The sections and scan tiles, transcribed verbatim: labels, keywords and service names are
// the catalog's own text.
#include "design/InsertCatalog.hpp"

#include <algorithm>

namespace quorin::InsertCatalog {

namespace {

// Apart from "text", which appears here alone, each row is repeated with the same values in a
// later section: "to-do" under Lists and tasks, "image" under Media, and "page", "card" and
// "table" under Data and more. The copies are separate literals, so an edit to one must be made to
// the other as well, and the first value of a row doesn't single out one row across the catalog.
constexpr InsertTileSpec suggestedTiles[] = {
    {"text", "Text", std::nullopt, "text", std::nullopt, "Text paragraph plain"},
    {"page", "Page", std::nullopt, "page", std::nullopt, "Page nested subpage child link"},
    {"card", "Card", std::nullopt, "card", std::nullopt, "Card page nested subpage child"},
    {"to-do", "To-do", std::nullopt, "todo", "moss", "To-do todo task checkbox checklist"},
    {"table", "Database", std::nullopt, "table", "moss",
     "Database collection database table rows records properties"},
    {"image", "Image", std::nullopt, "image", "ember", "Image picture photo upload"},
};

// The keyword string opens with the label itself and then adds other words, as "Heading 1" is
// followed by "title h1". A renamed label therefore needs its keywords changed too.
constexpr InsertTileSpec textTiles[] = {
    {"heading-1", "Heading 1", std::nullopt, "h1", std::nullopt, "Heading 1 title h1"},
    {"heading-2", "Heading 2", std::nullopt, "h2", std::nullopt, "Heading 2 subtitle h2"},
    {"heading-3", "Heading 3", std::nullopt, "h3", std::nullopt, "Heading 3 h3"},
    {"quote", "Quote", std::nullopt, "quote", std::nullopt, "Quote blockquote citation"},
    {"callout", "Callout", std::nullopt, "callout", "marigold", "Callout note tip info warning"},
};

constexpr InsertTileSpec listsAndTasksTiles[] = {
    {"bulleted-list", "Bulleted list", std::nullopt, "bulleted", std::nullopt,
     "Bulleted list bullets unordered"},
    {"numbered-list", "Numbered list", std::nullopt, "numbered", std::nullopt,
     "Numbered list numbers ordered"},
    {"to-do", "To-do", std::nullopt, "todo", "moss", "To-do todo task checkbox checklist"},
    {"toggle", "Toggle", std::nullopt, "toggle", std::nullopt, "Toggle collapse disclosure details"},
    {"tabs", "Tabs", std::nullopt, "tabs", std::nullopt, "Tabs tabs tabbed sections panes switch"},
};

// The column count is written into each string of a row, as a digit and, in the keywords, also as
// a word: "2-columns", "2 columns", "columns2" and "two". A row copied for another count has to
// change them all.
constexpr InsertTileSpec layoutTiles[] = {
    {"2-columns", "2 columns", std::nullopt, "columns2", std::nullopt,
     "2 columns columns side by side layout two split"},
    {"3-columns", "3 columns", std::nullopt, "columns3", std::nullopt,
     "3 columns columns side by side layout three split"},
    {"4-columns", "4 columns", std::nullopt, "columns4", std::nullopt,
     "4 columns columns side by side layout four split"},
};

// Keywords may be shared between tiles: "whimsical" and "miro" belong to both Flowchart and Mind
// map, and "diagram" to both Flowchart and Mermaid diagram. One keyword can therefore match
// several tiles.
constexpr InsertTileSpec visualsTiles[] = {
    {"flowchart", "Flowchart", std::nullopt, "flowchart", "plum",
     "Flowchart flowchart diagram process flow chart shapes boxes arrows whimsical miro"},
    {"mind-map", "Mind map", std::nullopt, "mindmap", "plum",
     "Mind map mindmap ideas brainstorm branches tree outline whimsical miro"},
    {"chart", "Chart", std::nullopt, "chart", "marigold",
     "Chart graph bar line pie donut area scatter bubble org venn data numbers"},
    {"sticky-notes", "Sticky notes", std::nullopt, "stickies", "marigold",
     "Sticky notes stickies post-it board brainstorm workshop retro votes"},
    {"wireframe", "Wireframe", std::nullopt, "wireframe", "plum",
     "Wireframe mockup screen ui ux layout prototype app website sketch"},
    {"whiteboard", "Whiteboard", std::nullopt, "whiteboard", "plum",
     "Whiteboard drawing sketch draw pen canvas"},
    {"mermaid-diagram", "Mermaid diagram", std::nullopt, "mermaid", "plum",
     "Mermaid diagram mermaid diagram flowchart chart graph"},
};

// "picture" and "photo" are keywords of both image tiles, while "upload" belongs to Image and File
// attachment but not to the Unsplash tile.
constexpr InsertTileSpec mediaTiles[] = {
    {"image", "Image", std::nullopt, "image", "ember", "Image picture photo upload"},
    {"image-from-unsplash", "Image from Unsplash", std::nullopt, "unsplash", "ember",
     "Image from Unsplash picture photo stock unsplash search"},
    {"file-attachment", "File attachment", std::nullopt, "file", "ember",
     "File attachment file attachment upload pdf document"},
    {"audio-recording", "Audio recording", std::nullopt, "audio", "ember",
     "Audio recording audio record recording voice memo microphone mic sound"},
    {"bookmark", "Bookmark", std::nullopt, "bookmark", "coral", "Bookmark web link url"},
    {"embed", "Embed", std::nullopt, "embed", "coral",
     "Embed video youtube vimeo loom figma map google maps iframe"},
};

// The dividers are the only rows in the catalog with a third value. Their labels name just the
// strength, so "Light" alone doesn't say what it is, and the third value spells out "Divider,
// light". The dividers and the page break are also the only rows without a fourth value, so code
// that reads it must allow for none.
constexpr InsertTileSpec dataAndMoreTiles[] = {
    {"table", "Database", std::nullopt, "table", "moss",
     "Database collection database table rows records properties"},
    {"gallery", "Gallery", std::nullopt, "gallery", "moss", "Gallery collection database cards grid"},
    {"kanban", "Kanban", std::nullopt, "kanban", "moss", "Kanban collection database board columns"},
    {"calendar", "Calendar", std::nullopt, "monthGrid", "moss",
     "Calendar collection database calendar month dates"},
    {"page", "Page", std::nullopt, "page", std::nullopt, "Page nested subpage child link"},
    {"card", "Card", std::nullopt, "card", std::nullopt, "Card page nested subpage child"},
    {"synced-block", "Synced block", std::nullopt, "synced", std::nullopt,
     "Synced block synced sync shared reuse mirror same content several notes everywhere"},
    {"date", "Date", std::nullopt, "date", "marigold", "Date day calendar mention today"},
    {"code-block", "Code block", std::nullopt, "code", std::nullopt, "Code block code snippet programming"},
    {"tex-formula", "TeX formula", std::nullopt, "formula", std::nullopt,
     "TeX formula formula math latex tex equation katex"},
    {"divider-extra-light", "Extra light", "Divider, extra light", std::nullopt, std::nullopt,
     "Extra light line divider separator rule"},
    {"divider-light", "Light", "Divider, light", std::nullopt, std::nullopt,
     "Light line divider separator rule"},
    {"divider-regular", "Regular", "Divider, regular", std::nullopt, std::nullopt,
     "Regular line divider separator rule"},
    {"divider-strong", "Strong", "Divider, strong", std::nullopt, std::nullopt,
     "Strong line divider separator rule"},
    {"page-break", "Page break", std::nullopt, std::nullopt, std::nullopt, "page break print pdf separator"},
};

// Kept out of the section list, so these two are reached through scanTiles() alone. Both use
// "scan" as their fourth value; the keywords tell them apart, with "camera" in one and "photos" in
// the other.
constexpr InsertTileSpec scanTileList[] = {
    {"scan-document", "Scan document", std::nullopt, "scan", "ember",
     "Scan document scanner camera paper receipt ocr text"},
    {"scan-from-photos", "Scan from photos", std::nullopt, "scan", "ember",
     "Scan from photos scanner photos paper receipt ocr text"},
};

// The order here is the order of display. A new tile array stays out of the sheet until it gets an
// entry here, and it must be declared above this list.
constexpr InsertSectionSpec sectionList[] = {
    {"Suggested", suggestedTiles},
    {"Text", textTiles},
    {"Lists and tasks", listsAndTasksTiles},
    {"Layout", layoutTiles},
    {"Visuals", visualsTiles},
    {"Media", mediaTiles},
    {"Data and more", dataAndMoreTiles},
};

} // namespace

std::span<const InsertSectionSpec> sections() {
    // The list has static storage, so the span stays valid for the whole run and its length
    // follows the array.
    return sectionList;
}

std::span<const InsertTileSpec> scanTiles() {
    return scanTileList;
}

std::optional<std::span<const InsertArt>> picture(std::string_view key) {
    const auto all = pictures();
    // A binary search, which finds keys reliably only while pictures() stays sorted by the same
    // byte order this comparison uses. In that order capitals come before small letters, so
    // "monthGrid" sorts ahead of "monthgrid".
    const auto found =
        std::lower_bound(all.begin(), all.end(), key,
                         [](const PictureEntry& entry, std::string_view k) { return entry.key < k; });
    // The search stops at the first key not less than the one asked for, which may be a different
    // key or the end. The end is tested first because it can't be dereferenced.
    if (found == all.end() || found->key != key) return std::nullopt;
    return found->elements;
}

} // namespace quorin::InsertCatalog
