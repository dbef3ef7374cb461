/*
 * Carries out passphrase requests by driving the parts it refers to: library supplies the
 * manifest, its header and the encrypted view, keys keeps the unwrapped library key, choice stores
 * the pending job, files updates the manifest and jobs runs the rewriting. A request is checked
 * before anything changes, and a key is kept before the manifest is adopted again, since adoption
 * is what can bring up the encrypted view. The state lives in those shared parts, so the calls
 * must stay on the environment's queue.
 */
#include "shell/library/LibraryPassphrases.hpp"

#include "platform/Unicode.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryTexts.hpp"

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

// Stricter than the check in unlock, which lets empty text through. A count of 1 or 1024 passes;
// 0, 1025 and text without a count do not.
bool isNewPassphrase(const std::string& passphrase) {
    auto count = characters(passphrase);
    return count && *count >= 1 && *count <= longestPassphrase;
}

} // namespace

// Holds references only, so the arguments must outlive this object. LibraryParts ensures this for
// its own parts by declaring them earlier, since members are destroyed in reverse order.
LibraryPassphrases::LibraryPassphrases(const LibraryEnvironment& env, LibraryChoice& choice,
                                       LibraryKeyring& keys, OpenLibrary& library, LibraryFileOps& files,
                                       LibraryJobs& jobs, const std::int64_t& iterations)
    : env(env), choice(choice), keys(keys), library(library), files(files), jobs(jobs),
      iterations(iterations) {}

// Salt and nonce are drawn anew on each call, so wrapping one key twice under one passphrase
// doesn't reuse them.
LibraryCrypto::Header LibraryPassphrases::rewrapKey(ByteView key, const std::string& passphrase) const {
    auto salt = LibraryCrypto::randomBytes(keySaltSize);
    auto nonce = LibraryCrypto::randomBytes(keyNonceSize);
    return LibraryCrypto::detail::makeHeaderWith(passphrase, iterations, key, salt, nonce).header;
}

// Replaces just this entry and hands back the rest of the manifest as it came. The value is
// captured by reference, so the function must not be kept beyond this call.
void LibraryPassphrases::setEncryption(const json::Json& value) {
    files.updateManifest([&value](json::Json manifest) {
        manifest["encryption"] = value;
        return manifest;
    });
}

bool LibraryPassphrases::unlock(const std::string& passphrase) {
    assert(env.queue.isCurrent());
    auto count = characters(passphrase);
    if (!count || *count > longestPassphrase)
        throw LibraryError(Code::invalidArgument, std::string(texts::passphraseIsText));
    // Opening is tried once when there is no manifest. If none appears, the stored choice tells
    // the two errors apart: without one the library is not set up, with one it is unreachable.
    if (!library.manifest()) {
        library.openLibrary();
        if (!library.manifest()) {
            if (!choice.stored()) throw LibraryError(Code::notSetUp, std::string(texts::notSetUp));
            throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
        }
    }
    const auto& header = library.header();
    if (!header) return true;
    std::optional<Bytes> key;
    try {
        key = LibraryCrypto::unwrapKey(*header, passphrase);
    } catch (const std::exception&) {
        // A header that can't be used is a passphrase that doesn't unlock.
    }
    if (!key) return false;
    keys.keepKey(library.libraryId(), *key);
    bool wasUnlocked = library.enc() != nullptr;
    library.adoptManifest(*library.manifest(), library.manifestEtag());
    // Unwrapping the key is not enough: without an encrypted view after adoption the library is
    // still unusable, so the answer is false.
    if (!library.enc()) return false;
    if (!wasUnlocked) library.startWatcher();
    try {
        jobs.resumeEncryptionJob();
    } catch (...) {
        logEscaped(log, "the encryption job stays recorded", std::current_exception());
    }
    return true;
}

void LibraryPassphrases::setPassphrase(const std::optional<std::string>& passphrase) {
    assert(env.queue.isCurrent());
    if (passphrase && !isNewPassphrase(*passphrase))
        throw LibraryError(Code::invalidArgument, std::string(texts::passphraseLength));
    library.requireFS();
    // Comes after requireFS, so an exception there leaves the watcher as it was.
    library.stopWatcher();

    std::exception_ptr pending;
    auto id = library.libraryId();
    if (!id.empty()) {
        try {
            // The passphrase and the header together choose the case: encrypt, re-wrap or decrypt.
            // With neither there is nothing to change.
            if (passphrase && !library.header()) {
                auto made = LibraryCrypto::makeHeader(*passphrase, iterations);
                // Kept before the manifest gets the new header; if keeping the key throws, the
                // manifest is still untouched.
                keys.keepKey(id, made.libraryKey);
                auto next = *choice.stored();
                next.encryptionJob = "encrypt";
                choice.saveStored(std::move(next));
                setEncryption(headerDictionary(made.header));
                jobs.runEncryptionJob();
            } else if (passphrase) {
                auto key = library.rememberedKey();
                if (!key) throw LibraryError(Code::locked, std::string(texts::libraryLocked));
                setEncryption(headerDictionary(rewrapKey(*key, *passphrase)));
            } else if (library.header()) {
                // This case doesn't edit the manifest itself: it records the job and leaves the
                // rest to the run.
                auto next = *choice.stored();
                next.encryptionJob = "decrypt";
                choice.saveStored(std::move(next));
                jobs.runEncryptionJob();
            }
        } catch (...) {
            pending = std::current_exception();
        }
    }
    if (library.base()) library.startWatcher();
    if (pending) std::rethrow_exception(pending);
}

bool LibraryPassphrases::changePassphrase(const std::string& oldPassphrase,
                                          const std::string& newPassphrase) {
    assert(env.queue.isCurrent());
    if (!isNewPassphrase(newPassphrase))
        throw LibraryError(Code::invalidArgument, std::string(texts::passphraseLength));
    auto id = library.libraryId();
    if (!library.manifest() || !library.header() || id.empty()) return false;
    std::optional<Bytes> key;
    try {
        key = LibraryCrypto::unwrapKey(*library.header(), oldPassphrase);
    } catch (const std::exception&) {
        // Not reported: the answer is false.
    }
    if (!key) return false;
    // No job is needed, because the library key stays the same and only its wrapping is replaced.
    setEncryption(headerDictionary(rewrapKey(*key, newPassphrase)));
    keys.keepKey(id, *key);
    library.adoptManifest(*library.manifest(), library.manifestEtag());
    return true;
}

} // namespace quorin
