#pragma once
// What a cloud drive knows about the files of a synced folder: whether a file's content
// is on this device, whether the drive keeps conflicting versions of it, and those
// versions themselves. Paths are absolute.
#include "platform/Bytes.hpp"

#include <functional>
#include <string>
#include <vector>

namespace quorin {

struct UbiquityStatus {
    bool downloaded = true;
    bool hasConflicts = false;
    bool cloudItem = false;
    bool operator==(const UbiquityStatus&) const = default;
};

// One unresolved version that the drive keeps beside the current file.
struct CloudVersion {
    // The file that holds the version; its text names the version.
    std::string path;
    // The version's bytes; throws when they can't be had.
    std::function<Bytes()> load;
    // Marks the version resolved and removes it; throws std::system_error.
    std::function<void()> resolve;
};

class CloudItems {
  public:
    virtual ~CloudItems() = default;

    // Never throws: a status that can't be had is "downloaded, no conflicts, not a cloud item".
    virtual UbiquityStatus status(const std::string& path) = 0;
    // Asks the drive to fetch the file's content; never throws.
    virtual void startDownload(const std::string& path) = 0;
    virtual std::vector<CloudVersion> unresolvedVersions(const std::string& path) = 0;
};

} // namespace quorin
