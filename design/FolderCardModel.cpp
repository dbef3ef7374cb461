/*
 * Assembles the data of a folder card, words its count line and spoken description, and hashes it.
 * The constructor settles the edited text once, so the other methods only read fields. Each text
 * has a form without arguments that passes the current locale to the form that builds the string.
 * The hash takes in the same fields that the defaulted equality compares, so a new field has to be
 * fed here as well.
 */
#include "design/FolderCardModel.hpp"

#include "design/ValueHash.hpp"
#include "platform/LocaleText.hpp"

namespace quorin {
namespace {

// The presence flag goes in first, so an absent text and a present but empty one feed different
// sequences.
void feedOptional(HashFeed& feed, const std::optional<std::string>& text) {
    feed.add(text.has_value());
    if (text) feed.add(std::string_view(*text));
}

} // namespace

// The fallback reads this->ageText because the parameter of that name has already been moved from.
// This works only while ageText is declared before editedText in the class, since members
// initialise in declaration order.
FolderCardModel::FolderCardModel(std::string id, std::string name, std::optional<std::string> colorId,
                                 int count, std::string ageText, std::vector<Note> notes,
                                 std::optional<std::string> parentName, int subfolders,
                                 std::vector<std::optional<std::string>> subfolderColorIds,
                                 std::optional<std::string> editedText)
    : id(std::move(id)), name(std::move(name)), colorId(std::move(colorId)), count(count),
      ageText(std::move(ageText)), notes(std::move(notes)), parentName(std::move(parentName)),
      subfolders(subfolders), subfolderColorIds(std::move(subfolderColorIds)),
      editedText(editedText ? std::move(*editedText) : this->ageText) {}

// Two notes with the same title get the same card id. The star and folder fields are fixed,
// whatever the note was.
NoteCardModel FolderCardModel::Note::card() const {
    return NoteCardModel{.id = title,
                         .title = title,
                         .excerpt = excerpt,
                         .preview = preview,
                         .cover = cover,
                         .fontType = fontType,
                         .createdText = createdText,
                         .timeText = timeText,
                         .starred = false,
                         .folderName = std::nullopt,
                         .folderColorId = std::nullopt,
                         .showsFolder = false,
                         .paper = std::nullopt,
                         .ink = std::nullopt,
                         .shape = shape,
                         .isTemplate = isTemplate};
}

std::string FolderCardModel::countText() const {
    return countText(locale::current());
}

// A part below 1 is left out along with the separator: 1 subfolder and 0 notes give "1 folder",
// and only when both are below 1 does the fallback text appear.
std::string FolderCardModel::countText(const std::string& locale) const {
    std::string out;
    if (subfolders >= 1)
        out = locale::groupedInteger(subfolders, locale) + (subfolders == 1 ? " folder" : " folders");
    if (count >= 1) {
        if (!out.empty()) out += " \u00b7 ";
        out += locale::groupedInteger(count, locale) + (count == 1 ? " note" : " notes");
    }
    return out.empty() ? "No notes yet" : out;
}

std::string FolderCardModel::accessibilityText() const {
    return accessibilityText(locale::current());
}

// Unlike the count line, this speaks a zero, as "0 notes", and leaves subfolders out. The age
// comes from ageText, not editedText.
std::string FolderCardModel::accessibilityText(const std::string& locale) const {
    std::string out = name;
    if (parentName) out += ", in " + *parentName;
    out += ", ";
    out += count == 1 ? "1 note" : locale::groupedInteger(count, locale) + " notes";
    return out + ", updated " + ageText;
}

std::size_t hashValue(const FolderCardModel& model) {
    HashFeed feed;
    feed.add(std::string_view(model.id)).add(std::string_view(model.name));
    feedOptional(feed, model.colorId);
    // List sizes are fed before their elements, which keeps the boundary between one list and the
    // next field distinct.
    feed.add(model.count).add(std::string_view(model.ageText)).add(model.notes.size());
    for (const auto& note : model.notes) {
        feed.add(std::string_view(note.title)).add(std::string_view(note.excerpt)).add(hashValue(note.cover));
        feed.add(std::string_view(note.createdText)).add(note.preview.size());
        for (const auto& line : note.preview)
            feed.add(hashValue(line));
        feed.add(NoteFontTypes::rawValue(note.fontType)).add(std::string_view(note.timeText));
        feedOptional(feed, note.shape);
        feed.add(note.isTemplate);
    }
    feedOptional(feed, model.parentName);
    feed.add(model.subfolders).add(model.subfolderColorIds.size());
    for (const auto& color : model.subfolderColorIds)
        feedOptional(feed, color);
    return feed.add(std::string_view(model.editedText)).value();
}

} // namespace quorin
