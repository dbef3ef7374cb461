/*
 * Runs the quick-add panel through its whole cycle. `show` makes the window and page on demand,
 * `hide` fades the window out and then starts the release timer, and `releaseIfIdle` asks the page
 * whether it can go. Alongside this, `buildView` starts a handshake during which `holdKey`
 * collects key presses until `markReady` replays them. Callbacks can arrive late, so they compare
 * the view, the `shows` counter or the `alive` token with the present state before they act.
 */
#include "shell/QuickAddPanel.hpp"

#include "shell/AppLinks.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/WindowManager.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quorin {
namespace {

// Loaded into a page that is being replaced or released, so that its old document ends even if
// something else still holds the view.
constexpr std::string_view blankPage = "about:blank";

// Tells the host when the page's title field gets focus; runs in the panels' own world, in the
// application's top frame only, so no other frame can send it.
constexpr std::string_view focusScript = R"JS((() => {
  if (window.top !== window || location.protocol !== "app:" || location.host !== "quorin") return;
  document.addEventListener("focusin", (event) => {
    if (!event.target || event.target.id !== "qa-title") return;
    try { window.webkit.messageHandlers.quorinQuickAddFocus.postMessage(true); } catch (error) {}
  }, true);
})();)JS";

// Types the held keys into the focused field, in order.
constexpr std::string_view replayScript = R"JS(
for (const key of keys) {
  if (key.text) document.execCommand("insertText", false, key.text);
  else if (key.name === "BackSpace") document.execCommand("delete", false);
})JS";

// A title of nothing but spaces counts as empty, and so does a page without the field. Offline the
// answer is false, as a released page might not load again.
constexpr std::string_view idleScript =
    "const f = document.getElementById('qa-title'); return navigator.onLine && !(f && f.value.trim());";

bool isQueryCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~!$&'()*+,;=:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

// Works byte by byte, so a character outside ASCII becomes several escapes: "é" is C3 A9 in UTF-8
// and gives "%C3%A9". The bytes are read as unsigned because a negative value would index outside
// `hex`.
std::string encodedForQuery(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (isQueryCharacter(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

} // namespace

// `strtod` skips leading white space and stops quietly at the first character it cannot use, so
// both ends are checked here. "30" gives 30, "0.2" is raised to 1, and "30s", " 30" and "inf" give
// the default.
double quickAddReleaseDelay(const std::optional<std::string>& value) {
    if (!value || value->empty() || std::isspace(static_cast<unsigned char>(value->front())))
        return quickAddDefaultRelease;
    char* end = nullptr;
    const double seconds = std::strtod(value->c_str(), &end);
    if (end != value->c_str() + value->size() || !std::isfinite(seconds)) return quickAddDefaultRelease;
    return std::max(seconds, 1.0);
}

std::string quickAddPath(const std::optional<std::string>& place) {
    if (!place) return "/quick-add";
    return "/quick-add?place=" + encodedForQuery(*place);
}

double quickAddHeight(double pageHeight, double zoom) {
    const double scaled = pageHeight * zoom;
    // NaN would pass through the clamp unchanged and later be cast to an integer, which is
    // undefined. Other values are limited: a page height of 300 at zoom 1.5 gives 450, and 1000 at
    // zoom 1 gives 640.
    if (std::isnan(scaled)) return quickAddMinimumHeight;
    return std::round(std::clamp(scaled, quickAddMinimumHeight, quickAddMaximumHeight));
}

// On a 1440 by 900 screen at 0,0 the corner is x = 720 - 320 = 400 and y = 0.28 * 900 = 252. The
// screen's own offset is added, so other displays work alike.
WindowPoint quickAddOrigin(const ScreenArea& screen) {
    const double x = screen.x + screen.width / 2.0 - quickAddWidth / 2.0;
    const double y = screen.y + quickAddTopShare * screen.height;
    return {static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
}

bool isOwnPanelPage(const MessageSender& sender) {
    return sender.isMainFrame && sender.protocol == "app" && sender.host == "quorin" && sender.port == 0;
}

QuickAddPanel::QuickAddPanel(Platform platform) : parts(std::move(platform)) {}

QuickAddPanel::~QuickAddPanel() {
    *alive = false;
    // The timer is cancelled by hand; other waiting work holds a weak pointer to `alive`, which
    // expires with this object.
    if (release) parts.loop.cancel(release);
}

std::optional<std::string> QuickAddPanel::targetPlace() const {
    return parts.targetPlace ? parts.targetPlace() : std::nullopt;
}

void QuickAddPanel::makePanel() {
    window = parts.makePanel();
    window->setFrame({std::nullopt, {quickAddWidth, static_cast<int>(panelHeight)}});
    PanelHandlers handlers;
    std::weak_ptr<bool> live = alive;
    handlers.resignedKey = [this, live] {
        // Hiding is put off to a later turn of the loop, so it does not run inside the window's
        // own focus handling.
        parts.loop.post([this, live] {
            if (!live.expired()) hide();
        });
    };
    handlers.cancel = [this] { hide(); };
    handlers.holdKey = [this](const PanelKey& key) { return holdKey(key); };
    window->setHandlers(std::move(handlers));
}

void QuickAddPanel::show() {
    if (storedShellMode(parts.defaults) == "unset") {
        parts.windows.showMain();
        return;
    }
    if (!window) makePanel();
    // A new number makes a fade-out that is still running give up its final step; see `hide`.
    ++shows;
    if (release) parts.loop.cancel(std::exchange(release, 0));
    if (!page || page->place != targetPlace()) buildView();
    positionPanel();
    // A panel caught in the middle of fading out is still visible and keeps its present opacity,
    // so it brightens from there instead of flashing to nothing first.
    if (!window->isVisible()) window->setAlpha(0);
    window->present();
    window->fade(1, quickAddFadeIn, nullptr);
    if (page) tellShown();
}

void QuickAddPanel::tellShown() {
    const json::Json shown{{"type", "quick-add-shown"}};
    if (page->loaded()) {
        page->events()->emit(std::string(desktopPlugin), "command", shown);
        return;
    }
    if (!whenLoaded) return;
    // Held weakly, so an event waiting for the load does not keep a replaced page's bridge alive.
    std::weak_ptr<BridgeEvents> events = page->events();
    whenLoaded(*page, [events, shown] {
        if (const auto live = events.lock()) live->emit(std::string(desktopPlugin), "command", shown);
    });
}

void QuickAddPanel::hide() {
    if (!window || !window->isVisible()) return;
    // If `hide` remembers 3 and the panel is shown again during the fade, `shows` becomes 4. The
    // fade's end then sees the difference and leaves the panel on screen, with no release
    // scheduled.
    const int remembered = shows;
    std::weak_ptr<bool> live = alive;
    window->fade(0, quickAddFadeOut, [this, live, remembered] {
        if (live.expired() || shows != remembered) return;
        window->orderOut();
        window->setAlpha(1);
        scheduleRelease(parts.releaseDelay);
    });
}

void QuickAddPanel::toggle() {
    if (window && window->isVisible() && window->isKey())
        hide();
    else
        show();
}

void QuickAddPanel::positionPanel() {
    const auto screen = window->pointerScreen();
    if (!screen) return;
    window->setFrame({quickAddOrigin(*screen), {quickAddWidth, static_cast<int>(panelHeight)}});
}

void QuickAddPanel::setHeight(double pageHeight) {
    const double zoom = page && pageZoom ? pageZoom(*page) : 1.0;
    const double next = quickAddHeight(pageHeight, zoom);
    if (next == panelHeight && window && window->frame().size.height == static_cast<int>(next)) return;
    // Stored even before there is a window, because `makePanel` and `positionPanel` size the panel
    // from it.
    panelHeight = next;
    if (!window) return;
    // The top edge stays where it is.
    auto frame = window->frame();
    frame.size = {quickAddWidth, static_cast<int>(next)};
    window->setFrame(frame);
}

void QuickAddPanel::placeChanged() {
    if (page && page->place != targetPlace()) buildView();
}

// The order matters: `page` must be set before the handshake, which ignores other views, and the
// handshake must be in place before the load, because its script runs at document start. Keys held
// for the previous page are discarded.
void QuickAddPanel::buildView() {
    if (!window) return;
    const auto place = targetPlace();
    auto made = parts.makeView(place, [] { return std::shared_ptr<Window>(); });
    if (page) page->view().load(std::string(blankPage));
    window->setContent(made->webView());
    page = made;
    pageReady = false;
    held.clear();
    installFocusHandshake(page, parts.loop.now() + quickAddReadyGrace);
    page->view().load(appPageURL(quickAddPath(place)));
}

void QuickAddPanel::installFocusHandshake(const std::shared_ptr<QuorinWebView>& view,
                                          std::chrono::steady_clock::time_point deadline) {
    if (view != page || pageReady) return;
    const std::string world(panelScriptWorld);
    view->view().addUserScript({std::string(focusScript), UserScript::Time::documentStart, true, world});
    std::weak_ptr<bool> live = alive;
    // The raw pointer serves as an identity for `markReady` to compare and is not dereferenced.
    const QuorinWebView* target = view.get();
    view->view().addMessageSink(std::string(quickAddFocusMessage), world,
                                [this, live, target](const ScriptMessage& message) {
                                    if (!live.expired() && isOwnPanelPage(message.sender)) markReady(target);
                                });
    // The focus message and this timer race, and the first to arrive ends the holding. A deadline
    // already passed gives a delay of zero, not a negative one.
    const auto left = std::max(deadline - parts.loop.now(), std::chrono::steady_clock::duration::zero());
    parts.loop.postAfter(left, [this, live, target] {
        if (!live.expired()) markReady(target);
    });
}

// Signals from a replaced view and the later of the two signals are ignored, so the keys are
// replayed at most once. Releases are skipped and text wins over the key's name: pressing "h" and
// then BackSpace sends one text entry and one "BackSpace" entry.
void QuickAddPanel::markReady(const QuorinWebView* view) {
    if (!page || view != page.get() || pageReady) return;
    pageReady = true;
    const auto keys = std::exchange(held, {});
    if (!window) return;
    json::Json typed = json::Json::array();
    for (const auto& key : keys) {
        if (!key.pressed) continue;
        if (!key.text.empty())
            typed.push_back({{"text", key.text}});
        else if (key.backspace)
            typed.push_back({{"name", "BackSpace"}});
    }
    if (!typed.empty()) page->view().callFunction(std::string(replayScript), {{"keys", typed}});
}

// Escape is not held back, so a page that is slow to load cannot stop the user from closing the
// panel.
bool QuickAddPanel::holdKey(const PanelKey& key) {
    if (key.escape || pageReady || !page) return false;
    held.push_back(key);
    return true;
}

// At most one release timer runs: an earlier one is cancelled first, which restarts the full wait.
// A `release` of 0 means that none is pending.
void QuickAddPanel::scheduleRelease(double seconds) {
    if (release) parts.loop.cancel(std::exchange(release, 0));
    if (!page) return;
    std::weak_ptr<bool> live = alive;
    const auto delay =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    release = parts.loop.postAfter(delay, [this, live] {
        if (!live.expired()) releaseIfIdle();
    });
}

void QuickAddPanel::releaseIfIdle() {
    release = 0;
    if (!page || (window && window->isVisible())) return;
    std::weak_ptr<bool> live = alive;
    std::weak_ptr<QuorinWebView> asked = page;
    page->view().evaluateFunction(
        std::string(idleScript), json::Json::object(), "", [this, live, asked](const Evaluation& outcome) {
            if (live.expired()) return;
            const auto view = asked.lock();
            // The page answers later, and by then the panel may be open again or show another
            // page, so the conditions are checked once more. A failed question counts as "not
            // idle" and starts another wait, so text that could not be checked is not thrown away.
            if (!view || view != page || (window && window->isVisible())) return;
            if (outcome.failure == Evaluation::Failure::none && outcome.value == true)
                dropPage();
            else
                scheduleRelease(parts.releaseDelay);
        });
}

// The page's state is forgotten while the view still exists to identify it. With `page` empty, the
// next `show` builds a new one.
void QuickAddPanel::dropPage() {
    if (forgetPageState) forgetPageState(*page);
    page->view().load(std::string(blankPage));
    if (window) window->setContent(nullptr);
    page.reset();
}

} // namespace quorin
