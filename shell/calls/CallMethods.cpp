#include "shell/calls/CallMethods.hpp"

#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/calls/CallTexts.hpp"

namespace quorin {
namespace {

std::shared_ptr<QuorinWebView> callingView(DesktopRouter& router) {
    auto view = router.callingWebView();
    if (!view) throw BridgeError("unavailable", std::string(callTexts::pageGone));
    return view;
}

Task<json::Json> startCall(CallRecorder& recorder, std::shared_ptr<QuorinWebView> view) {
    co_await recorder.start(std::move(view));
    co_return json::Json::object();
}

Task<json::Json> pauseCall(CallRecorder& recorder, std::shared_ptr<QuorinWebView> view, bool paused) {
    recorder.setPaused(view, paused);
    co_return json::Json::object();
}

Task<json::Json> cancelCall(CallRecorder& recorder, std::shared_ptr<QuorinWebView> view) {
    co_await recorder.cancel(std::move(view));
    co_return json::Json::object();
}

} // namespace

void registerCallMethods(DesktopMethods& methods, CallRecorder& recorder) {
    methods.add("callStart", [&recorder](json::Json, DesktopRouter& router) {
        return startCall(recorder, callingView(router));
    });
    methods.add("callPause", [&recorder](json::Json, DesktopRouter& router) {
        return pauseCall(recorder, callingView(router), true);
    });
    methods.add("callResume", [&recorder](json::Json, DesktopRouter& router) {
        return pauseCall(recorder, callingView(router), false);
    });
    methods.add("callStop", [&recorder](json::Json, DesktopRouter& router) {
        return recorder.stop(callingView(router));
    });
    methods.add("callCancel", [&recorder](json::Json, DesktopRouter& router) {
        return cancelCall(recorder, callingView(router));
    });
}

} // namespace quorin
