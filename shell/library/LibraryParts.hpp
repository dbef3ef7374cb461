#pragma once
// The parts of the device's library, each with one job, wired to the parts below it. The library
// service owns one set and offers only what its callers use; tests build a set to reach each
// part. Everything runs on the environment's queue.
#include "shell/library/LibraryChoice.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryFileOps.hpp"
#include "shell/library/LibraryJobs.hpp"
#include "shell/library/LibraryKeyring.hpp"
#include "shell/library/LibraryPassphrases.hpp"
#include "shell/library/LibrarySetup.hpp"
#include "shell/library/OpenLibrary.hpp"

namespace quorin {

struct LibraryParts {
    // The hooks and the iteration count belong to the owner, which may change them at any time
    // on the queue; they must outlive the parts.
    LibraryParts(LibraryEnvironment environment, const OpenLibrary::OnChanges& onChanges,
                 const OpenLibrary::OnCloudWant& onCloudWant, const std::int64_t& iterations)
        : env(std::move(environment)), choice(env), keys(env.keychain, env.customDataFolder),
          open(env, choice, keys, onChanges, onCloudWant), files(env, open),
          jobs(env, choice, keys, open, files), passphrases(env, choice, keys, open, files, jobs, iterations),
          setup(env, choice, keys, open, jobs) {}
    LibraryParts(const LibraryParts&) = delete;
    LibraryParts& operator=(const LibraryParts&) = delete;

    LibraryEnvironment env;
    LibraryChoice choice;
    LibraryKeyring keys;
    OpenLibrary open;
    LibraryFileOps files;
    LibraryJobs jobs;
    LibraryPassphrases passphrases;
    LibrarySetup setup;
};

} // namespace quorin
