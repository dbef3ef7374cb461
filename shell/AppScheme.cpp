/*
 * Answers the web views' requests by moving each between two threads. start reads the task and
 * asks about its view on the main thread, then a worker either streams a staged file or runs
 * route, and the outcome is posted back to the main thread, where the task is called. The pending
 * and stopped sets tie this together: a task enters pending before any work is posted, stop marks
 * it, and forget clears it just before the final call, so a stopped task hears nothing more. route
 * itself touches no task and decides by the order of its checks.
 */
#include "shell/AppScheme.hpp"

#include "platform/Files.hpp"
#include "shell/BodiesRoute.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/OfflinePage.hpp"
#include "shell/SchemePaths.hpp"
#include "shell/Url.hpp"

#include <algorithm>
#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>

namespace quorin {
namespace {

bool isTokenCharacter(char c) {
    static constexpr std::string_view punctuation = "!#$%&'*+-.^_`|~";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           punctuation.find(c) != std::string_view::npos;
}

// What an HTTP response can carry: a token as name, and a value without line breaks or NUL.
bool canSend(const AnswerHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name.empty() || !std::ranges::all_of(name, isTokenCharacter)) return false;
        // The explicit length 3 keeps the NUL in the searched set; without it the view would end
        // before that character.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
    }
    return true;
}

// The bridge's bodies and the library's files answer only the application's own pages; a
// request from anywhere else that says where it comes from is refused.
bool fromForeignOrigin(const AppRequest& request) {
    const auto origin = requestHeader(request, "Origin");
    return origin && *origin != appSchemeOrigin;
}

// A last segment that looks like a file name: a dot and 1 to 8 letters or digits at its end.
bool looksLikeFile(std::string_view segment) {
    // "app.js" and "v1.2" count as files; "name." has an empty extension and "a.verylongname" one
    // of twelve letters, so neither does.
    const auto dot = segment.rfind('.');
    if (dot == std::string_view::npos) return false;
    const auto extension = segment.substr(dot + 1);
    return !extension.empty() && extension.size() <= 8 && std::ranges::all_of(extension, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The URL parser refuses a "%" that starts no escape. In the path that makes a bad path, not
// an address of someone else's: each such "%" becomes "%00", the escape of a character no
// segment may hold, so that the path rules refuse it.
std::optional<Url> parseRequestUrl(std::string_view text) {
    if (auto url = parseUrl(text)) return url;
    const auto authority = text.find("://");
    if (authority == std::string_view::npos) return std::nullopt;
    const auto pathStart = text.find_first_of("/?#", authority + 3);
    if (pathStart == std::string_view::npos || text[pathStart] != '/') return std::nullopt;
    const auto pathEnd = std::min(text.find_first_of("?#", pathStart), text.size());
    std::string marked(text.substr(0, pathStart));
    for (auto i = pathStart; i < pathEnd; ++i) {
        // Both digits must lie before the query or fragment, so the "%4" in "/a%4?b" is no escape
        // and the path becomes "/a%004". A proper escape such as "%20" is copied unchanged.
        const bool escape = i + 2 < pathEnd && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
        if (text[i] == '%' && !escape)
            marked += "%00";
        else
            marked += text[i];
    }
    marked += text.substr(pathEnd);
    return parseUrl(marked);
}

} // namespace

// Hands the stream's response and pieces to the task on the main thread, one at a time,
// waiting for each hand-over so that a stop seen there holds back the next piece.
class AppScheme::MainThreadSink final : public StreamSink {
  public:
    MainThreadSink(std::shared_ptr<AppScheme> scheme, std::shared_ptr<SchemeTask> task)
        : scheme(std::move(scheme)), task(std::move(task)) {}

    bool respond(std::uint64_t size) override {
        return onMain([this, size] { task->didReceiveResponse(200, stagedFileHeaders(size)); });
    }
    bool deliver(Bytes piece) override {
        // Capturing the piece by reference avoids a copy and holds because onMain returns only
        // after the posted function has run or been dropped.
        return onMain([this, &piece] { task->didReceiveData(piece); });
    }

  private:
    // False, and nothing handed over, once the task is stopped or the loop dropped the hop.
    template <class Fn> bool onMain(Fn handOver) {
        // Only the posted function holds the promise: a loop that drops it breaks the wait.
        auto done = std::make_shared<std::promise<bool>>();
        // The future must be taken before the promise moves into the posted function. This wait
        // blocks its thread, so calling it on the main thread would keep the loop from ever
        // running the function it waits for.
        auto answer = done->get_future();
        scheme->loop.post([this, done = std::move(done), &handOver] {
            if (scheme->isStopped(task.get())) {
                done->set_value(false);
                return;
            }
            handOver();
            done->set_value(true);
        });
        try {
            // A dropped function destroys the promise unfulfilled, and get() then throws; this is
            // turned into the same false as a stop, which ends the stream.
            return answer.get();
        } catch (const std::future_error&) {
            return false;
        }
    }

    std::shared_ptr<AppScheme> scheme;
    std::shared_ptr<SchemeTask> task;
};

std::shared_ptr<AppScheme> AppScheme::make(Settings settings, RunLoop& loop, WorkQueue& work) {
    if (!settings.bundle.pagePolicy) throw std::invalid_argument("the app scheme needs a page policy");
    if (!settings.bodies) throw std::invalid_argument("the app scheme needs the body store");
    return std::make_shared<AppScheme>(Token{}, std::move(settings), loop, work);
}

AppScheme::AppScheme(Token, Settings settings, RunLoop& loop, WorkQueue& work)
    : settings(std::move(settings)), loop(loop), work(work), modeOf([](const WebView*) { return "unset"; }),
      serverOf([](const WebView*) { return nullptr; }), signInOf([](const WebView*) { return false; }),
      libraryFiles(std::make_shared<NoLibraryFiles>()) {
    std::error_code ignored;
    // The plain name settings is the constructor's parameter, already moved from, so the member
    // has to be reached through this. If the path cannot be resolved, the configured root stays in
    // place.
    auto root =
        std::filesystem::weakly_canonical(std::filesystem::absolute(this->settings.bundle.root), ignored);
    if (!ignored) this->settings.bundle.root = std::move(root);
    // O_PATH yields a descriptor that serves as a starting point for lookups, not for reading, and
    // O_DIRECTORY makes the open fail when the root is something else.
    bundleRoot = files::Fd(::open(this->settings.bundle.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

void AppScheme::setModeOf(ModeOf function) {
    modeOf = std::move(function);
}

void AppScheme::setServerOf(ServerOf function) {
    serverOf = std::move(function);
}

void AppScheme::setSignInOf(SignInOf function) {
    signInOf = std::move(function);
}

void AppScheme::setFiles(std::shared_ptr<LibraryFiles> files) {
    std::lock_guard guard(filesMutex);
    libraryFiles = std::move(files);
}

std::shared_ptr<LibraryFiles> AppScheme::files() const {
    // Returns a shared copy taken under the lock, so a route already using the old files keeps
    // them alive while setFiles puts others in place.
    std::lock_guard guard(filesMutex);
    return libraryFiles;
}

void AppScheme::start(const std::shared_ptr<SchemeTask>& task, const WebView* view) {
    auto url = task->url();
    // Fails before the task enters pending, so there is nothing to forget.
    if (url.empty()) {
        task->didFail(SchemeFailure::badURL);
        return;
    }
    auto method = task->method();
    // The three questions about the view are asked here, on the main thread; the worker gets only
    // their answers and never the view pointer.
    AppRequest request{std::move(url),  method.empty() ? "GET" : std::move(method),
                       task->headers(), task->body(),
                       modeOf(view),    serverOf(view),
                       signInOf(view)};
    {
        // Must come before the work is posted: stop ignores a task that is not pending, so a stop
        // arriving early would otherwise be lost.
        std::lock_guard guard(lock);
        pending.insert(task.get());
    }
    auto self = shared_from_this();
    const auto parsed = parseUrl(request.url);
    // Staged files leave here to be sent in pieces instead of being held whole as a response body.
    // Other methods, and paths that staging does not know, go on to route.
    if (settings.staging && parsed && parsed->scheme == "app" && parsed->host == "quorin" && !parsed->port &&
        request.method == "GET") {
        if (auto file = settings.staging->file(parsed->path)) {
            work.post([self, task, file = std::move(*file)] { self->streamStagedFile(file, task); });
            return;
        }
    }
    work.post([self, task, request = std::move(request)]() mutable {
        auto response = self->route(std::move(request));
        self->loop.post([self, task, response = std::move(response)] { self->respond(task, response); });
    });
}

void AppScheme::stop(const SchemeTask& task) {
    std::lock_guard guard(lock);
    // A task already answered is not waited for: remembering it would keep it for ever.
    if (pending.contains(&task)) stopped.insert(&task);
}

bool AppScheme::isStopped(const SchemeTask* task) const {
    std::lock_guard guard(lock);
    return stopped.contains(task);
}

// The sets hold bare addresses. The posted functions own the task until this has run, so its
// address cannot be reused before then; an entry left behind could make a later task at the same
// address look stopped.
bool AppScheme::forget(const SchemeTask* task) {
    std::lock_guard guard(lock);
    pending.erase(task);
    return stopped.erase(task) > 0;
}

std::size_t AppScheme::stoppedCount() const {
    std::lock_guard guard(lock);
    return stopped.size();
}

void AppScheme::respond(const std::shared_ptr<SchemeTask>& task, const SchemeResponse& response) {
    if (forget(task.get())) return;
    // The check precedes the first call to the task, so headers that cannot be sent produce one
    // failure and no partial answer.
    if (!canSend(response.headers)) {
        task->didFail(SchemeFailure::cannotParseResponse);
        return;
    }
    task->didReceiveResponse(response.status, response.headers);
    if (!response.body.empty()) task->didReceiveData(response.body);
    task->didFinish();
}

void AppScheme::streamStagedFile(const std::filesystem::path& file, const std::shared_ptr<SchemeTask>& task) {
    auto self = shared_from_this();
    // Without O_NONBLOCK a fifo put in the file's place would hold this worker in open().
    files::Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // Type and size are read from the open descriptor, so they belong to the very file that is
    // streamed even if the path is replaced meanwhile.
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        loop.post([self, task] {
            if (!self->forget(task.get())) task->didFail(SchemeFailure::fileDoesNotExist);
        });
        return;
    }
    MainThreadSink sink(self, task);
    const auto end = streamPieces(fd.get(), static_cast<std::uint64_t>(status.st_size), sink);
    // Posted after the last piece was handed over, so the task hears its end last. Forgetting
    // comes first, whatever the end, to clear both sets; an end other than the two named makes no
    // call.
    loop.post([self, task, end] {
        if (self->forget(task.get())) return;
        if (end == StreamEnd::complete) task->didFinish();
        if (end == StreamEnd::cutShort) task->didFail(SchemeFailure::fileCutShort);
    });
}

SchemeResponse AppScheme::route(AppRequest request) const {
    const auto url = parseRequestUrl(request.url);
    if (!url || url->scheme != "app" || url->host != "quorin" || url->port)
        return textResponse(404, bridgeTexts::notFound);
    const std::string_view path = url->path.empty() ? std::string_view("/") : std::string_view(url->path);
    const auto segments = pathSegments(path);
    if (!segments) return textResponse(400, bridgeTexts::badPath);
    const std::string_view first =
        segments->empty() ? std::string_view() : std::string_view(segments->front());

    // Stands before the method check because the bridge judges the method itself; below it,
    // anything but GET and HEAD would already have been refused with 405.
    if (first == "_bridge") {
        if (fromForeignOrigin(request)) return textResponse(403, bridgeTexts::forbidden);
        if (segments->size() != 2) return textResponse(404, bridgeTexts::notFound);
        return bodiesResponse((*segments)[1], request.method, std::move(request.body), *settings.bodies);
    }
    if (request.method != "GET" && request.method != "HEAD")
        return textResponse(405, bridgeTexts::methodNotAllowed, {{"Allow", "GET, HEAD"}});
    if (first == "_files") {
        if (fromForeignOrigin(request)) return textResponse(403, bridgeTexts::forbidden);
        if (segments->size() != 2) return textResponse(404, bridgeTexts::notFound);
        // The temporary from files() lives until the call returns, which keeps the store valid
        // throughout.
        return fileResponse((*segments)[1], url->query, request, *files());
    }
    // Compared with the path as parsed, not with decoded segments, and placed before the bundle
    // lookups so that this page answers even when the bundle is missing.
    if (path == offlinePagePath) {
        return {200,
                {{"Content-Type", "text/html; charset=utf-8"},
                 {"Content-Security-Policy", std::string(offlinePagePolicy)},
                 {"X-Content-Type-Options", "nosniff"},
                 {"Cache-Control", "no-store"}},
                request.method == "HEAD" ? Bytes{} : toBytes(offlinePage)};
    }
    if (!segments->empty()) {
        if (auto found =
                bundleResponse(settings.bundle, bundleRoot.get(), *segments, request, keptFiles.get()))
            return std::move(*found);
    }
    // These must not reach the index page below: a script or data request that finds nothing needs
    // a 404, not HTML with a success status.
    if (first == "_next" || first == "api") return textResponse(404, bridgeTexts::notFound);
    if (!segments->empty() && looksLikeFile(segments->back()))
        return textResponse(404, bridgeTexts::notFound);
    // Any other path is taken for a page address inside the application: "/notes/abc" gets
    // index.html, while a missing "/notes/a.png" was refused above. The root, which has no
    // segments, arrives here directly.
    if (auto page =
            bundleResponse(settings.bundle, bundleRoot.get(), {"index.html"}, request, keptFiles.get()))
        return std::move(*page);
    // Reached only when index.html itself gave no answer, so the fault lies with the bundle and
    // not with the address asked for.
    return textResponse(503, bridgeTexts::interfaceMissing);
}

} // namespace quorin
