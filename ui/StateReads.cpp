/*
 * Notes which views read whose state during a pass, and turns the owners that changed into the
 * readers to rebuild.
 */
#include "ui/StateReads.hpp"

#include <utility>

namespace quorin::ui {

StateReads::Reader::Reader(StateReads* reads, std::string reader) : reads(reads), reader(std::move(reader)) {
    // Points at the member, as the parameter of the same name has been moved from.
    if (reads) reads->readers.push_back(&this->reader);
}

StateReads::Reader::~Reader() {
    // Readers must end in the reverse order of their start, as scoped objects do.
    if (reads) reads->readers.pop_back();
}

void StateReads::noteRead(const std::string& owner) {
    if (!passing) return;
    // The innermost reader alone is noted.
    readersOf[owner].insert(readers.empty() ? wholeTree : *readers.back());
}

StateReads::Changes StateReads::take() {
    Changes changes{std::exchange(whole, false), {}};
    // Empties the set while reading it; an owner nobody read adds nothing.
    for (const std::string& owner : std::exchange(changed, {})) {
        const auto found = readersOf.find(owner);
        if (found == readersOf.end()) continue;
        for (const std::string& reader : found->second) {
            if (reader == wholeTree) changes.whole = true;
            changes.readers.insert(reader);
        }
    }
    return changes;
}

void StateReads::keepOnly(const std::function<bool(const std::string&)>& exists) {
    std::erase_if(readersOf, [&](const auto& entry) { return !exists(entry.first); });
    for (auto& [owner, readerPaths] : readersOf)
        std::erase_if(readerPaths,
                      [&](const std::string& reader) { return reader != wholeTree && !exists(reader); });
}

} // namespace quorin::ui
