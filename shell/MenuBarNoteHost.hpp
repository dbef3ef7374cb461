#pragma once
// The menu-bar note: a small panel hanging from the status item where the user types a quick
// note or a task. The panel knows nothing of places or pages; it asks its host through
// `MenuBarNoteHost`. The host (`MacMenuBarNote`) carries the panel's four data requests to a
// page of the current place that runs hidden in the background ("/float/menu?panel=1"): each
// goes to the page as a command once the page has announced itself ready, and the page answers
// through "commandDone". The hidden page is released 60 seconds after the panel closed while no
// request runs. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/QuorinWebView.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class DesktopAsks;
class WindowManager;
struct StatusMenuItem;

// A failure the panel shows the user as it is.
struct MenuBarNoteError : std::runtime_error {
    explicit MenuBarNoteError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

struct NoteFolder {
    std::string id;
    std::string name;
    std::int64_t depth = 0;

    bool operator==(const NoteFolder&) const = default;
};

struct NoteSpace {
    std::string id;
    std::string name;
    std::string kind;
    bool canEdit = false;
    std::optional<std::string> imageUrl = {};
    std::optional<std::string> markName = {};
    std::vector<NoteFolder> folders = {};

    bool operator==(const NoteSpace&) const = default;
};

struct NoteDestination {
    std::string space;
    std::string spaceName;
    std::optional<std::string> folderId;
    std::optional<std::string> folderName;

    bool operator==(const NoteDestination&) const = default;
};

struct MenuNoteImage {
    std::string id;
    std::string mime;
    std::string name;
    std::string data; // the bytes
    std::chrono::system_clock::time_point captured = {};
    std::optional<std::string> file;

    bool operator==(const MenuNoteImage&) const = default;
};

struct MenuNotePayload {
    NoteDestination destination;
    std::string text;
    std::vector<MenuNoteImage> images;

    bool operator==(const MenuNotePayload&) const = default;
};

// The page's list of spaces; throws std::invalid_argument when it does not decode.
std::vector<NoteSpace> decodeNoteSpaces(const json::Json& spaces);
// The note object a save sends to the page.
json::Json menuNoteObject(const MenuNotePayload& payload);
// A shortcut as symbols ("Alt+Space" gives "⌥Space"); none for the empty text.
std::optional<std::string> shortcutSymbols(std::string_view accelerator);

// What the menu-bar note asks of the application.
class MenuBarNoteHost {
  public:
    virtual ~MenuBarNoteHost() = default;
    virtual std::string placeId() const = 0;
    virtual std::optional<std::string> shortcutLabel() const = 0;
    virtual Task<std::vector<NoteSpace>> destinations() = 0;
    virtual Task<std::string> save(MenuNotePayload payload) = 0;
    virtual Task<void> addTask(std::string text, std::string space) = 0;
    virtual Task<void> unsave(std::string noteId) = 0;
    virtual void open(const std::string& path) = 0;
    virtual std::vector<StatusMenuItem> menuItems() = 0;
};

// The panel, as far as its host needs it. This one only keeps the shown state; the menu-bar
// note's own entry object puts its panel on screen.
class MenuBarNote {
  public:
    explicit MenuBarNote(MenuBarNoteHost& host) : asked(host) {}
    virtual ~MenuBarNote() = default;
    MenuBarNote(const MenuBarNote&) = delete;
    MenuBarNote& operator=(const MenuBarNote&) = delete;
    MenuBarNoteHost& host() const { return asked; }

    // Told true when the panel comes on screen and false when it goes away.
    std::function<void(bool shown)> onShownChange;

    virtual void show();
    virtual void hide();
    virtual void toggle();
    virtual bool isShown() const { return shown; }
    // Forgets what it loaded for the previous place.
    virtual void placeChanged() {}

  private:
    MenuBarNoteHost& asked;
    bool shown = false;
};

class MacMenuBarNote final : public MenuBarNoteHost {
  public:
    static constexpr std::string_view pagePath = "/float/menu?panel=1";
    static constexpr std::string_view readyMessage = "quorinMenuNoteReady";
    static constexpr std::chrono::seconds readyTimeout{20};
    static constexpr std::chrono::seconds dropDelay{60};

    struct Platform {
        RunLoop& loop;
        // The stored desktop settings.
        Defaults& settings;
        WindowManager& windows;
        DesktopAsks& asks;
        // A hidden web view of the role `menuNote` for the place, in no window.
        std::function<std::shared_ptr<QuorinWebView>(const std::optional<std::string>& place)> makeView;
        std::function<void()> activate;
        // Makes the panel for the host on first use; none: one that only keeps its state.
        std::function<std::unique_ptr<MenuBarNote>(MenuBarNoteHost& host)> makeNote = {};
    };

    explicit MacMenuBarNote(Platform platform);
    ~MacMenuBarNote() override;
    MacMenuBarNote(const MacMenuBarNote&) = delete;
    MacMenuBarNote& operator=(const MacMenuBarNote&) = delete;

    // The status item's compact entries for the panel's menu.
    std::function<std::vector<StatusMenuItem>()> compactMenu;

    std::string placeId() const override;
    std::optional<std::string> shortcutLabel() const override;
    Task<std::vector<NoteSpace>> destinations() override;
    Task<std::string> save(MenuNotePayload payload) override;
    Task<void> addTask(std::string text, std::string space) override;
    Task<void> unsave(std::string noteId) override;
    void open(const std::string& path) override;
    std::vector<StatusMenuItem> menuItems() override;

    // The panel, made on first use.
    MenuBarNote& note();
    bool started() const { return made != nullptr; }
    // The background view of the current place, made and loading when needed.
    std::shared_ptr<QuorinWebView> ensureView();
    void dropView();
    void shownChanged(bool shown);

    const std::shared_ptr<QuorinWebView>& view() const { return page; }
    bool pageReady() const { return isReady; }
    int running() const { return actions; }
    bool dropPending() const { return dropTimer != 0; }

  private:
    Task<json::Json> runPageAction(json::Json command, std::chrono::seconds timeout);
    Task<std::shared_ptr<QuorinWebView>> ready();
    void pageReadyChanged(bool ready, const QuorinWebView* view);
    void finishPageAction();
    void keepAwakeWhileBusy();
    void scheduleDrop();
    void cancelDrop();

    Platform parts;
    std::unique_ptr<MenuBarNote> made;
    std::shared_ptr<QuorinWebView> page;
    bool shown = false;
    bool isReady = false;
    int actions = 0;
    std::uint64_t nextWaiter = 0;
    std::map<std::uint64_t, std::function<void(bool)>> readyWaiters;
    RunLoop::TimerId dropTimer = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
