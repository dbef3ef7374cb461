#pragma once
// The device's library from one choice to the next: opening the stored one once per process
// (finishing what an earlier run left recorded), setting the device up on a place, choosing a
// cloud-drive library, and forgetting the library. Runs on the library queue only.
#include "platform/Clock.hpp"
#include "platform/Sleeper.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/LibraryChoice.hpp"
#include "shell/library/LibraryDescription.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryJobs.hpp"
#include "shell/library/LibraryKeyring.hpp"
#include "shell/library/OpenLibrary.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace quorin {

// The id of the library in a folder: the one its manifest names, once the manifest has arrived,
// or a new library's, whose manifest is written there.
std::string adoptOrCreateLibrary(FolderFS& fs, Clock& clock, Sleeper& sleeper);

class LibrarySetup {
  public:
    LibrarySetup(const LibraryEnvironment& env, LibraryChoice& choice, LibraryKeyring& keys,
                 OpenLibrary& library, LibraryJobs& jobs);

    // Once per process: open the stored library, finish a recorded move, resume a pending
    // encryption job.
    void start();
    bool opened() const { return opened_; }
    LibraryDescription setUpLibrary(const std::string& kind,
                                    const std::optional<std::filesystem::path>& chosen);
    LibraryDescription useCloudLibrary(const std::string& kind, const std::string& libraryId);
    // Forgets the choice, the open library and its journal file; the folder stays.
    void forgetLibrary();

  private:
    const LibraryEnvironment& env;
    LibraryChoice& choice;
    LibraryKeyring& keys;
    OpenLibrary& library;
    LibraryJobs& jobs;
    Log log{"com.quorin.library", "service"};
    bool opened_ = false;
};

} // namespace quorin
