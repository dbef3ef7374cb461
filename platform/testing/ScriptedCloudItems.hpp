#pragma once
// A cloud drive for tests: files can be scripted as not downloaded or conflicting,
// conflict versions are kept as files in a folder of its own, and every status query
// and download request is recorded.
#include "platform/CloudItems.hpp"

#include <filesystem>
#include <map>
#include <mutex>

namespace quorin {

class ScriptedCloudItems : public CloudItems {
  public:
    // Version files go into versionFolder, which is created when missing.
    explicit ScriptedCloudItems(std::filesystem::path versionFolder);

    void setStatus(const std::string& path, UbiquityStatus status);
    // Adds an unresolved version of the file at path; answers the version's own file.
    std::string addVersion(const std::string& path, ByteView data);
    // Resolving the version kept in versionPath fails with this errno.
    void failResolving(const std::string& versionPath, int error);

    std::vector<std::string> statusQueries() const;
    std::vector<std::string> downloadRequests() const;
    void clearRecords();

    UbiquityStatus status(const std::string& path) override;
    void startDownload(const std::string& path) override;
    // The versions' functions use this object: call them while it lives.
    std::vector<CloudVersion> unresolvedVersions(const std::string& path) override;

  private:
    struct Version {
        std::string file;
        int resolveError = 0;
        bool resolved = false;
    };

    void resolveVersion(const std::string& path, const std::string& file);

    std::filesystem::path versionFolder;
    mutable std::mutex lock;
    std::map<std::string, UbiquityStatus> statuses;
    std::map<std::string, std::vector<Version>> versions;
    std::vector<std::string> queries;
    std::vector<std::string> downloads;
    int nextVersion = 0;
};

} // namespace quorin
