// The host's floating note windows, quick-add panel, menu-bar note and status item.
#include "app/Host.hpp"
#include "platform/GtkAppWindow.hpp"
#include "platform/GtkPanelWindow.hpp"
#include "platform/SniTrayIcon.hpp"
#include "platform/X11WindowState.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/DesktopSettings.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/ShellPlaces.hpp"

#include <gdk/x11/gdkx.h>

namespace quorin {
namespace {

// Gives null for a window of another kind, and the callers then leave that window as it is.
GtkAppWindow* gtkWindowOf(Window& window) {
    return dynamic_cast<GtkAppWindow*>(&window);
}

// The first monitor's area free of panels (on X11; its whole area elsewhere).
std::optional<ScreenArea> firstScreenArea() {
    auto* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    auto* monitors = gdk_display_get_monitors(display);
    if (g_list_model_get_n_items(monitors) == 0) return std::nullopt;
    // The list hands out a new reference, which is released below once the area has been copied
    // into the local rectangle.
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
    GdkRectangle area;
    if (GDK_IS_X11_MONITOR(monitor))
        gdk_x11_monitor_get_workarea(monitor, &area);
    else
        gdk_monitor_get_geometry(monitor, &area);
    g_object_unref(monitor);
    return ScreenArea{area.x, area.y, area.width, area.height};
}

// The program installs no icon of its own yet; the themed notes icon stands in.
constexpr const char* trayIconName = "accessories-text-editor";

} // namespace

// The windows, the factory and the desktop methods are reached through the host, while the
// application comes from the options. Views and windows are made later, when the floats call these
// functions.
void Host::wireFloats(const HostOptions& options) {
    floats = std::make_unique<FloatWindows>(FloatWindows::Platform{
        .loop = loop,
        .defaults = config.appDefaults(),
        .makeWindow = [application = options.application]() -> std::shared_ptr<Window> {
            auto window = std::make_shared<GtkAppWindow>(application, "Quorin", floatWindowSize,
                                                         floatWindowMinimumSize);
            // An empty title bar: no title or window buttons, the window's edges still resize it.
            gtk_window_set_titlebar(window->gtkWindow(), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
            return window;
        },
        .makeView =
            [this](const std::optional<std::string>& place, std::function<std::shared_ptr<Window>()> window) {
                // The page's bootstrap is built for the same place and role as its view, so the
                // two must be changed together. The window function is moved on to the factory,
                // which leaves nothing to call here afterwards.
                const auto boot = windows->bootstrapOf(place, ViewRole::floating);
                return factory->makeWebView(place, ViewRole::floating, boot, std::move(window),
                                            {0, 0, floatWindowSize.width, floatWindowSize.height});
            },
        .setOnTop =
            [](Window& window, bool onTop) {
                if (auto* gtk = gtkWindowOf(window)) setKeptAbove(gtk->gtkWindow(), onTop);
            },
        .setTitle =
            [](Window& window, const std::string& title) {
                if (auto* gtk = gtkWindowOf(window)) gtk_window_set_title(gtk->gtkWindow(), title.c_str());
            },
        .visibleMainFrame = [this]() -> std::optional<WindowFrame> {
            // A main window that is missing or hidden yields no frame, so the floats never get the
            // position of a window the user can't see.
            const auto main = windows->frontMain();
            if (!main || !main->window()->isVisible()) return std::nullopt;
            return main->window()->frame();
        },
        .screenArea = firstScreenArea,
        .activate = nullptr,
        .showsWindows = !config.isRunningTests(),
    });
    floats->registerMethods(*desktopMethods);
}

// Makes the panel first, then ties it to the rest: the main windows toggle it, pages hide and size
// it through the desktop state, and changes of place are reported to it.
void Host::wireQuickAdd(const HostOptions& options) {
    quickAdd = std::make_unique<QuickAddPanel>(QuickAddPanel::Platform{
        .loop = loop,
        .defaults = config.appDefaults(),
        .windows = *windows,
        .makePanel = [application = options.application]() -> std::shared_ptr<PanelWindow> {
            return std::make_shared<GtkPanelWindow>(application, "Quick Add", quickAddCornerRadius);
        },
        .makeView =
            [this](const std::optional<std::string>& place, std::function<std::shared_ptr<Window>()> window) {
                const auto boot = windows->bootstrapOf(place, ViewRole::quickAdd);
                return factory->makeWebView(place, ViewRole::quickAdd, boot, std::move(window),
                                            {0, 0, quickAddWidth, static_cast<int>(quickAddInitialHeight)});
            },
        .targetPlace = [this]() -> std::optional<std::string> {
            // The saved choice counts only while its place still exists. If it was removed, or
            // none was chosen, the current place is used: with "a" saved but gone and "b" current,
            // the answer is "b".
            const auto saved = savedPlaces->loadState().quickAdd;
            if (saved && savedPlaces->hasPlace(saved)) return saved;
            return windows->currentPlace();
        },
        .releaseDelay = quickAddReleaseDelay(config.variable(std::string(releaseDelaySwitch))),
    });
    windows->quickAdd = [this] { quickAdd->toggle(); };
    desktopState.hideQuickAdd = [this] { quickAdd->hide(); };
    desktopState.sizeQuickAdd = [this](double height) { quickAdd->setHeight(height); };
    // The target depends on both the current place and the saved choice, so a change of either
    // must reach the panel.
    places->switched.push_back([this](const std::optional<std::string>&) { quickAdd->placeChanged(); });
    places->quickAddSet.push_back([this](const std::string&) { quickAdd->placeChanged(); });
}

// While the stored shell mode is "unset" the note isn't opened, and the main window comes up
// instead. The status menu's show item keeps the same rule.
void Host::toggleMenuBarNote() {
    if (storedShellMode(config.appDefaults()) == "unset") {
        windows->showMain();
        return;
    }
    // The hidden page starts loading while the panel opens.
    menuBarNote->ensureView();
    menuBarNote->note().toggle();
}

// Gathers what the status menu is built from. The recents, the status text, the places, the
// current place and the shortcut are read now, so a later menu needs a new call; the actions look
// up their targets when chosen.
StatusMenuSources Host::statusSources() {
    StatusMenuSources sources;
    sources.recents = desktopState.statusRecents;
    sources.statusText = desktopState.statusText;
    // The hooks are filled in connectParts, so before that the list of places is simply empty. The
    // other hooks are copied as they stand, possibly unset.
    sources.placeIds = statusHooks.placeIds ? statusHooks.placeIds() : std::vector<std::string>{};
    sources.placeTitle = statusHooks.placeTitle;
    sources.currentPlace = windows->currentPlace();
    sources.shortcut = loadDesktopSettings(config.appDefaults()).quickAddShortcut;
    sources.showMenuBarNote = [this] {
        if (storedShellMode(config.appDefaults()) == "unset") {
            windows->showMain();
            return;
        }
        // Unlike the toggle, this always ends in showing, so choosing it with the note already
        // open doesn't close it.
        menuBarNote->ensureView();
        menuBarNote->note().show();
    };
    sources.hideMenuBarNote = [this] { menuBarNote->note().hide(); };
    sources.quickAdd = [this] { quickAdd->show(); };
    sources.perform = statusHooks.perform;
    sources.switchPlaceInPage = statusHooks.switchPlaceInPage;
    sources.showMain = [this](const std::optional<std::string>& path) { windows->showMain(path); };
    // Does nothing when there is no main window; it doesn't make one.
    sources.activate = [this] {
        if (const auto front = windows->frontMain()) front->window()->show();
    };
    // Holds the application rather than the host, and goes through its "quit" action, which is
    // given no parameter.
    sources.quit = [application = application] {
        g_action_group_activate_action(G_ACTION_GROUP(application), "quit", nullptr);
    };
    return sources;
}

// Makes the note before the status item. Each refers to the other only inside lambdas that look
// the members up when called, so neither needs the other while it is being made.
void Host::wireStatus() {
    menuBarNote = std::make_unique<MacMenuBarNote>(MacMenuBarNote::Platform{
        .loop = loop,
        .settings = config.appDefaults(),
        .windows = *windows,
        .asks = *desktopAsks,
        .makeView =
            [this](const std::optional<std::string>& place) {
                // This view gets no window function, unlike those of the floats and the quick-add
                // panel, and starts at 400 by 300.
                const auto boot = windows->bootstrapOf(place, ViewRole::menuNote);
                return factory->makeWebView(place, ViewRole::menuNote, boot, nullptr, {0, 0, 400, 300});
            },
        .activate = nullptr,
        .makeNote = [this](MenuBarNoteHost& host) { return makeMenuBarNote(host); },
    });
    statusItem = std::make_unique<StatusItem>(StatusItem::Platform{
        .defaults = config.appDefaults(),
        .makeIcon = [this]() -> std::unique_ptr<TrayIcon> {
            // The icon's id is derived from the data folder's tag, so programs run on differently
            // tagged folders can be told apart.
            return std::make_unique<SniTrayIcon>(applicationId(config.dataFolderTag()), trayIconName,
                                                 "Quorin note");
        },
        .runningTests = config.isRunningTests(),
        .sources = [this] { return statusSources(); },
        .toggleMenuBarNote = [this] { toggleMenuBarNote(); },
        .showMain = [this] { windows->showMain(); },
    });
    // The note's compact menu comes from the status item, so both draw on the same sources.
    menuBarNote->compactMenu = [this] { return statusItem->buildMenu(true); };
    places->switched.push_back([this](const std::optional<std::string>&) {
        // A note that was never started has no view of the old place to drop, and a switch
        // shouldn't start it. Otherwise the old view goes first, and only then does the note learn
        // of the new place.
        if (!menuBarNote->started()) return;
        menuBarNote->dropView();
        menuBarNote->note().placeChanged();
    });
    // The icon's first refresh waits for the services to start, as the hooks and places it draws
    // on are wired separately.
    delegate->startServices.push_back([this] { statusItem->refresh(); });
}

} // namespace quorin
