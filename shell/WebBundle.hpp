#pragma once
// Files of the web bundle served by the app scheme: their content types, cache rules, page
// policy and byte ranges.
#include "shell/AppRequest.hpp"
#include "shell/KeptBundleFiles.hpp"
#include "shell/PagePolicy.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct WebBundle {
    std::filesystem::path root; // standardised, symbolic links resolved
    std::string serviceOrigin;
    std::vector<std::string> extraConnect;
    PagePolicy pagePolicy;
};

// The content type of a lower-cased file extension; "application/octet-stream" for one
// the bundle does not know.
std::string_view bundleMimeType(std::string_view extension);

// The bundle file the segments name, with its headers and the part the Range header asks
// for. Nothing when the path resolves outside the root or to no regular file, or the file
// cannot be read whole. HEAD reads nothing. `openRoot` is the root folder opened with O_PATH
// by the caller, which keeps it for its requests; -1 opens it for this request. Files opened
// beneath `openRoot` are kept in `kept`, when given, for the next requests.
std::optional<SchemeResponse> bundleResponse(const WebBundle& bundle, int openRoot,
                                             const std::vector<std::string>& segments,
                                             const AppRequest& request, KeptBundleFiles* kept = nullptr);

} // namespace quorin
