#include "shell/library/LibraryService.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"
#include "shell/library/LibraryWatcher.hpp"

#include <cassert>

namespace quorin {

std::shared_ptr<LibraryService> LibraryService::make(Environment environment) {
    return std::make_shared<LibraryService>(Token{}, std::move(environment));
}

LibraryService::LibraryService(Token, Environment environment)
    : env(std::move(environment)), keychain(env.keychain, env.customDataFolder) {}

LibraryService::~LibraryService() {
    if (watcher_) watcher_->stop();
}

bool LibraryService::isOnQueue() const {
    return env.queue.isCurrent();
}

std::filesystem::path LibraryService::storedPath() const {
    return env.dataFolder / storedFileName;
}

void LibraryService::createDataFolder() const {
    try {
        files::createFolders(env.dataFolder);
    } catch (const std::exception&) {
        // Reading then finds nothing and writing fails, both of which count as no choice.
    }
}

std::string LibraryService::libraryId() const {
    if (!manifest_) return {};
    auto id = manifest_->find("libraryId");
    return id != manifest_->end() && id->is_string() ? id->get<std::string>() : std::string();
}

void LibraryService::start() {
    assert(isOnQueue());
    if (opened_) return;
    opened_ = true;
    stored_ = loadStored();
    if (!stored_) return;
    if (stored_->move) {
        try {
            runMove();
        } catch (...) {
            logEscaped(log, "the recorded move stays for the next start", std::current_exception());
        }
    }
    // A move that failed after opening the old place leaves base set without a manifest;
    // the library must still open so that a pending encryption job can resume.
    if (!base_ || !manifest_) openLibrary();
    try {
        resumeEncryptionJob();
    } catch (...) {
        logEscaped(log, "the encryption job stays recorded", std::current_exception());
    }
}

void LibraryService::closeLibrary() {
    if (watcher_) watcher_->stop();
    watcher_.reset();
    base_.reset();
    enc_.reset();
    manifest_.reset();
    manifestEtag_.reset();
    header_.reset();
}

void LibraryService::forgetLibrary() {
    assert(isOnQueue());
    std::optional<std::string> id;
    if (stored_) id = stored_->libraryId;
    closeLibrary();
    journalStore.reset();
    if (id) {
        std::error_code ignored;
        std::filesystem::remove(journalPath(env.dataFolder, *id), ignored);
        sessionKeys.erase(*id);
    }
    saveStored(std::nullopt);
}

std::optional<Stored> LibraryService::loadStored() const {
    createDataFolder();
    try {
        return storedFromBytes(files::readAll(storedPath()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void LibraryService::saveStored(std::optional<Stored> value) {
    stored_ = std::move(value);
    createDataFolder();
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

LibraryJournal& LibraryService::journal() {
    assert(isOnQueue());
    if (!stored_) throw LibraryError(LibraryError::Code::notSetUp, std::string(texts::notSetUp));
    auto url = journalPath(env.dataFolder, stored_->libraryId);
    if (journalStore && journalStore->url() == url) return *journalStore;
    Clock& clock = env.clock;
    journalStore = std::make_unique<LibraryJournal>(url, [&clock] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch())
            .count();
    });
    return *journalStore;
}

void LibraryService::keepKey(const std::string& libraryId, ByteView key) {
    if (keychain.keychainWriteString(keychainServices::libraryKey, libraryId, base64::encode(key))) {
        sessionKeys.erase(libraryId);
        return;
    }
    log.error({"the keychain refused the library key; it is kept until Quorin quits"});
    sessionKeys[libraryId] = Bytes(key.begin(), key.end());
}

void LibraryService::forgetKey(const std::string& libraryId) {
    keychain.keychainDelete(keychainServices::libraryKey, libraryId);
    sessionKeys.erase(libraryId);
}

std::optional<Bytes> LibraryService::rememberedKey() const {
    if (!header_) return std::nullopt;
    auto id = libraryId();
    if (id.empty()) return std::nullopt;
    std::vector<Bytes> candidates;
    if (auto data = keychain.keychainReadData(keychainServices::libraryKey, id)) {
        if (auto key = base64::decode(toString(*data)); key && key->size() == 32) candidates.push_back(*key);
    }
    if (auto kept = sessionKeys.find(id); kept != sessionKeys.end()) candidates.push_back(kept->second);
    for (auto& key : candidates) {
        if (LibraryCrypto::keyCheck(key) == header_->keyCheck) return std::move(key);
    }
    return std::nullopt;
}

} // namespace quorin
