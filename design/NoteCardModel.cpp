/*
 * Turns a note's data into what its card shows and speaks. parts formats the preview lines and
 * puts separators between them; previewText joins the result or falls back to the excerpt, and
 * accessibilityText takes its first non-empty line for the spoken description. The name tables
 * convert enum values to strings and back by position, and the hash functions feed the standard
 * hash specialisations.
 */
#include "design/NoteCardModel.hpp"

#include "design/ValueHash.hpp"

#include <glib.h>

#include <array>

namespace quorin {
namespace {

using Kind = CardPreviewLine::Kind;

// Indexed by the enum's value in both directions, so the order must match Kind exactly; a new kind
// needs its name at the same position.
constexpr std::array<std::string_view, 9> kindNames{"paragraph", "heading", "bulleted", "numbered", "todo",
                                                    "quote",     "code",    "table",    "other"};
// Bound to the order of NoteCardLook in the same way.
constexpr std::array<std::string_view, 8> lookNames{"spiral", "ribbon", "stack", "tabs",
                                                    "pocket", "graph",  "index", "memo"};

bool isListKind(Kind kind) {
    return kind == Kind::bulleted || kind == Kind::numbered || kind == Kind::todo;
}

// U+0085, the next-line control, is not a space to GLib and is added by hand.
bool isBlank(gunichar c) {
    return g_unichar_isspace(c) || c == 0x85;
}

// White space and line breaks of any script off both ends.
std::string_view trimmed(std::string_view text) {
    // The GLib functions below require valid UTF-8, so invalid text, or text with a NUL byte,
    // comes back untrimmed. The result is a view into the argument and must not outlive it.
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return text;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && isBlank(g_utf8_get_char(begin)))
        begin = g_utf8_next_char(begin);
    while (end > begin) {
        const char* last = g_utf8_find_prev_char(begin, end);
        if (!last || !isBlank(g_utf8_get_char(last))) break;
        end = last;
    }
    return {begin, std::size_t(end - begin)};
}

// Empty cells and rows without text vanish, along with their separators: the rows {a, "", b},
// {""}, {c} give "a  b", a line break and "c".
std::string tableText(const std::optional<std::vector<std::vector<std::string>>>& rows) {
    std::string out;
    if (!rows) return out;
    for (const auto& row : *rows) {
        std::string line;
        for (const auto& cell : row) {
            if (cell.empty()) continue;
            if (!line.empty()) line += "  ";
            line += cell;
        }
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

} // namespace

CardPreviewLine CardPreviewLine::fromType(std::string_view type, std::string text, std::optional<int> level,
                                          std::optional<bool> checked,
                                          std::optional<std::vector<std::vector<std::string>>> rows) {
    Kind kind = Kind::other;
    // Exact names go first, then the prefix, so that "heading2" is still a heading although it is
    // not in the table.
    if (const auto exact = kindFromRawValue(type))
        kind = *exact;
    else if (type.starts_with("heading"))
        kind = Kind::heading;
    else if (type == "text")
        kind = Kind::paragraph;
    return {kind, std::move(text), level, checked, std::move(rows)};
}

std::string_view CardPreviewLine::rawValue(Kind kind) {
    return kindNames[std::size_t(kind)];
}

std::optional<Kind> CardPreviewLine::kindFromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < kindNames.size(); ++i)
        if (kindNames[i] == raw) return Kind(i);
    return std::nullopt;
}

std::size_t hashValue(const CardPreviewLine& line) {
    HashFeed feed;
    feed.add(CardPreviewLine::rawValue(line.kind)).add(std::string_view(line.text));
    // The presence flag keeps an absent level apart from a level of 0; `checked` and `rows` are
    // treated likewise.
    feed.add(line.level.has_value()).add(line.level.value_or(0));
    feed.add(line.checked.has_value()).add(line.checked.value_or(false));
    feed.add(line.rows.has_value());
    if (line.rows)
        for (const auto& row : *line.rows) {
            // The row's length marks where it ends, so one row {a, b} and two rows {a}, {b} feed
            // different sequences.
            feed.add(row.size());
            for (const auto& cell : row)
                feed.add(std::string_view(cell));
        }
    return feed.value();
}

std::string_view NoteCardLooks::rawValue(NoteCardLook look) {
    return lookNames[std::size_t(look)];
}

std::optional<NoteCardLook> NoteCardLooks::fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < lookNames.size(); ++i)
        if (lookNames[i] == raw) return NoteCardLook(i);
    return std::nullopt;
}

NoteCardLook NoteCardModel::look() const {
    // The star outranks shape and template: a starred "list" note is a ribbon. An unknown shape
    // falls through to the template test.
    if (starred) return NoteCardLook::ribbon;
    if (shape) {
        if (*shape == "pages") return NoteCardLook::stack;
        if (*shape == "tabs") return NoteCardLook::tabs;
        if (*shape == "pocket") return NoteCardLook::pocket;
        if (*shape == "canvas") return NoteCardLook::graph;
        if (*shape == "list") return NoteCardLook::index;
    }
    if (isTemplate) return NoteCardLook::memo;
    return NoteCardLook::spiral;
}

// Joins the phrases with commas, for example "Plan, in Work, edited 2h ago, Buy milk, bookmarked"
// for a timeText of "Edited 2h ago".
std::string NoteCardModel::accessibilityText() const {
    std::vector<std::string> phrases;
    phrases.push_back(title.empty() ? "Untitled" : title);
    if (showsFolder) phrases.push_back(folderName ? "in " + *folderName : "Draft");
    if (timeText.starts_with("Edited ") || timeText.starts_with("Deleted "))
        // Both prefixes begin with an ASCII capital.
        phrases.push_back(char(timeText[0] - 'A' + 'a') + timeText.substr(1));
    else
        phrases.push_back("edited " + timeText);
    const std::string preview = NoteCardView::previewText(this->preview, excerpt);
    std::size_t at = 0;
    // Finds the first non-empty line and stops. An empty preview passes once with end = 0, moves
    // `at` to 1 and leaves without a phrase.
    while (at <= preview.size()) {
        const auto end = std::min(preview.find('\n', at), preview.size());
        if (end > at) {
            phrases.push_back(preview.substr(at, end - at));
            break;
        }
        at = end + 1;
    }
    if (starred) phrases.push_back("bookmarked");
    std::string out;
    for (const auto& phrase : phrases) {
        if (!out.empty()) out += ", ";
        out += phrase;
    }
    return out;
}

std::size_t hashValue(const NoteCardModel& model) {
    return HashFeed().add(std::string_view(model.id)).value();
}

// Numbers are counted here, not taken from the lines, and restart after another kind: numbered,
// numbered, paragraph, numbered gives 1, 2, text, 1.
std::vector<NoteCardView::Part> NoteCardView::parts(const std::vector<CardPreviewLine>& lines) {
    std::vector<Part> out;
    std::optional<Kind> previous;
    int number = 0;
    for (const CardPreviewLine& line : lines) {
        std::string display;
        switch (line.kind) {
        case Kind::bulleted:
            display = "\u2022 " + line.text;
            number = 0;
            break;
        case Kind::numbered:
            ++number;
            display = std::to_string(number) + ". " + line.text;
            break;
        case Kind::todo:
            display = (line.checked.value_or(false) ? "\u2611 " : "\u2610 ") + line.text;
            number = 0;
            break;
        case Kind::table:
            display = tableText(line.rows);
            number = 0;
            break;
        default:
            display = line.text;
            number = 0;
            break;
        }
        const std::string_view kept = trimmed(display);
        // A blank line adds neither text nor separator and leaves `previous` alone, but its kind
        // has already reset the numbering.
        if (kept.empty()) continue;
        // The separator goes in ahead of a kept line and never before the first, so the output
        // neither starts nor ends with one. Two list items are one break apart, even of different
        // list kinds; other neighbours get a blank line.
        if (previous) {
            const bool tight = isListKind(*previous) && isListKind(line.kind);
            out.push_back({tight ? "\n" : "\n\n", Kind::other});
        }
        // Copies the text, because `kept` points into `display`, which ends with this pass.
        out.push_back({std::string(kept), line.kind});
        previous = line.kind;
    }
    return out;
}

std::string NoteCardView::previewText(const std::vector<CardPreviewLine>& lines, const std::string& excerpt) {
    std::string joined;
    for (const Part& part : parts(lines))
        joined += part.text;
    return joined.empty() ? excerpt : joined;
}

} // namespace quorin
