#include "shell/ApplicationId.hpp"

namespace quorin {

std::string applicationId(const std::optional<std::string>& dataFolderTag) {
    std::string id(applicationBaseId);
    // An id element may not begin with a digit, and a tag may.
    if (dataFolderTag) id += ".run-" + *dataFolderTag;
    return id;
}

} // namespace quorin
