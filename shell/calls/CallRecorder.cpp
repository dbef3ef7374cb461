#include "shell/calls/CallRecorder.hpp"

#include "platform/PrivateTemp.hpp"
#include "platform/Uuid.hpp"
#include "shell/BridgeError.hpp"
#include "shell/calls/CallTexts.hpp"

#include <exception>
#include <system_error>

namespace quorin {
namespace {

constexpr const char* plugin = "QuorinDesktop";

BridgeError notRecorded() {
    return {"failed", std::string(callTexts::notRecorded)};
}

// Calls the page's event channel only while the view lives.
void emitTo(const std::weak_ptr<QuorinWebView>& view, const char* event, json::Json data) {
    if (auto alive = view.lock()) alive->events()->emit(plugin, event, std::move(data));
}

} // namespace

CallRecorder::~CallRecorder() {
    session.reset();
    if (!file.empty()) removeFile(file);
}

bool CallRecorder::ownedByAnother(const std::shared_ptr<QuorinWebView>& view) const {
    const auto alive = owner.lock();
    return alive && alive != view;
}

void CallRecorder::removeFile(const std::filesystem::path& path) noexcept {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

Task<void> CallRecorder::start(std::shared_ptr<QuorinWebView> view) {
    if (starting || (session && ownedByAnother(view)))
        throw BridgeError("busy", std::string(callTexts::busy));
    starting = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{starting};
    if (session) co_await cancel(view);

    std::filesystem::path path;
    std::shared_ptr<CallSession> made;
    try {
        const auto folder = parts.folder();
        const auto name = Uuid::random().upperText() + ".m4a";
        auto fd = files::createPrivateFile(folder, name);
        path = folder / name;
        made = std::make_shared<CallSession>(
            parts.loop, parts.capture(),
            std::make_unique<RecordingFile>(parts.encoder(std::move(fd), CallSession::rate),
                                            CallSession::rate));
    } catch (const std::exception&) {
        if (!path.empty()) removeFile(path);
        throw notRecorded();
    }
    std::weak_ptr<QuorinWebView> weak = view;
    made->onLevel = [weak](double level) { emitTo(weak, "callLevel", {{"level", level}}); };
    made->onEnded = [weak](std::string reason) {
        emitTo(weak, "callEnded", {{"reason", std::move(reason)}});
    };

    std::exception_ptr failed;
    try {
        co_await made->start();
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        made.reset();
        removeFile(path);
        std::rethrow_exception(failed);
    }
    session = std::move(made);
    owner = weak;
    file = std::move(path);
}

void CallRecorder::setPaused(const std::shared_ptr<QuorinWebView>& view, bool paused) {
    if (session && owner.lock() == view) session->setPaused(paused);
}

Task<json::Json> CallRecorder::stop(std::shared_ptr<QuorinWebView> view) {
    if (!session || owner.lock() != view)
        throw BridgeError("not_found", std::string(callTexts::nothingRecorded));
    auto stopping = std::move(session);
    owner.reset();
    const auto path = std::exchange(file, {});
    co_await stopping->stop();

    Bytes bytes;
    try {
        bytes = files::readAll(path);
    } catch (const std::exception&) {
        bytes.clear();
    }
    removeFile(path);
    if (bytes.empty()) throw BridgeError("io", std::string(callTexts::unreadable));
    const auto size = bytes.size();
    const auto id = parts.bodies.putReplyBody(std::move(bytes));
    co_return json::Json{{"file", id},
                         {"mime", "audio/mp4"},
                         {"seconds", static_cast<double>(stopping->frames()) / CallSession::rate},
                         {"size", size}};
}

Task<void> CallRecorder::cancel(std::shared_ptr<QuorinWebView> view) {
    if (!session || ownedByAnother(view)) co_return;
    auto stopping = std::move(session);
    owner.reset();
    const auto path = std::exchange(file, {});
    co_await stopping->stop();
    stopping.reset();
    removeFile(path);
}

} // namespace quorin
