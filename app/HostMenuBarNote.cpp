// The menu-bar note in the running program: the note made for its host on first use, its root
// view with the destination picker and the space marks hosted in the GTK windows, its menus in
// popovers over the panel, and its screenshots dragged out of their chips as files.
#include "app/GtkImageHandout.hpp"
#include "app/GtkNoteMenu.hpp"
#include "app/GtkNoteWindows.hpp"
#include "app/Host.hpp"
#include "menubar-note/DesktopScreenshots.hpp"
#include "menubar-note/NativeMenuBarNote.hpp"
#include "menubar-note/ShutterSound.hpp"
#include "menubar-note/views/DestinationPicker.hpp"
#include "menubar-note/views/PanelRootView.hpp"
#include "menubar-note/views/SpaceMark.hpp"
#include "platform/LocaleText.hpp"
#include "ui/HostWidget.hpp"
#include "ui/Interaction.hpp"
#include "ui/MotionPreference.hpp"

#include <string_view>

namespace quorin {
namespace {

// What screenshots are taken, encoded, kept and handed out with, for as long as the note keeps them.
struct ScreenshotKit {
    ScreenshotKit(RunLoop& loop, const std::filesystem::path& privateTemp, FileSaver& saver,
                  Previewer& previewer)
        : files(files::PrivateTemp(privateTemp)),
          service(
              menunote::makeScreenshotService(loop, work, [] { return static_cast<GtkWindow*>(nullptr); })),
          parts{*service,
                files,
                codec,
                work,
                clock,
                locale::current(),
                locale::currentTimeZone(),
                mainScreenWidth,
                menunote::playShutterSound,
                {},
                saver,
                previewer,
                copyImageToClipboard} {}

    // The first monitor's width; none without a display or monitors.
    static std::optional<double> mainScreenWidth() {
        auto* display = gdk_display_get_default();
        if (!display) return std::nullopt;
        auto* monitors = gdk_display_get_monitors(display);
        if (g_list_model_get_n_items(monitors) == 0) return std::nullopt;
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        g_object_unref(monitor);
        return double(geometry.width);
    }

    menunote::ScreenshotFiles files;
    menunote::PixbufCodec codec;
    SystemClock clock;
    // After what its jobs use: it finishes them before those go.
    WorkQueue work{"com.quorin.menu-note-screenshots", 1};
    std::unique_ptr<menunote::ScreenshotService> service;
    menunote::ScreenshotParts parts;
};

// The image chips' identifiers, after which the image's id follows.
constexpr std::string_view chipPrefix = "chip:";

// The id of the image whose chip is at the point of the host widget.
std::optional<std::string> imageAt(GtkWidget* widget, double x, double y) {
    auto* host = ui::hostOf(widget);
    if (!host) return std::nullopt;
    for (const ui::Placed* placed : ui::hitTest(host->tree(), {x, y}))
        if (const auto identifier = placed->view->identifier();
            identifier && identifier->starts_with(chipPrefix))
            return identifier->substr(chipPrefix.size());
    return std::nullopt;
}

std::unique_ptr<menunote::NoteWindows> noteWindows(GtkApplication* application,
                                                   menunote::MenuBarNoteModel& model) {
    // The host widget exists only once the root that its menus need is made.
    auto content = std::make_shared<GtkWidget*>(nullptr);
    menunote::PanelViewParts parts;
    parts.makePicker = menunote::destinationPicker;
    parts.makeMark = menunote::spaceMark;
    parts.showMenu = [content](std::vector<StatusMenuItem> items, ui::Point topLeft) {
        if (*content) showNoteMenu(*content, std::move(items), topLeft.x, topLeft.y);
    };
    auto root = std::make_shared<menunote::PanelRoot>(model, std::move(parts));
    *content = ui::makeHostWidget([root] { return root->body(); }, std::make_shared<ui::MainLoopClock>());
    attachImageDrag(*content,
                    [&model, widget = *content](double x, double y) -> std::optional<std::filesystem::path> {
                        const auto image = imageAt(widget, x, y);
                        return image ? model.fileFor(*image) : std::nullopt;
                    });
    return std::make_unique<GtkNoteWindows>(application, *content, model.settings().panelSize.current(),
                                            root);
}

} // namespace

std::shared_ptr<menunote::ScreenshotParts> Host::screenshotParts() {
    if (!fileSaver || !desktopPreviewer) return nullptr;
    auto kit =
        std::make_shared<ScreenshotKit>(loop, config.privateTempFolder(), *fileSaver, *desktopPreviewer);
    return std::shared_ptr<menunote::ScreenshotParts>(kit, &kit->parts);
}

std::unique_ptr<MenuBarNote> Host::makeMenuBarNote(MenuBarNoteHost& host) {
    return std::make_unique<menunote::NativeMenuBarNote>(
        host,
        menunote::NativeMenuBarNote::Parts{
            .defaults = config.appDefaults(),
            .loop = loop,
            .makeWindows = [application = application](
                               menunote::MenuBarNoteModel& model) { return noteWindows(application, model); },
            .reduceMotion = [] { return ui::reduceMotionNow(); },
            .screenshots = screenshotParts(),
        });
}

} // namespace quorin
