/*
 * Keeps the main windows' frames and page paths in a JSON file and reopens the windows from it.
 * Frame changes and closes reported by the window manager end in scheduleSave, whose timer runs
 * save, and save writes what collect gathers. At launch restore reads the same file through load
 * and places the windows with fit. The map normalFrames links the events to the saving: it holds
 * the frames windows had outside full screen, which collect prefers while a window fills the
 * screen.
 */
#include "shell/WindowRestore.hpp"

#include "platform/Files.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/Url.hpp"
#include "shell/WindowFrames.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace quorin {
namespace {

using json::Json;
using Rect = WindowRestore::Rect;

// Both sides are tested because two negative ones would multiply to a positive area. Squares of
// side 100 at (0, 0) and (50, 50) share 50 by 50, so 2500.
double overlap(const Rect& a, const Rect& b) {
    const auto width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const auto height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0 && height > 0 ? width * height : 0;
}

// A window that cannot tell its origin counts as standing at (0, 0); its size is kept.
Rect rectOf(const WindowFrame& frame) {
    const auto origin = frame.origin.value_or(WindowPoint{});
    return {double(origin.x), double(origin.y), double(frame.size.width), double(frame.size.height)};
}

WindowFrame frameOf(const Rect& rect) {
    return {WindowPoint{int(std::lround(rect.x)), int(std::lround(rect.y))},
            {int(std::lround(rect.width)), int(std::lround(rect.height))}};
}

// A record, or none when it is well formed but not one to restore; throws when malformed.
std::optional<WindowRestore::Saved> readSaved(const Json& entry) {
    // A missing key throws here, and load then gives up the whole file, as it does for the wrong
    // types below.
    const auto& frame = entry.at("frame");
    const auto& path = entry.at("path");
    if (!frame.is_array() || !path.is_string()) throw std::invalid_argument("window record");
    for (const auto& number : frame)
        if (!number.is_number() || number.is_boolean()) throw std::invalid_argument("frame");
    bool hidden = false;
    if (const auto found = entry.find("hidden"); found != entry.end()) {
        if (!found->is_boolean()) throw std::invalid_argument("hidden");
        hidden = found->get<bool>();
    }
    // From here on a record is skipped, not malformed: three numbers, or a side of 150 against the
    // minimum of 200, cost this one window and leave the others.
    if (frame.size() != 4) return std::nullopt;
    const Rect rect{frame[0].get<double>(), frame[1].get<double>(), frame[2].get<double>(),
                    frame[3].get<double>()};
    if (rect.width < WindowRestore::smallestSide || rect.height < WindowRestore::smallestSide)
        return std::nullopt;
    return WindowRestore::Saved{rect, path.get<std::string>(), hidden};
}

} // namespace

std::string WindowRestore::restorablePath(std::optional<std::string_view> address) {
    const auto url = address ? parseUrl(*address) : std::nullopt;
    if (!url || url->scheme != "app" || url->host != "quorin") return "/";
    std::string path = url->path.empty() ? "/" : url->path;
    // Matched as prefixes of the path alone, before the query and fragment join it.
    for (const std::string_view notRestored : {"/quick-add", "/place-sync", "/_"})
        if (path.starts_with(notRestored)) return "/";
    if (url->query && !url->query->empty()) path += "?" + *url->query;
    if (url->fragment && !url->fragment->empty()) path += "#" + *url->fragment;
    // The limit covers query and fragment too. An address that is too long falls back to "/"
    // whole, since a cut one could name another page.
    return path.size() > longestPath ? "/" : path;
}

Rect WindowRestore::fit(const Rect& frame, const std::vector<Rect>& screens) {
    if (screens.empty()) return frame;
    // The first screen is the starting choice and only a strictly larger overlap replaces it, so
    // it also receives a frame that lies on no screen.
    const Rect* chosen = &screens.front();
    double best = overlap(frame, *chosen);
    for (const auto& screen : screens) {
        const auto area = overlap(frame, screen);
        if (area > best) {
            best = area;
            chosen = &screen;
        }
    }
    // A 1000 by 600 frame at (1500, 0) on a 1920 by 1080 screen shows 420 by 600, or 252000, which
    // is under half its area of 600000. It moves to (460, 240) with its size unchanged.
    if (best >= frame.width * frame.height * 0.5) return frame;
    const auto width = std::min(frame.width, chosen->width);
    const auto height = std::min(frame.height, chosen->height);
    return {chosen->x + chosen->width / 2 - width / 2, chosen->y + chosen->height / 2 - height / 2, width,
            height};
}

std::vector<WindowRestore::Saved> WindowRestore::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Saved> kept;
    // Records gather in a local list first, so an exception at a late record returns no windows at
    // all instead of the earlier ones.
    try {
        const auto document = Json::parse(text.str());
        const auto& version = document.at("v");
        const auto& windows = document.at("windows");
        if (!version.is_number_integer() || !windows.is_array()) return {};
        std::vector<Saved> read;
        for (const auto& entry : windows)
            if (auto saved = readSaved(entry)) read.push_back(std::move(*saved));
        if (version.get<std::int64_t>() != 1) return {};
        kept = std::move(read);
    } catch (const std::exception&) {
        return {};
    }
    // Records are stored front-most first, so the cut drops the windows furthest back.
    if (kept.size() > mostWindows) kept.resize(mostWindows);
    return kept;
}

Json WindowRestore::encode(const std::vector<Saved>& windows) {
    auto list = Json::array();
    for (const auto& saved : windows) {
        Json record = {{"frame", {saved.frame.x, saved.frame.y, saved.frame.width, saved.frame.height}},
                       {"path", saved.path}};
        // Left out when false, which readSaved takes a missing key to mean.
        if (saved.hidden) record["hidden"] = true;
        list.push_back(std::move(record));
    }
    return {{"v", 1}, {"windows", std::move(list)}};
}

WindowRestore::WindowRestore(Parts parts) : parts(std::move(parts)) {}

// The timer can be cancelled by its id, but the work posted by closing has none kept; it finds its
// weak pointer expired and does nothing.
WindowRestore::~WindowRestore() {
    *alive = false;
    parts.loop.cancel(pendingSave);
}

std::vector<Rect> WindowRestore::screens() const {
    return parts.screens ? parts.screens() : std::vector<Rect>{};
}

void WindowRestore::restore() {
    auto& windows = parts.windows;
    const auto saved = load(file());
    if (!saved.empty()) {
        // While this is set save returns early, so a half-opened set cannot replace the file being
        // restored.
        restoring = true;
        // The front-most opens last, so it ends in front.
        for (auto each = saved.rbegin(); each != saved.rend(); ++each) {
            const auto path = each->path.starts_with("/native") ? std::string("/") : each->path;
            const auto controller = windows.openMain(path);
            auto& window = *controller->window();
            window.setFrame(frameOf(fit(each->frame, screens())));
            // Read back from the window, not copied from the record, as the window may not have
            // taken the exact frame. It gives collect a normal frame even if full screen comes
            // before any frame change.
            normalFrames[&window] = rectOf(window.frame());
        }
        restoring = false;
        // Writes the set once it is complete, and moves any save requested while the windows were
        // opening.
        scheduleSave();
        return;
    }
    const auto controller = windows.openMain("/");
    auto& window = *controller->window();
    if (const auto earlier = parts.earlierFrame ? parts.earlierFrame() : std::nullopt) {
        window.setFrame(frameOf(fit(*earlier, screens())));
        return;
    }
    // The smaller size applies only while the window still has the standard size, so a frame it
    // got in some other way is left alone.
    if (storedShellMode(windows.platform().defaults) == "unset" && window.frame().size == mainWindowSize) {
        window.setFrame({window.frame().origin, firstRunSize});
        window.center();
    }
}

void WindowRestore::observe() {
    // A second call adds no handlers; otherwise each change would be handled twice.
    if (std::exchange(observing, true)) return;
    auto& events = parts.windows.mainWindowEvents;
    events.frameChanged.push_back([this](MainWindowController& controller) { frameChanged(controller); });
    events.closing.push_back([this](MainWindowController& controller) { closing(controller); });
}

void WindowRestore::frameChanged(MainWindowController& controller) {
    const auto& window = controller.window();
    if (!window) return;
    // A full-screen frame must not overwrite the remembered one, or the window would reopen as
    // large as the screen.
    if (!window->isFullScreen()) normalFrames[window.get()] = rectOf(window->frame());
    scheduleSave();
}

void WindowRestore::closing(MainWindowController& controller) {
    // The key is an address that a later window could reuse, so the entry goes with its window.
    if (const auto& window = controller.window()) normalFrames.erase(window.get());
    // The window leaves the main windows only after this.
    parts.loop.post([this, alive = std::weak_ptr<bool>(alive)] {
        if (alive.lock()) scheduleSave();
    });
}

bool WindowRestore::shouldClose(MainWindowController& controller) {
    std::vector<MainWindowController*> visible;
    for (const auto& each : parts.windows.mains())
        if (each->window() && each->window()->isVisible()) visible.push_back(each.get());
    // Hiding applies only when this window is the single visible one; with two visible, either may
    // close.
    if (visible.size() != 1 || visible.front() != &controller || !controller.window()) return true;
    // Saved before hiding, while collect still sees the window as visible, so the record is not
    // marked hidden.
    save();
    controller.window()->hide();
    return false;
}

void WindowRestore::scheduleSave() {
    // Each request restarts the wait, so a drag with many frame changes leads to one write after
    // it settles.
    parts.loop.cancel(pendingSave);
    pendingSave = parts.loop.postAfter(saveDelay, [this, alive = std::weak_ptr<bool>(alive)] {
        if (!alive.lock()) return;
        // The timer has fired, so its id is dropped before save would cancel it.
        pendingSave = 0;
        save();
    });
}

void WindowRestore::save() {
    parts.loop.cancel(std::exchange(pendingSave, 0));
    if (restoring) return;
    const auto windows = collect();
    // With no main window left the file stays as it is, so the last saved set can still be
    // reopened.
    if (windows.empty()) return;
    auto text = encode(windows).dump();
    // Forward slashes escaped, as the earlier writers of this file did.
    std::string escaped;
    // In JSON a slash occurs only inside strings, where "\/" reads back as "/", so load needs no
    // step to undo this.
    for (const char each : text) {
        if (each == '/') escaped += '\\';
        escaped += each;
    }
    try {
        files::writeAtomic(file(), asBytes(escaped));
    } catch (const std::exception&) {
        // The old file stays; the next save tries again.
    }
}

std::vector<WindowRestore::Saved> WindowRestore::collect() const {
    const auto sorted = parts.windows.frontToBack();
    std::vector<std::shared_ptr<MainWindowController>> chosen;
    for (const auto& controller : sorted)
        if (const auto& window = controller->window();
            window && (window->isVisible() || window->isMinimized()))
            chosen.push_back(controller);
    // With nothing visible or minimized, the front-most window alone is recorded and marked
    // hidden, so its page still returns at the next launch.
    const bool hidden = chosen.empty();
    if (hidden && !sorted.empty()) chosen.push_back(sorted.front());
    std::vector<Saved> records;
    for (const auto& controller : chosen) {
        const auto& window = controller->window();
        if (!window) continue;
        auto frame = rectOf(window->frame());
        // Without a remembered frame the full-screen one is used.
        if (window->isFullScreen())
            if (const auto normal = normalFrames.find(window.get()); normal != normalFrames.end())
                frame = normal->second;
        const auto& view = controller->view();
        const auto address = view ? std::optional<std::string>(view->view().currentUri()) : std::nullopt;
        records.push_back({frame, restorablePath(address), hidden});
    }
    return records;
}

} // namespace quorin
