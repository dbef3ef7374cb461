#include "shell/cloud/CloudClientIds.hpp"

#include "shell/places/PlacesNeighbours.hpp"

namespace quorin::cloud {

CloudClientIds clientIdsFrom(const places::CloudSettings& settings) {
    return {settings.dropboxAppKey.value_or(""), settings.googleClientId.value_or("")};
}

} // namespace quorin::cloud
