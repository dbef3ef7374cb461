#pragma once
// Notices changes that other programs, other devices or a cloud drive make to the open library
// and reports them as change records (a path and its kind of change) sorted by path. It reads no file: it
// compares successive listings (path, etag, downloaded) with what the last one showed. It lists again on a
// poll timer, on events in the folders of a library kept on this device, when the application
// becomes active, and when asked to.
//
// Everything runs on the library queue, through that queue's run loop: make the watcher there and
// call it only there. The service's own writes and removals edit state() there too, so they are
// never reported.
#include "platform/AppActivity.hpp"
#include "platform/DirWatch.hpp"
#include "platform/RunLoop.hpp"
#include "shell/library/LibraryFS.hpp"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class LibraryWatcher : public std::enable_shared_from_this<LibraryWatcher> {
    struct Token {};

  public:
    // What the watcher runs on. All three must outlive the watcher, and the run loop also any
    // activity notice still on its way to it.
    struct Platform {
        // The library queue's: scans, timers and folder events run there.
        RunLoop& queue;
        // Its handlers must run on that queue.
        DirWatch& folders;
        AppActivity& activity;
    };

    // What the last listing showed of one path.
    struct Known {
        std::string etag;
        bool downloaded = false;
        bool operator==(const Known&) const = default;
    };

    // One path that changed, and how.
    struct Change {
        enum class Kind { changed, downloaded, removed };
        std::string path;
        Kind kind = Kind::changed;
        bool operator==(const Change&) const = default;
    };
    using List = std::function<std::vector<LibraryEntry>()>;
    using OnChanges = std::function<void(const std::vector<Change>&)>;

    // "changed", "downloaded" or "removed": the kind as the page reads it.
    static std::string_view kindName(Change::Kind kind);

    static constexpr std::chrono::seconds pollInterval{30};
    static constexpr std::chrono::seconds quietInterval{120};
    static constexpr std::chrono::seconds longestInterval{300};
    static constexpr std::chrono::milliseconds debounce{300};
    static constexpr std::size_t maxWatchedFolders = 256;

    // Starts watching: seeds the state from one listing and sets up the folder watches on the
    // queue shortly after, polls every 30 s, and rescans when the application becomes active.
    // localRoot is the library folder when the library lives only on this device (its folders are
    // then watched and the poll backs off while nothing changes); none otherwise. list may throw:
    // a failed listing changes nothing. onChanges receives each non-empty report and may stop or
    // drop the watcher.
    static std::shared_ptr<LibraryWatcher>
    create(Platform platform, std::optional<std::filesystem::path> localRoot, List list, OnChanges onChanges);

    LibraryWatcher(Token, Platform platform, std::optional<std::filesystem::path> localRoot, List list,
                   OnChanges onChanges);
    ~LibraryWatcher();
    LibraryWatcher(const LibraryWatcher&) = delete;
    LibraryWatcher& operator=(const LibraryWatcher&) = delete;

    // Lists now and reports what changed since the last listing.
    void scan();
    // A scan 0.3 s after the last request.
    void scheduleScan();
    // Ends all watching, for good: no scan, report, timer or folder watch after this.
    void stop();
    // What the last listing showed, by library path.
    std::map<std::string, Known>& state() { return known; }

  private:
    struct FolderId {
        dev_t device;
        ino_t inode;
        bool operator==(const FolderId&) const = default;
    };
    struct Folder {
        std::string path;
        // None when the folder can't be looked at.
        std::optional<FolderId> id;
    };
    struct Source {
        FolderId id;
        std::unique_ptr<DirWatch::Watch> watch;
    };

    void seedState();
    void armTimer();
    void tick();
    void timerFired();
    void becameActive();
    void adaptInterval(bool changed);
    std::vector<Folder> collectFolders() const;
    void refreshDirectorySources();

    Platform platform;
    List list;
    OnChanges onChanges;
    std::map<std::string, Known> known;
    // The poll timer: its next deadline while it exists, and the run loop's timer while it runs.
    std::optional<std::chrono::steady_clock::time_point> nextTick;
    RunLoop::TimerId timer = 0;
    std::vector<Subscription> observers;
    RunLoop::TimerId pending = 0;
    bool stopped = false;
    bool paused = false;
    std::optional<std::filesystem::path> localRoot;
    std::chrono::seconds interval = pollInterval;
    std::map<std::string, Source> dirSources;
};

} // namespace quorin
