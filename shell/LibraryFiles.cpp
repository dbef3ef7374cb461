/*
 * Answers a request for one library file: the name is checked before it reaches the library,
 * planFileResponse then settles status, headers and byte range from the file's size and type, and
 * bytes are read only when that plan has a body.
 */
#include "shell/LibraryFiles.hpp"

#include "shell/BridgeTexts.hpp"
#include "shell/FileRoute.hpp"
#include "shell/QueryItems.hpp"

namespace quorin {

SchemeResponse fileResponse(std::string_view name, std::optional<std::string_view> encodedQuery,
                            const AppRequest& request, LibraryFiles& files) {
    if (!isFileName(name)) return textResponse(400, bridgeTexts::badFileName);
    const std::string fileName(name);
    const auto info = files.info(fileName);
    if (!info) return textResponse(404, bridgeTexts::notFound);
    const auto proposed = encodedQuery ? firstQueryItem(*encodedQuery, "type") : std::nullopt;
    auto answer = planFileResponse(info->size, info->type, proposed, requestHeader(request, "Range"),
                                   request.method == "HEAD");
    SchemeResponse response{answer.status, std::move(answer.headers), {}};
    if (!answer.body) return response;
    try {
        response.body = files.read(fileName, answer.body->first, answer.body->last);
    } catch (const std::exception&) {
        return textResponse(500, bridgeTexts::cannotReadFile);
    }
    // The headers were planned for the whole range, so fewer bytes must not go out under them.
    if (response.body.size() != answer.body->count()) return textResponse(500, bridgeTexts::cannotReadFile);
    return response;
}

} // namespace quorin
