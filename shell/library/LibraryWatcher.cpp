/*
 * Finds out what changed in a library by listing it and comparing the result with the etags and
 * download states remembered from the last listing. A timer drives this polling, slower while a
 * local library is quiet. For a local folder, directory watches only bring the next scan forward;
 * what they miss is found by polling. Both ways lead to scan(), which updates the memory, reports,
 * and renews the watches. All state belongs to the queue, and callbacks hold weak pointers so that
 * they never keep a watcher alive.
 */
#include "shell/library/LibraryWatcher.hpp"

#include "shell/library/FolderFS.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace quorin {

// A factory is needed because weak_from_this() is still empty inside the constructor, and the
// timer and watches depend on it. Seeding is posted to the queue, so the first listing doesn't run
// within this call.
std::shared_ptr<LibraryWatcher> LibraryWatcher::create(Platform platform,
                                                       std::optional<std::filesystem::path> localRoot,
                                                       List list, OnChanges onChanges) {
    auto watcher = std::make_shared<LibraryWatcher>(Token{}, platform, std::move(localRoot), std::move(list),
                                                    std::move(onChanges));
    std::weak_ptr<LibraryWatcher> weak = watcher;
    platform.queue.post([weak] {
        if (auto self = weak.lock()) {
            self->seedState();
            self->refreshDirectorySources();
        }
    });
    // Must be set before armTimer(), which dereferences it to work out the delay.
    watcher->nextTick = platform.queue.now() + watcher->interval;
    watcher->armTimer();
    // The notice comes on the main thread; the watcher is touched only on its queue.
    watcher->observers.push_back(platform.activity.onDidBecomeActive([weak, &queue = platform.queue] {
        queue.post([weak] {
            if (auto self = weak.lock()) self->becameActive();
        });
    }));
    return watcher;
}

std::string_view LibraryWatcher::kindName(Change::Kind kind) {
    switch (kind) {
    case Change::Kind::changed:
        return "changed";
    case Change::Kind::downloaded:
        return "downloaded";
    case Change::Kind::removed:
        return "removed";
    }
    // Reached only by a value outside the enumeration; the switch handles all the named kinds.
    return "changed";
}

LibraryWatcher::LibraryWatcher(Token, Platform platform, std::optional<std::filesystem::path> localRoot,
                               List list, OnChanges onChanges)
    : platform(platform), list(std::move(list)), onChanges(std::move(onChanges)),
      localRoot(std::move(localRoot)) {}

LibraryWatcher::~LibraryWatcher() {
    platform.queue.cancel(timer);
    platform.queue.cancel(pending);
}

// Records the files already there without reporting them. If the listing fails, the memory stays
// empty and the first scan that succeeds reports each file as changed.
void LibraryWatcher::seedState() {
    if (stopped) return;
    std::vector<LibraryEntry> entries;
    try {
        entries = list();
    } catch (...) {
        return;
    }
    for (const auto& entry : entries)
        known[entry.path] = {entry.etag, entry.downloaded};
}

// Works towards a fixed moment rather than a fixed delay, so time spent in a tick doesn't push
// later ticks back. After a long pause that moment may already have passed.
void LibraryWatcher::armTimer() {
    timer = platform.queue.postAfter(*nextTick - platform.queue.now(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->tick();
    });
}

void LibraryWatcher::tick() {
    timer = 0;
    if (stopped) return;
    // A repeating timer keeps its phase; ticks missed while it was held back come as this one.
    auto now = platform.queue.now();
    // Moves to the first tick after now in whole intervals. With nextTick 100, interval 10 and now
    // 127, 27 / 10 gives 2, plus 1 makes 3, so the next tick is at 130. A tick exactly on time
    // moves on by one interval.
    if (*nextTick <= now) *nextTick += ((now - *nextTick) / interval + 1) * interval;
    // Armed before the work, because timerFired() may cancel this timer to pause, or a scan may
    // replace it with one at a new interval. Arming afterwards would undo either.
    armTimer();
    timerFired();
}

void LibraryWatcher::timerFired() {
    if (platform.activity.isActive()) {
        scan();
    } else {
        // In the background polling stops until the application becomes active again.
        paused = true;
        platform.queue.cancel(timer);
        timer = 0;
    }
}

// Scans even if no tick had fallen in the background to set paused, since files may have changed
// during a short absence as well.
void LibraryWatcher::becameActive() {
    // stop() clears paused, so a late notice resumes nothing.
    if (paused) {
        paused = false;
        armTimer();
    }
    scheduleScan();
}

// Each call replaces the waiting scan, so a burst of folder events ends in one scan, a debounce
// time after the last of them.
void LibraryWatcher::scheduleScan() {
    if (stopped) return;
    platform.queue.cancel(pending);
    pending = platform.queue.postAfter(debounce, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            // Cleared first because the handle is spent once its callback runs; a later cancel
            // must not be given it.
            self->pending = 0;
            self->scan();
        }
    });
}

void LibraryWatcher::scan() {
    if (stopped) return;
    // onChanges may drop the last other owner.
    auto keep = shared_from_this();
    std::vector<LibraryEntry> entries;
    try {
        // A failed listing leaves the memory untouched. Treating it as an empty one would report
        // the whole library as removed.
        entries = list();
    } catch (...) {
        return;
    }
    // Ordered by bytes, which for UTF-8 is the order of Unicode scalar values.
    std::map<std::string, Change::Kind> kinds;
    // Holds views into the paths of entries, which therefore must not be altered until the removal
    // loop is done.
    std::set<std::string_view> seen;
    for (const auto& entry : entries) {
        seen.insert(entry.path);
        // The order of the cases matters: a file that arrives with a new etag is reported once, as
        // downloaded. A file whose content goes away again under the same etag isn't reported, but
        // it is remembered, so its return counts as downloaded.
        auto found = known.find(entry.path);
        if (found == known.end())
            kinds[entry.path] = Change::Kind::changed;
        else if (!found->second.downloaded && entry.downloaded)
            kinds[entry.path] = Change::Kind::downloaded;
        else if (found->second.etag != entry.etag)
            kinds[entry.path] = Change::Kind::changed;
        // Has to follow the comparison, since found points at the very record overwritten here.
        known[entry.path] = {entry.etag, entry.downloaded};
    }
    for (auto it = known.begin(); it != known.end();) {
        if (seen.contains(it->first)) {
            ++it;
        } else {
            // Noted before the erase, which destroys the path that it->first refers to.
            kinds[it->first] = Change::Kind::removed;
            it = known.erase(it);
        }
    }
    adaptInterval(!kinds.empty());
    if (!kinds.empty()) {
        std::vector<Change> report;
        report.reserve(kinds.size());
        for (const auto& [path, kind] : kinds)
            report.push_back({path, kind});
        // The memory is already up to date, so a scan started from within the callback doesn't
        // report these changes again. The callback may also stop the watcher, which the refresh
        // below checks for.
        onChanges(report);
    }
    refreshDirectorySources();
}

void LibraryWatcher::adaptInterval(bool changed) {
    if (!localRoot || stopped) return;
    // A change brings back the short interval; quiet scans double it between two bounds. For
    // illustration, with an interval of 40, a quietInterval of 30 and a longestInterval of 60,
    // doubling gives 80, cut to 60. The next quiet scan gives 60 again and returns early, so the
    // running timer isn't disturbed.
    auto next = changed ? pollInterval : std::min(std::max(2 * interval, quietInterval), longestInterval);
    if (next == interval) return;
    interval = next;
    nextTick = platform.queue.now() + interval;
    // A folder event can cause a scan in the background. The new interval is kept, but the timer
    // stays off until becameActive() arms it.
    if (paused) return;
    platform.queue.cancel(timer);
    armTimer();
}

std::vector<LibraryWatcher::Folder> LibraryWatcher::collectFolders() const {
    std::error_code error;
    auto resolved = std::filesystem::canonical(*localRoot, error);
    std::string root = error ? localRoot->string() : resolved.string();
    auto identify = [](const std::string& path) -> std::optional<FolderId> {
        struct stat st {};
        // lstat() doesn't follow links, so a link to a folder isn't entered, and a link back to a
        // parent can't send the walk round in circles.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        return FolderId{st.st_dev, st.st_ino};
    };
    // Depth first, the root first, at most maxWatchedFolders.
    std::vector<Folder> collected;
    std::vector<Folder> stack{{root, identify(root)}};
    while (!stack.empty() && collected.size() < maxWatchedFolders) {
        collected.push_back(std::move(stack.back()));
        stack.pop_back();
        // This reference stays valid through the loop because only stack grows there; collected
        // isn't added to until the next round.
        const std::string& path = collected.back().path;
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), &::closedir);
        if (!dir) continue;
        while (auto* item = ::readdir(dir.get())) {
            std::string_view name = item->d_name;
            // The leading dot also rules out "." and "..", without which the walk would revisit
            // the same folder and its parent. Folders left out by the cap or by these names have
            // no watch of their own.
            if (name.starts_with('.') || FolderFS::isIgnoredName(name)) continue;
            std::string child = path + "/" + std::string(name);
            if (auto id = identify(child)) stack.push_back({std::move(child), id});
        }
    }
    return collected;
}

void LibraryWatcher::refreshDirectorySources() {
    if (!localRoot || stopped) return;
    auto folders = collectFolders();
    std::map<std::string_view, FolderId> wanted;
    for (const auto& folder : folders)
        if (folder.id) wanted.emplace(folder.path, *folder.id);
    // A watch stays while its path names the same folder and the folder still exists; a folder
    // removed and made again, or another moved into its place, gets a new one.
    std::erase_if(dirSources, [&](const auto& entry) {
        auto found = wanted.find(entry.first);
        // Device and inode together identify a folder, so one replaced under the same path is
        // noticed although its name is unchanged.
        return found == wanted.end() || found->second != entry.second.id || !entry.second.watch->isActive();
    });
    for (const auto& folder : folders) {
        if (!folder.id || dirSources.contains(folder.path)) continue;
        auto watch = platform.folders.watch(folder.path, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->scheduleScan();
        });
        // A watch that couldn't be made is left out and tried again at the next refresh; until
        // then polling covers the folder.
        if (watch) dirSources.emplace(folder.path, Source{*folder.id, std::move(watch)});
    }
}

// Final, since nothing sets stopped back. nextTick can be emptied because the paths leading to
// armTimer() check stopped, or paused, which is cleared here too.
void LibraryWatcher::stop() {
    stopped = true;
    dirSources.clear();
    paused = false;
    platform.queue.cancel(timer);
    timer = 0;
    nextTick.reset();
    platform.queue.cancel(pending);
    pending = 0;
    observers.clear();
}

} // namespace quorin
