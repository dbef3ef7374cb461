/*
 * Answers status and version queries with default, empty results and ignores download requests,
 * whatever the path.
 */
#include "platform/LocalCloudItems.hpp"

namespace quorin {

UbiquityStatus LocalCloudItems::status(const std::string&) {
    return {};
}

void LocalCloudItems::startDownload(const std::string&) {}

std::vector<CloudVersion> LocalCloudItems::unresolvedVersions(const std::string&) {
    return {};
}

} // namespace quorin
