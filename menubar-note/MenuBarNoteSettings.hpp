#pragma once
// The menu-bar note's settings: panel size, pin and window state, unsent text, chosen and recent
// destinations per place, and the screenshot options. Stored ones are written to the settings
// store at every write (never while loading); a value that does not read back as its type is
// dropped without a message. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/Observable.hpp"
#include "shell/MenuBarNoteHost.hpp"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::menunote {

struct PanelExtent {
    double width = 0;
    double height = 0;
    bool operator==(const PanelExtent&) const = default;
};

struct PanelPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PanelPoint&) const = default;
};

enum class PanelSize { small, medium, large, gigantic };
inline constexpr std::array<PanelSize, 4> allPanelSizes{PanelSize::small, PanelSize::medium, PanelSize::large,
                                                        PanelSize::gigantic};
std::string_view panelSizeName(PanelSize size);
std::optional<PanelSize> panelSizeNamed(std::string_view name);
PanelExtent panelSizeExtent(PanelSize size);
// The menu's title for the size.
std::string_view panelSizeTitle(PanelSize size);

enum class ScreenshotFormat { automatic, png, jpeg };
std::string_view screenshotFormatName(ScreenshotFormat format);
std::optional<ScreenshotFormat> screenshotFormatNamed(std::string_view name);

inline constexpr PanelExtent smallestPanel{400, 260};

// One observed setting: observers hear real changes only, while every write is saved.
template <class T> class Setting {
  public:
    explicit Setting(T initial) : observed(std::move(initial)) {}
    const T& current() const { return observed.current(); }
    [[nodiscard]] Subscription subscribe(typename Observable<T>::Observer observer) const {
        return observed.subscribe(std::move(observer));
    }
    void set(T next) {
        observed.set(std::move(next));
        if (save) save(observed.current());
    }
    // A change in place, told only when the value differs.
    template <class Fn> void change(Fn&& fn) {
        auto next = observed.current();
        fn(next);
        set(std::move(next));
    }

  private:
    friend class MenuBarNoteSettings;
    // Loading sets the value without saving it.
    void load(T value) { observed.set(std::move(value)); }
    Observable<T> observed;
    std::function<void(const T&)> save;
};

using DestinationsByPlace = std::map<std::string, NoteDestination>;
using RecentByPlace = std::map<std::string, std::vector<NoteDestination>>;

class MenuBarNoteSettings {
  public:
    static constexpr std::string_view soundKey = "quorin.menubarnote.screenshotSound";
    static constexpr std::string_view widthKey = "quorin.menubarnote.panelWidth";
    static constexpr std::string_view heightKey = "quorin.menubarnote.panelHeight";
    static constexpr std::string_view pinnedKey = "quorin.menubarnote.pinned";
    static constexpr std::string_view detachedKey = "quorin.menubarnote.detached";
    static constexpr std::string_view draftsKey = "quorin.menubarnote.drafts";
    static constexpr std::string_view originKey = "quorin.menubarnote.pinnedOrigin";
    static constexpr std::string_view destinationKey = "quorin.menubarnote.destination";
    static constexpr std::string_view recentKey = "quorin.menubarnote.recentDestinations";

    explicit MenuBarNoteSettings(Defaults& store);
    MenuBarNoteSettings(const MenuBarNoteSettings&) = delete;
    MenuBarNoteSettings& operator=(const MenuBarNoteSettings&) = delete;

    // Not stored: back to their first values at every start.
    Setting<ScreenshotFormat> screenshotFormat{ScreenshotFormat::automatic};
    Setting<bool> screenshotDownscale{true};

    Setting<bool> screenshotSound{true};
    Setting<PanelExtent> panelSize{smallestPanel};
    Setting<bool> isPinned{false};
    Setting<bool> isDetached{false};
    Setting<std::map<std::string, std::string>> drafts{{}};
    Setting<std::optional<PanelPoint>> pinnedOrigin{std::nullopt};
    Setting<DestinationsByPlace> destinations{{}};
    Setting<RecentByPlace> recentDestinations{{}};

  private:
    void load();
    void connectSaving();

    Defaults& store;
};

} // namespace quorin::menunote
