#pragma once
// The main windows remembered across launches: their frames and page paths in "windows.json"
// in the data folder, reopened at the next launch. Closing the last visible main window hides
// it instead, so its page lives on. Frames are in the desktop's global coordinates (origin at
// the top left); where the desktop cannot tell positions only the sizes come back. Main
// thread only.
#include "platform/RunLoop.hpp"
#include "platform/Window.hpp"
#include "shell/WindowManager.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class WindowRestore {
  public:
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        bool operator==(const Rect&) const = default;
    };

    struct Saved {
        Rect frame;
        std::string path;
        // Written only when no main window was visible; the window is shown all the same.
        bool hidden = false;

        bool operator==(const Saved&) const = default;
    };

    static constexpr std::string_view fileName = "windows.json";
    static constexpr std::size_t mostWindows = 20;
    static constexpr double smallestSide = 200;
    static constexpr std::size_t longestPath = 500;
    static constexpr std::chrono::milliseconds saveDelay{600};
    // A first run, before any library or account was chosen, opens a smaller window.
    static constexpr WindowSize firstRunSize{920, 640};

    // The path to reopen for the address a main page shows; "/" for anything not restorable.
    static std::string restorablePath(std::optional<std::string_view> address);
    // The frame kept when at least half of it lies on the screen it overlaps most; otherwise
    // shrunk to that screen and centred on it.
    static Rect fit(const Rect& frame, const std::vector<Rect>& screens);
    // The valid windows of a file, at most mostWindows; none for a missing or malformed file.
    static std::vector<Saved> load(const std::filesystem::path& file);
    static json::Json encode(const std::vector<Saved>& windows);

    struct Parts {
        WindowManager& windows;
        RunLoop& loop;
        std::filesystem::path dataFolder;
        // The visible areas of the screens, the primary first.
        std::function<std::vector<Rect>()> screens;
        // Where the earlier edition last had its window; none when it left no record.
        std::function<std::optional<Rect>()> earlierFrame;
    };

    explicit WindowRestore(Parts parts);
    ~WindowRestore();
    WindowRestore(const WindowRestore&) = delete;
    WindowRestore& operator=(const WindowRestore&) = delete;

    // Opens the main windows at launch: the saved ones, else one at "/".
    void restore();
    // Follows the main windows' changes and closes from now on.
    void observe();
    // False keeps the window: it was the last visible main window and is now hidden.
    bool shouldClose(MainWindowController& controller);
    // Saves saveDelay from now; a later request moves the save.
    void scheduleSave();
    void save();
    // The records a save would write now, the front-most first.
    std::vector<Saved> collect() const;

    std::filesystem::path file() const { return parts.dataFolder / fileName; }

  private:
    std::vector<Rect> screens() const;
    void frameChanged(MainWindowController& controller);
    void closing(MainWindowController& controller);

    Parts parts;
    // The last frame of each main window outside full screen.
    std::map<const Window*, Rect> normalFrames;
    RunLoop::TimerId pendingSave = 0;
    bool restoring = false;
    bool observing = false;
    // Work posted to the loop checks it, as the loop may outlive this object.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
