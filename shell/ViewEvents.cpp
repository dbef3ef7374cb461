/*
 * Delivers events to one page: emit picks the thread, and emitScript, which touches the view, runs
 * on the main one. The view is looked up at delivery, so an event posted earlier goes to whichever
 * view is set by then.
 */
#include "shell/ViewEvents.hpp"

#include "platform/JsonForm.hpp"

namespace quorin {

std::shared_ptr<ViewEvents> ViewEvents::make(RunLoop& loop) {
    return std::make_shared<ViewEvents>(Token{}, loop);
}

void ViewEvents::setView(std::weak_ptr<WebView> target) {
    view = std::move(target);
}

void ViewEvents::emit(const std::string& plugin, const std::string& event, json::Json data) {
    if (loop.isMainThread()) {
        emitScript(plugin, event, std::move(data));
        return;
    }
    // Holding the channel weakly lets it die with events still waiting; those then do nothing.
    loop.post([channel = weak_from_this(), plugin, event, data = std::move(data)]() mutable {
        if (auto self = channel.lock()) self->emitScript(plugin, event, std::move(data));
    });
}

void ViewEvents::emitScript(const std::string& plugin, const std::string& event, json::Json data) {
    auto target = view.lock();
    if (!target) return;
    if (!data.is_object() || !json::hasJsonForm(data)) data = json::Json::object();
    target->callFunction(emitScriptText, {{"plugin", plugin}, {"event", event}, {"data", std::move(data)}});
}

} // namespace quorin
