#pragma once
// The web sign-in of this desktop: the sign-in page opens in the user's default browser, and the
// flow ends when the application is opened with an address of the callback scheme whose "state"
// is the flow's. Providers refuse sign-in inside embedded web views, so the browser is the only
// faithful route. A browser tab cannot be closed from here: cancelling only stops the wait.
#include "platform/Awaitables.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WebAuthSession.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quorin {

class BrowserWebAuthSession final : public WebAuthSession {
  public:
    // Hands the address to a browser and calls done, on the main thread, with whether it could.
    using UriOpener = std::function<void(const std::string& uri, std::function<void(bool opened)> done)>;
    // The desktop's default handler of the address's scheme.
    static UriOpener defaultBrowser();

    explicit BrowserWebAuthSession(RunLoop& loop, UriOpener opener = defaultBrowser());
    BrowserWebAuthSession(const BrowserWebAuthSession&) = delete;
    BrowserWebAuthSession& operator=(const BrowserWebAuthSession&) = delete;

    // Nothing when the page could not be opened, when another flow waits with the same state,
    // or when the wait was cancelled.
    Task<std::optional<std::string>> start(WebAuthRequest request, CancelToken cancel) override;

    // On the main thread, with every address of a callback scheme the application is opened
    // with. Ends the waiting flow of that scheme whose state equals the address's first "state"
    // query item exactly, and answers true; any other address ends nothing and answers false.
    bool deliver(const std::string& callbackUrl);
    // The flows waiting for their callback.
    std::size_t waiting() const { return flows.size(); }

  private:
    struct Flow {
        std::uint64_t id;
        std::string scheme;
        ReplyOnce<std::optional<std::string>> reply;
    };

    // Ends the flow of that state with nothing, unless a later flow took its place.
    void end(const std::string& state, std::uint64_t id);

    RunLoop& loop;
    UriOpener opener;
    std::map<std::string, Flow> flows;
    std::uint64_t flowIds = 0;
    // Lets a browser that answers late see whether this object is still there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
