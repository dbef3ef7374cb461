/*
 * Unlocks a protected library and adds, replaces or removes its passphrase. The passphrase only
 * wraps the library key, and the manifest carries the wrapped key in its header, so replacing a
 * passphrase needs a new header, while adding or removing one also records a job in stored_ and
 * runs it. Both unlock and changePassphrase keep the unwrapped key first and then adopt the
 * manifest again. The methods share header_, manifest_, stored_ and watcher_ with no lock, so they
 * must run on the library queue.
 */
#include "platform/Unicode.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryTexts.hpp"
#include "shell/library/LibraryWatcher.hpp"

#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;

constexpr std::size_t longestPassphrase = 1024;
constexpr std::size_t keySaltSize = 16;
constexpr std::size_t keyNonceSize = 12;

// Characters as a person counts them; text that is not UTF-8 has none that count.
std::optional<std::size_t> characters(const std::string& passphrase) {
    return unicode::graphemeCount(passphrase);
}

// The limits count graphemes, not bytes, so an accented letter counts once; empty text and invalid
// UTF-8 are refused.
bool isNewPassphrase(const std::string& passphrase) {
    auto count = characters(passphrase);
    return count && *count >= 1 && *count <= longestPassphrase;
}

} // namespace

// Wraps the same library key under another passphrase with a fresh salt and nonce, so the key that
// seals the files does not change.
LibraryCrypto::Header LibraryService::rewrapKey(ByteView key, const std::string& passphrase) const {
    auto salt = LibraryCrypto::randomBytes(keySaltSize);
    auto nonce = LibraryCrypto::randomBytes(keyNonceSize);
    return LibraryCrypto::detail::makeHeaderWith(passphrase, iterations, key, salt, nonce).header;
}

void LibraryService::setEncryption(const json::Json& value) {
    updateManifest([&value](json::Json manifest) {
        manifest["encryption"] = value;
        return manifest;
    });
}

bool LibraryService::unlock(const std::string& passphrase) {
    assert(isOnQueue());
    auto count = characters(passphrase);
    // Empty text passes here though isNewPassphrase refuses it: the lower limit applies only to a
    // passphrase being set.
    if (!count || *count > longestPassphrase)
        throw LibraryError(Code::invalidArgument, std::string(texts::passphraseIsText));
    if (!manifest_) {
        openLibrary();
        if (!manifest_) {
            if (!stored_) throw LibraryError(Code::notSetUp, std::string(texts::notSetUp));
            throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
        }
    }
    if (!header_) return true;
    std::optional<Bytes> key;
    try {
        key = LibraryCrypto::unwrapKey(*header_, passphrase);
    } catch (const std::exception&) {
        // A header that can't be used is a passphrase that doesn't unlock.
    }
    if (!key) return false;
    keepKey(libraryId(), *key);
    // Taken before adoption, which may create enc_, so that the watcher is started only on the
    // step from locked to unlocked.
    bool wasUnlocked = enc_ != nullptr;
    adoptManifest(*manifest_, manifestEtag_);
    if (!enc_) return false;
    if (!wasUnlocked) startWatcher();
    // The library is already usable here, so a job that can't resume is logged and the answer
    // stays true.
    try {
        resumeEncryptionJob();
    } catch (...) {
        logEscaped(log, "the encryption job stays recorded", std::current_exception());
    }
    return true;
}

void LibraryService::setPassphrase(const std::optional<std::string>& passphrase) {
    assert(isOnQueue());
    if (passphrase && !isNewPassphrase(*passphrase))
        throw LibraryError(Code::invalidArgument, std::string(texts::passphraseLength));
    requireFS();
    if (watcher_) watcher_->stop();
    watcher_.reset();

    // A failure is held until the watcher stopped above has been started again, and only then
    // reaches the caller.
    std::exception_ptr pending;
    auto id = libraryId();
    if (!id.empty()) {
        try {
            if (passphrase && !header_) {
                auto made = LibraryCrypto::makeHeader(*passphrase, iterations);
                keepKey(id, made.libraryKey);
                // The job is saved before the header goes into the manifest, so a stop between the
                // two leaves the job recorded.
                auto next = *stored_;
                next.encryptionJob = "encrypt";
                saveStored(std::move(next));
                setEncryption(headerDictionary(made.header));
                runEncryptionJob();
            } else if (passphrase) {
                // The old passphrase isn't asked for: a remembered key is enough, and without one
                // the request fails as locked.
                auto key = rememberedKey();
                if (!key) throw LibraryError(Code::locked, std::string(texts::libraryLocked));
                setEncryption(headerDictionary(rewrapKey(*key, *passphrase)));
            } else if (header_) {
                auto next = *stored_;
                next.encryptionJob = "decrypt";
                saveStored(std::move(next));
                runEncryptionJob();
            }
        } catch (...) {
            pending = std::current_exception();
        }
    }
    if (base_) startWatcher();
    if (pending) std::rethrow_exception(pending);
}

bool LibraryService::changePassphrase(const std::string& oldPassphrase, const std::string& newPassphrase) {
    assert(isOnQueue());
    if (!isNewPassphrase(newPassphrase))
        throw LibraryError(Code::invalidArgument, std::string(texts::passphraseLength));
    auto id = libraryId();
    if (!manifest_ || !header_ || id.empty()) return false;
    std::optional<Bytes> key;
    try {
        key = LibraryCrypto::unwrapKey(*header_, oldPassphrase);
    } catch (const std::exception&) {
        // Not reported: the answer is false.
    }
    if (!key) return false;
    setEncryption(headerDictionary(rewrapKey(*key, newPassphrase)));
    keepKey(id, *key);
    adoptManifest(*manifest_, manifestEtag_);
    return true;
}

} // namespace quorin
