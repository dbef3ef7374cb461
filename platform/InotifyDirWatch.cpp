/*
 * Turns inotify events on folders into handler calls from a GLib main context. watch registers a
 * folder with the kernel and files an entry under its descriptor; when the inotify instance
 * becomes readable, readEvents drains the queue, notes which folders were touched and calls their
 * handlers. A FolderWatch and its entry belong together: destroying an active handle calls forget,
 * while a watch the kernel ended is marked inactive and skips that. Active handles call back into
 * the owner, so it must outlive them.
 */
#include "platform/InotifyDirWatch.hpp"

#include <glib-unix.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace quorin {

namespace {

constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                       IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Only a real folder: a link to one, or something swapped in for it after the caller looked, fails.
constexpr std::uint32_t watchFlags = folderEvents | IN_ONLYDIR | IN_DONT_FOLLOW;

} // namespace

class InotifyDirWatch::FolderWatch final : public Watch {
  public:
    FolderWatch(InotifyDirWatch& owner, int descriptor, std::uint64_t id)
        : owner(owner), descriptor(descriptor), id(id) {}
    ~FolderWatch() override {
        if (active) owner.forget(descriptor, id);
    }
    bool isActive() const override { return active; }

  private:
    friend class InotifyDirWatch;
    InotifyDirWatch& owner;
    int descriptor;
    std::uint64_t id;
    bool active = true;
};

InotifyDirWatch::InotifyDirWatch(GMainContext* context) : inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!inotify) files::throwErrno("inotify_init1");
    source = g_unix_fd_source_new(inotify.get(), G_IO_IN);
    g_source_set_callback(source, G_SOURCE_FUNC(&InotifyDirWatch::readable), this, nullptr);
    g_source_attach(source, context);
}

InotifyDirWatch::~InotifyDirWatch() {
    // Detaches the source first, so readable can't be called with this object gone; the unref then
    // drops the constructor's own reference.
    g_source_destroy(source);
    g_source_unref(source);
}

std::unique_ptr<DirWatch::Watch> InotifyDirWatch::watch(const std::string& folder,
                                                        std::function<void()> onEvent) {
    if (count >= maxWatches) return nullptr;
    int descriptor = ::inotify_add_watch(inotify.get(), folder.c_str(), watchFlags);
    if (descriptor < 0) return nullptr;
    auto watch = std::make_unique<FolderWatch>(*this, descriptor, ++lastId);
    watches[descriptor].push_back({watch->id, watch.get(), std::move(onEvent)});
    ++count;
    return watch;
}

void InotifyDirWatch::forget(int descriptor, std::uint64_t id) {
    auto found = watches.find(descriptor);
    if (found == watches.end()) return;
    auto& entries = found->second;
    auto removed = std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
    count -= removed;
    // Handles on the same folder share one kernel watch, so it goes only with the last of them.
    if (removed > 0 && entries.empty()) {
        ::inotify_rm_watch(inotify.get(), descriptor);
        watches.erase(found);
    }
}

gboolean InotifyDirWatch::readable(gint, GIOCondition, gpointer self) {
    static_cast<InotifyDirWatch*>(self)->readEvents();
    return G_SOURCE_CONTINUE;
}

void InotifyDirWatch::readEvents() {
    std::set<int> touched;
    std::set<int> ended;
    bool overflowed = false;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        ssize_t length = ::read(inotify.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        // On this non-blocking descriptor an emptied queue reads as an error (EAGAIN), which ends
        // the loop.
        if (length <= 0) break;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            // A record is the header plus len bytes of padded name: 16 + 16 moves on by 32.
            offset += ssize_t(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) overflowed = true;
            if (event.wd < 0) continue;
            // A set, so many events on one folder in this drain call each of its handlers once.
            touched.insert(event.wd);
            if (event.mask & IN_IGNORED) ended.insert(event.wd);
        }
    }
    // Events were lost when the queue overflowed: every folder may have changed.
    std::vector<std::function<void()>> handlers;
    // Gathered before ended watches are erased below, so their handlers hear of the end too.
    for (const auto& [descriptor, entries] : watches)
        if (overflowed || touched.contains(descriptor))
            for (const auto& entry : entries)
                handlers.push_back(entry.onEvent);
    // The kernel dropped these watches (folder removed, file system unmounted); so do we.
    for (int descriptor : ended) {
        auto found = watches.find(descriptor);
        // Already gone when forget removed the watch itself, since the kernel answers that with
        // IN_IGNORED too.
        if (found == watches.end()) continue;
        for (auto& entry : found->second)
            entry.watch->active = false;
        count -= found->second.size();
        watches.erase(found);
    }
    // Handlers run last, on copies: they may add or drop watches.
    for (const auto& handler : handlers)
        handler();
}

} // namespace quorin
