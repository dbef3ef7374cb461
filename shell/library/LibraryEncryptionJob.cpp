#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryRewrite.hpp"
#include "shell/library/LibraryService.hpp"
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
void LibraryService::runEncryptionJob() {
    assert(isOnQueue());
    if (!base_ || !stored_ || !stored_->encryptionJob) return;
    auto key = rememberedKey();
    if (!key) throw LibraryError(Code::locked, std::string(texts::libraryLocked));
    const auto job = *stored_->encryptionJob;
    EncryptedFS enc(base_, *key);
    LibraryRewrite rewrite(*base_, enc, directionOf(job));
    for (int pass = 1;; ++pass) {
        auto unfinished = rewrite.pass();
        if (unfinished == 0) break;
        if (pass == passes)
            throw LibraryError(Code::notDownloaded,
                               std::to_string(unfinished) + std::string(texts::notRewrittenYet));
    }

    if (job == "decrypt") {
        if (auto id = libraryId(); !id.empty()) {
            updateManifest([](json::Json manifest) {
                manifest["encryption"] = nullptr;
                return manifest;
            });
            forgetKey(id);
        }
    }
    auto next = *stored_;
    next.encryptionJob.reset();
    saveStored(std::move(next));
    if (manifest_) adoptManifest(*manifest_, manifestEtag_);
}

} // namespace quorin
