/*
 * Rewrites a library's files into encrypted or plain form and clears the recorded job once a pass
 * leaves nothing unfinished. resumeEncryptionJob decides whether a recorded job can go on and
 * hands it to runEncryptionJob. The stored choice is saved after the files and the manifest, so a
 * run that fails earlier leaves the job on record.
 */
#include "shell/library/LibraryJobs.hpp"

#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryRewrite.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;

constexpr int passes = 3;

std::optional<LibraryRewrite::Direction> directionOf(const std::string& job) {
    if (job == "encrypt") return LibraryRewrite::Direction::encrypt;
    if (job == "decrypt") return LibraryRewrite::Direction::decrypt;
    return std::nullopt;
}

} // namespace

// Resumable: the recorded job and the files themselves are its whole state, so a run
// cut short anywhere (a crash included) is finished by the next one.
void LibraryJobs::runEncryptionJob() {
    assert(env.queue.isCurrent());
    const auto& stored = choice.stored();
    const auto& base = library.base();
    if (!base || !stored || !stored->encryptionJob) return;
    auto key = library.rememberedKey();
    if (!key) throw LibraryError(Code::locked, std::string(texts::libraryLocked));
    const auto job = *stored->encryptionJob;
    EncryptedFS enc(base, *key);
    LibraryRewrite rewrite(*base, enc, directionOf(job));
    for (int pass = 1;; ++pass) {
        auto unfinished = rewrite.pass();
        if (unfinished == 0) break;
        // A third pass with files left over gives up by throwing, which skips everything below and
        // keeps the job recorded.
        if (pass == passes)
            throw LibraryError(Code::notDownloaded,
                               std::to_string(unfinished) + std::string(texts::notRewrittenYet));
    }

    if (job == "decrypt") {
        // The header goes only after the files are rewritten, and the key after the header:
        // dropped sooner, a run cut short would leave encrypted files without the means to open
        // them.
        if (auto id = library.libraryId(); !id.empty()) {
            files.updateManifest([](json::Json manifest) {
                manifest["encryption"] = nullptr;
                return manifest;
            });
            keys.forgetKey(id);
        }
    }
    auto next = *stored;
    next.encryptionJob.reset();
    choice.saveStored(std::move(next));
    if (library.manifest()) library.adoptManifest(*library.manifest(), library.manifestEtag());
}

void LibraryJobs::resumeEncryptionJob() {
    const auto& stored = choice.stored();
    if (!stored || !stored->encryptionJob || !library.base() || !library.manifest()) return;
    if (*stored->encryptionJob == "encrypt" && !library.header()) {
        // The header was never written: there is nothing to encrypt for.
        auto next = *stored;
        next.encryptionJob.reset();
        choice.saveStored(std::move(next));
        return;
    }
    // With no key at hand the job stays recorded and waits for a later call.
    if (library.rememberedKey()) runEncryptionJob();
}

} // namespace quorin
