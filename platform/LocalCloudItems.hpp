#pragma once
// Linux has no cloud drive that reports item status: every file is on this device,
// without conflict versions.
#include "platform/CloudItems.hpp"

namespace quorin {

class LocalCloudItems : public CloudItems {
  public:
    UbiquityStatus status(const std::string& path) override;
    void startDownload(const std::string& path) override;
    std::vector<CloudVersion> unresolvedVersions(const std::string& path) override;
};

} // namespace quorin
