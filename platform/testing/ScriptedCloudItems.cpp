/*
 * Plays a cloud drive from two tables keyed by path: scripted statuses, and conflict versions
 * whose data lies in real files under versionFolder. status combines both tables,
 * unresolvedVersions hands out functions that read or resolve one version, and resolving deletes
 * its file. One mutex guards the tables and the records.
 */
#include "platform/testing/ScriptedCloudItems.hpp"

#include "platform/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quorin {

ScriptedCloudItems::ScriptedCloudItems(std::filesystem::path versionFolder)
    : versionFolder(std::move(versionFolder)) {
    files::createFolders(this->versionFolder);
}

void ScriptedCloudItems::setStatus(const std::string& path, UbiquityStatus status) {
    std::lock_guard guard(lock);
    statuses[path] = status;
}

std::string ScriptedCloudItems::addVersion(const std::string& path, ByteView data) {
    std::string file;
    {
        std::lock_guard guard(lock);
        // The counter is shared by all paths, so two paths never get the same file: the first
        // version is version-0, the next version-1.
        file = (versionFolder / ("version-" + std::to_string(nextVersion++))).string();
        versions[path].push_back({file});
    }
    files::writeAtomic(file, data);
    return file;
}

void ScriptedCloudItems::failResolving(const std::string& versionPath, int error) {
    std::lock_guard guard(lock);
    // Searches every path, as the caller gives only the version's file; an error of 0 takes the
    // scripted failure back.
    for (auto& [path, list] : versions)
        for (auto& version : list)
            if (version.file == versionPath) version.resolveError = error;
}

std::vector<std::string> ScriptedCloudItems::statusQueries() const {
    std::lock_guard guard(lock);
    return queries;
}

std::vector<std::string> ScriptedCloudItems::downloadRequests() const {
    std::lock_guard guard(lock);
    return downloads;
}

void ScriptedCloudItems::clearRecords() {
    std::lock_guard guard(lock);
    queries.clear();
    downloads.clear();
}

UbiquityStatus ScriptedCloudItems::status(const std::string& path) {
    std::lock_guard guard(lock);
    queries.push_back(path);
    UbiquityStatus out;
    if (auto found = statuses.find(path); found != statuses.end()) out = found->second;
    // A version left unresolved adds a conflict, but resolving them all does not clear one
    // scripted through setStatus.
    if (auto found = versions.find(path); found != versions.end())
        out.hasConflicts = out.hasConflicts || std::ranges::any_of(found->second, [](const Version& version) {
                               return !version.resolved;
                           });
    return out;
}

void ScriptedCloudItems::startDownload(const std::string& path) {
    std::lock_guard guard(lock);
    downloads.push_back(path);
}

std::vector<CloudVersion> ScriptedCloudItems::unresolvedVersions(const std::string& path) {
    std::lock_guard guard(lock);
    std::vector<CloudVersion> out;
    auto found = versions.find(path);
    if (found == versions.end()) return out;
    for (const auto& version : found->second) {
        if (version.resolved) continue;
        // The functions capture copies of the names, so they don't depend on the list;
        // resolveVersion takes the lock only when called, after this method has released it.
        out.push_back({version.file, [file = version.file] { return files::readAll(file); },
                       [this, path, file = version.file] { resolveVersion(path, file); }});
    }
    return out;
}

void ScriptedCloudItems::resolveVersion(const std::string& path, const std::string& file) {
    std::lock_guard guard(lock);
    for (auto& version : versions[path]) {
        if (version.file != file) continue;
        // Thrown before the version is marked, so it stays unresolved and its file stays in place.
        if (version.resolveError != 0) files::throwErrno("remove " + file, version.resolveError);
        version.resolved = true;
        if (::unlink(file.c_str()) != 0) files::throwErrno("remove " + file);
    }
}

} // namespace quorin
