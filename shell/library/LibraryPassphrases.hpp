#pragma once
// The passphrase of the open library: unlocking it, protecting a plain library or giving a
// protected one a new passphrase, removing the protection, and changing the passphrase after
// checking the old one. The files are rewritten by the encryption job this starts. Runs on the
// library queue only.
#include "shell/library/LibraryChoice.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryFileOps.hpp"
#include "shell/library/LibraryJobs.hpp"
#include "shell/library/LibraryKeyring.hpp"
#include "shell/library/OpenLibrary.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quorin {

class LibraryPassphrases {
  public:
    static constexpr std::int64_t defaultIterations = 600'000;

    // iterations: the PBKDF2 iterations of every key header made here; the owner's, read at each use.
    LibraryPassphrases(const LibraryEnvironment& env, LibraryChoice& choice, LibraryKeyring& keys,
                       OpenLibrary& library, LibraryFileOps& files, LibraryJobs& jobs,
                       const std::int64_t& iterations);

    // True when the library is usable now (also when it is not protected); false for a
    // passphrase that does not unwrap its key.
    bool unlock(const std::string& passphrase);
    // With a passphrase: protects a plain library or re-wraps the key of an unlocked one.
    // Without: removes the protection.
    void setPassphrase(const std::optional<std::string>& passphrase);
    // False when the library is not protected or the old passphrase does not unwrap its key.
    bool changePassphrase(const std::string& oldPassphrase, const std::string& newPassphrase);

  private:
    LibraryCrypto::Header rewrapKey(ByteView key, const std::string& passphrase) const;
    void setEncryption(const json::Json& value);

    // Read by the queue checks, which release builds leave out.
    [[maybe_unused]] const LibraryEnvironment& env;
    LibraryChoice& choice;
    LibraryKeyring& keys;
    OpenLibrary& library;
    LibraryFileOps& files;
    LibraryJobs& jobs;
    const std::int64_t& iterations;
    Log log{"com.quorin.library", "service"};
};

} // namespace quorin
