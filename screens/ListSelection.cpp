#include "screens/ListSelection.hpp"

#include "platform/LocaleText.hpp"

namespace quorin {

std::string countPhrase(std::int64_t count, const std::string& singular, const std::string& plural) {
    if (count == 1) return "1 " + singular;
    return locale::groupedInteger(count, locale::current()) + " " + plural;
}

std::string notesPhrase(std::int64_t count) {
    return countPhrase(count, "note", "notes");
}

std::string countedNotes(std::int64_t count, const std::string& one, const std::string& before,
                         const std::string& after) {
    return count == 1 ? one : before + notesPhrase(count) + after;
}

std::string ListSelection::noun(std::int64_t notes, std::int64_t folders) {
    if (folders == 0) return notesPhrase(notes);
    const auto folderPhrase = countPhrase(folders, "folder", "folders");
    if (notes == 0) return folderPhrase;
    return folderPhrase + " and " + notesPhrase(notes);
}

} // namespace quorin
