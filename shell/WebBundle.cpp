#include "shell/WebBundle.hpp"

#include "platform/Files.hpp"
#include "platform/OpenBeneath.hpp"
#include "shell/ByteRanges.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace quorin {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> mimeTypes = {{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"map", "application/json"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"pdf", "application/pdf"},
}};

// What follows the last dot of the last segment, as std::filesystem::path::extension() takes
// it: a name that starts with its only dot ("/.env") has none.
std::string_view extensionOf(std::string_view relative) {
    const auto slash = relative.rfind('/');
    const auto name = slash == std::string_view::npos ? relative : relative.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return name.substr(dot + 1);
}

std::string asciiLower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The resolved file below the root, as a path relative to it; nothing outside it.
std::optional<std::string> resolveBelow(const std::filesystem::path& root,
                                        const std::vector<std::string>& segments) {
    auto path = root;
    for (const auto& segment : segments)
        path /= segment;
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    const auto& rootText = root.native();
    const auto& text = resolved.native();
    if (text == rootText) return std::string();
    if (!text.starts_with(rootText) || text.size() <= rootText.size() || text[rootText.size()] != '/')
        return std::nullopt;
    return text.substr(rootText.size() + 1);
}

// The whole file, or the part a usable Range header names. Nothing when fewer bytes than
// announced can be read: the file changed under us.
std::optional<SchemeResponse> rangeResponse(int fd, std::uint64_t length, const AppRequest& request,
                                            AnswerHeaders headers) {
    headers.insert_or_assign("Accept-Ranges", "bytes");
    headers.insert_or_assign("X-Content-Type-Options", "nosniff");
    const bool head = request.method == "HEAD";
    const auto range = parseByteRange(requestHeader(request, "Range"), length, UnusableRange::wholeFile);
    if (range.kind == ByteRange::Kind::unsatisfiable) {
        headers["Content-Range"] = unsatisfiedContentRange(length);
        return SchemeResponse{416, std::move(headers), {}};
    }
    SchemeResponse response{200, std::move(headers), {}};
    ByteSpan span{0, length == 0 ? 0 : length - 1};
    std::uint64_t count = length;
    if (range.kind == ByteRange::Kind::bytes) {
        response.status = 206;
        span = range.span;
        count = span.count();
        response.headers["Content-Range"] = contentRange(span, length);
    }
    response.headers["Content-Length"] = std::to_string(count);
    if (head || count == 0) return response;
    try {
        response.body = files::readAt(fd, span.first, count);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    if (response.body.size() != count) return std::nullopt;
    return response;
}

} // namespace

std::string_view bundleMimeType(std::string_view extension) {
    for (const auto& [known, type] : mimeTypes)
        if (known == extension) return type;
    return "application/octet-stream";
}

std::optional<SchemeResponse> bundleResponse(const WebBundle& bundle, int openRoot,
                                             const std::vector<std::string>& segments,
                                             const AppRequest& request, KeptBundleFiles* kept) {
    files::Fd ownRoot;
    if (openRoot < 0) {
        kept = nullptr;
        ownRoot = files::Fd(::open(bundle.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!ownRoot) return std::nullopt;
        openRoot = ownRoot.get();
    }
    std::string relative;
    for (const auto& segment : segments) {
        if (!relative.empty()) relative += '/';
        relative += segment;
    }
    std::shared_ptr<const files::Fd> file;
    struct stat status {};
    if (auto found = kept ? kept->find(openRoot, relative) : std::nullopt) {
        file = std::move(found->fd);
        status = found->status;
    } else {
        // Most paths hold no link and open as they are. One that does is resolved and must
        // stay inside the bundle; its resolved path holds no link that could be swapped in
        // later, and it is not kept under the path it was asked by.
        // O_NONBLOCK: opening a fifo waits for a writer, which would hold the worker for good;
        // reads of a regular file are not changed by it.
        constexpr int flags = O_RDONLY | O_NONBLOCK;
        auto opened = files::openBeneath(openRoot, relative, flags);
        if (!opened && (errno == ELOOP || errno == EXDEV)) {
            auto resolved = resolveBelow(bundle.root, segments);
            if (!resolved || resolved->empty()) return std::nullopt;
            relative = std::move(*resolved);
            kept = nullptr;
            opened = files::openBeneath(openRoot, relative, flags);
        }
        // Only regular files are served: a fifo, socket or device is not part of the bundle.
        if (!opened || ::fstat(opened.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        file = std::make_shared<const files::Fd>(std::move(opened));
        if (kept) kept->keep(relative, file, status);
    }

    const auto type = bundleMimeType(asciiLower(std::string(extensionOf(relative))));
    AnswerHeaders headers{{"Content-Type", std::string(type)}};
    if (type.starts_with("text/html")) {
        const PagePolicyInputs inputs{request.mode, bundle.serviceOrigin, bundle.extraConnect,
                                      request.server.get(), request.signIn};
        headers["Content-Security-Policy"] = bundle.pagePolicy(inputs);
        headers["Cache-Control"] = "no-cache";
    } else if (segments.size() >= 2 && segments[0] == "_next" && segments[1] == "static") {
        headers["Cache-Control"] = "public, max-age=31536000, immutable";
    } else {
        headers["Cache-Control"] = "no-cache";
    }
    return rangeResponse(file->get(), static_cast<std::uint64_t>(status.st_size), request,
                         std::move(headers));
}

} // namespace quorin
