#pragma once
// The cloud service's client identities, from the settings the places service reads at start
// (places::cloudSettings): a setting that is not there leaves its provider out.
#include "shell/cloud/CloudProviders.hpp"

namespace quorin::places {
struct CloudSettings;
}

namespace quorin::cloud {

CloudClientIds clientIdsFrom(const places::CloudSettings& settings);

} // namespace quorin::cloud
