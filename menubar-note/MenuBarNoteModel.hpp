#pragma once
// The state behind the menu-bar note's panel: the typed text and its draft per place, the
// attached images, the spaces the host answered, the chosen and recent destinations, saving,
// adding a task, undo and the toast. Every request goes to the host, which the model holds
// weakly, as it does the panel. Main thread only.
#include "menubar-note/ImageEncoder.hpp"
#include "menubar-note/MenuBarNoteSettings.hpp"
#include "menubar-note/NotePanel.hpp"
#include "menubar-note/NoteToast.hpp"
#include "menubar-note/PanelShortcuts.hpp"
#include "menubar-note/ScreenshotFiles.hpp"
#include "menubar-note/ScreenshotService.hpp"
#include "platform/Clock.hpp"
#include "platform/Observable.hpp"
#include "platform/Previewer.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WorkQueue.hpp"
#include "shell/FileSaver.hpp"
#include "shell/MenuBarNoteHost.hpp"
#include "shell/StatusMenu.hpp"

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin::menunote {

// The place key when the host is gone.
inline constexpr std::string_view defaultPlace = "default";
inline constexpr std::size_t recentDestinationLimit = 6;
// How long the hidden panel gets to leave the screen before the capture starts.
inline constexpr std::chrono::milliseconds panelLeaveTime{220};

// What screenshots need: the capture, the encoder and the files, a work queue for encoding and
// writing, the wall clock for capture times, and the locale and time zone of the names.
struct ScreenshotParts {
    ScreenshotService& service;
    ScreenshotFiles& files;
    ImageCodec& codec;
    WorkQueue& work;
    const Clock& clock;
    std::string locale;
    std::string timeZone;
    // The main screen's width in points; none when there is no screen.
    std::function<std::optional<double>()> mainScreenWidth;
    std::function<void()> shutterSound;
    // Where the desktop lets the user allow screen capture; empty where it has no such page.
    std::function<void()> openCaptureSettings;
    FileSaver& saver;
    Previewer& previewer;
    // Puts the PNG bytes and their file on the clipboard.
    std::function<void(const std::string& png, const std::filesystem::path& file)> copyToClipboard;
};

class MenuBarNoteModel {
  public:
    struct Parts {
        MenuBarNoteSettings& settings;
        RunLoop& loop;
        // Whether the desktop asks for reduced motion, read at each toast.
        std::function<bool()> reduceMotion = [] { return false; };
        // None: screenshots cannot be taken, and their files cannot be handed out.
        std::shared_ptr<ScreenshotParts> screenshots = nullptr;
    };
    using ToastActions = std::vector<std::pair<std::string, std::function<void()>>>;

    explicit MenuBarNoteModel(Parts parts);
    ~MenuBarNoteModel();
    MenuBarNoteModel(const MenuBarNoteModel&) = delete;
    MenuBarNoteModel& operator=(const MenuBarNoteModel&) = delete;

    void setHost(std::weak_ptr<MenuBarNoteHost> host) { asked = std::move(host); }
    void setPanel(std::weak_ptr<NotePanel> panel) { window = std::move(panel); }
    MenuBarNoteSettings& settings() const { return parts.settings; }

    const Observable<std::string>& text() const { return typed; }
    // Keeps the place's draft: an empty text removes it.
    void setText(std::string next);
    const Observable<std::vector<MenuNoteImage>>& images() const { return attached; }
    void setImages(std::vector<MenuNoteImage> next) { attached.set(std::move(next)); }
    const Observable<bool>& busy() const { return working; }
    // Each increase asks the text box for the keyboard focus.
    const Observable<int>& focusRequest() const { return focus; }
    const Observable<std::optional<std::vector<NoteSpace>>>& spaces() const { return loaded; }
    const Observable<std::optional<std::string>>& spacesError() const { return loadError; }
    const Observable<std::optional<NoteToast>>& toast() const { return shownToast; }
    // How the toast's last change moves.
    const ToastMotion& toastMotion() const { return motion; }
    const Observable<bool>& isPanelVisible() const { return panelVisible; }
    void setPanelVisible(bool visible) { panelVisible.set(visible); }

    bool canSave() const;
    bool canAddTask() const;
    std::string placeKey() const;
    NoteDestination destination() const;
    std::vector<NoteDestination> recentDestinations() const;

    // Restores the place's draft when another place's was loaded, and asks for the focus.
    void syncPlace();
    void placeChanged();
    void loadSpaces();
    void choose(const NoteDestination& destination);

    void save();
    void addAsTask();
    void showToast(std::string message, ToastActions actions, std::chrono::milliseconds time);
    void runToastAction(const std::string& actionId);
    void perform(PanelShortcut shortcut);

    void takeScreenshot();
    void removeImage(const std::string& imageId);
    // The image's file, written now when it has none or it was deleted.
    std::optional<std::filesystem::path> fileFor(const std::string& imageId);
    void saveImage(const std::string& imageId);
    void showLarger(const std::string& imageId);

    // The panel's "Note" menu and one image's "Screenshot" menu, built fresh at each opening.
    std::vector<StatusMenuItem> panelMenu();
    std::vector<StatusMenuItem> imageMenu(const std::string& imageId);

  private:
    Task<void> fetchSpaces(std::shared_ptr<MenuBarNoteHost> host, std::weak_ptr<bool> live);
    Task<void> runSave(std::shared_ptr<MenuBarNoteHost> host, MenuNotePayload payload,
                       std::weak_ptr<bool> live);
    Task<void> runAddTask(std::shared_ptr<MenuBarNoteHost> host, NoteDestination destination,
                          std::string text, std::weak_ptr<bool> live);
    Task<void> runUnsave(std::shared_ptr<MenuBarNoteHost> host, std::string noteId, std::weak_ptr<bool> live);
    Task<void> runScreenshot(std::shared_ptr<ScreenshotParts> capture, std::weak_ptr<bool> live);
    Task<void> keepFile(std::shared_ptr<ScreenshotParts> capture, std::string imageId, Pixels image,
                        std::optional<std::string> png, std::chrono::system_clock::time_point captured,
                        std::weak_ptr<bool> live);
    Task<void> runSaveImage(std::shared_ptr<ScreenshotParts> capture, std::filesystem::path file,
                            std::weak_ptr<bool> live);
    void showSaved(const MenuNotePayload& sent, const std::string& noteId);
    void undoSave(const MenuNotePayload& sent, const std::string& noteId);
    void openPage(const std::string& path);
    void copyImage(const std::string& imageId);
    // An action that does nothing once the model is gone.
    std::function<void()> whileAlive(std::function<void(MenuBarNoteModel&)> action);
    void dismissToast();
    void requestFocus() { focus.setAlways(focus.current() + 1); }

    Parts parts;
    std::weak_ptr<MenuBarNoteHost> asked;
    std::weak_ptr<NotePanel> window;
    Observable<std::string> typed;
    Observable<std::vector<MenuNoteImage>> attached;
    Observable<bool> working{false};
    Observable<int> focus{0};
    Observable<std::optional<std::vector<NoteSpace>>> loaded;
    Observable<std::optional<std::string>> loadError;
    Observable<std::optional<NoteToast>> shownToast;
    Observable<bool> panelVisible{false};
    ToastMotion motion;
    std::optional<std::string> loadedPlace;
    std::map<std::string, std::function<void()>> toastHandlers;
    RunLoop::TimerId toastTimer = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The sentence a failure shows: the host's own, or a plain one for anything else.
std::string failureSentence(std::exception_ptr error);

} // namespace quorin::menunote
