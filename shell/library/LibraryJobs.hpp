#pragma once
// The library's long jobs: moving it to another place, and rewriting its files when it gains or
// loses its passphrase. Both are recorded in the stored choice before they start, so a run cut
// short anywhere (a crash included) is finished by a later one. Runs on the library queue only,
// and holds it for the whole job.
#include "shell/library/LibraryChoice.hpp"
#include "shell/library/LibraryDescription.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryFileOps.hpp"
#include "shell/library/LibraryKeyring.hpp"
#include "shell/library/OpenLibrary.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace quorin {

class LibraryJobs {
  public:
    LibraryJobs(const LibraryEnvironment& env, LibraryChoice& choice, LibraryKeyring& keys,
                OpenLibrary& library, LibraryFileOps& files);

    // Records a move to the chosen place and runs it; a place that holds the library already
    // only changes how it is reached.
    LibraryDescription requestMove(const std::string& kind,
                                   const std::optional<std::filesystem::path>& chosen);
    // Finishes the recorded move, if any.
    void runMove();
    // Finishes the recorded encryption job, if any; "locked" without the key.
    void runEncryptionJob();
    // Runs the recorded job when its key is at hand, or drops an "encrypt" job whose header
    // was never written.
    void resumeEncryptionJob();

  private:
    const LibraryEnvironment& env;
    LibraryChoice& choice;
    LibraryKeyring& keys;
    OpenLibrary& library;
    LibraryFileOps& files;
};

} // namespace quorin
