/*
 * Holds the choice in memory beside its file and hands out the journal that goes with it.
 * restoreStored copies disk to memory; saveStored sets memory first and then the file, so the two
 * differ when a write fails. The journal is made on first use and depends on the stored library
 * id.
 */
#include "shell/library/LibraryChoice.hpp"

#include "platform/Files.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <cassert>

namespace quorin {

LibraryChoice::LibraryChoice(const LibraryEnvironment& env) : env(env) {}

std::filesystem::path LibraryChoice::storedPath() const {
    return env.dataFolder / storedFileName;
}

void LibraryChoice::createDataFolder() const {
    try {
        files::createFolders(env.dataFolder);
    } catch (const std::exception&) {
        // Reading then finds nothing and writing fails, both of which count as no choice.
    }
}

std::optional<Stored> LibraryChoice::loadStored() const {
    createDataFolder();
    try {
        return storedFromBytes(files::readAll(storedPath()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void LibraryChoice::restoreStored() {
    stored_ = loadStored();
}

void LibraryChoice::saveStored(std::optional<Stored> value) {
    stored_ = std::move(value);
    createDataFolder();
    // Stays empty without a choice or when serialising throws; empty text means that the file is
    // removed.
    std::string text;
    if (stored_) {
        try {
            text = toJSON(*stored_).dump();
        } catch (const json::Json::exception&) {
            text.clear();
        }
    }
    try {
        if (!text.empty())
            files::writeAtomic(storedPath(), asBytes(text));
        else
            std::filesystem::remove(storedPath());
    } catch (const std::exception& error) {
        log.error({"library.json could not be changed: ", Log::Private(error.what())});
    }
}

std::optional<std::string> LibraryChoice::forget() {
    std::optional<std::string> id;
    // Copied out now, because the journal's path needs the id and saveStored clears the choice
    // that holds it.
    if (stored_) id = stored_->libraryId;
    journalStore.reset();
    if (id) {
        std::error_code ignored;
        std::filesystem::remove(journalPath(env.dataFolder, *id), ignored);
    }
    saveStored(std::nullopt);
    return id;
}

LibraryJournal& LibraryChoice::journal() {
    assert(env.queue.isCurrent());
    if (!stored_) throw LibraryError(LibraryError::Code::notSetUp, std::string(texts::notSetUp));
    auto url = journalPath(env.dataFolder, stored_->libraryId);
    // The path follows the library id, so a changed choice replaces the journal, and references
    // from earlier calls then dangle.
    if (journalStore && journalStore->url() == url) return *journalStore;
    // The callback holds the clock itself, not this object, so the clock must outlive the journal.
    Clock& clock = env.clock;
    journalStore = std::make_unique<LibraryJournal>(url, [&clock] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch())
            .count();
    });
    return *journalStore;
}

void LibraryChoice::dropJournal() {
    journalStore.reset();
}

} // namespace quorin
