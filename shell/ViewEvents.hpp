#pragma once
// The event channel of one web view: the host tells the page about native happenings by
// calling its global "window.__quorinEmit". Events the page cannot take are lost: the channel
// keeps no queue, never waits for the page and ignores what the page does with them.
#include "platform/RunLoop.hpp"
#include "platform/WebView.hpp"
#include "shell/BridgeContext.hpp"

#include <memory>

namespace quorin {

class ViewEvents final : public BridgeEvents, public std::enable_shared_from_this<ViewEvents> {
  public:
    inline static const std::string emitScriptText =
        "window.__quorinEmit && window.__quorinEmit(plugin, event, data)";

    // Made without a view; the factory points it at the view once the view exists.
    static std::shared_ptr<ViewEvents> make(RunLoop& loop);

    // On the main thread.
    void setView(std::weak_ptr<WebView> view);

    // On the main thread the script runs before this returns; from another thread it runs
    // later on the main thread, in the order the events were emitted there.
    void emit(const std::string& plugin, const std::string& event, json::Json data) override;
    // The main thread's part: drops the event when the view is gone, and sends data that is
    // not a JSON object as an empty object.
    void emitScript(const std::string& plugin, const std::string& event, json::Json data);

  private:
    struct Token {};

  public:
    ViewEvents(Token, RunLoop& loop) : loop(loop) {}

  private:
    RunLoop& loop;
    std::weak_ptr<WebView> view;
};

} // namespace quorin
