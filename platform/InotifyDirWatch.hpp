#pragma once
// Folder watching with one inotify instance whose descriptor is a source on a GLib main context:
// handlers run on the thread that iterates that context. Use the object and its watches on that
// thread, or while nothing iterates the context.
#include "platform/DirWatch.hpp"
#include "platform/Files.hpp"

#include <glib.h>

#include <cstdint>
#include <map>
#include <vector>

namespace quorin {

class InotifyDirWatch final : public DirWatch {
  public:
    static constexpr std::size_t maxWatches = 256;

    // Throws std::system_error when the system gives no inotify instance.
    explicit InotifyDirWatch(GMainContext* context);
    ~InotifyDirWatch() override;
    InotifyDirWatch(const InotifyDirWatch&) = delete;
    InotifyDirWatch& operator=(const InotifyDirWatch&) = delete;

    std::unique_ptr<Watch> watch(const std::string& folder, std::function<void()> onEvent) override;

  private:
    class FolderWatch;
    struct Entry {
        std::uint64_t id;
        FolderWatch* watch;
        std::function<void()> onEvent;
    };

    static gboolean readable(gint fd, GIOCondition condition, gpointer self);
    void readEvents();
    void forget(int descriptor, std::uint64_t id);

    files::Fd inotify;
    GSource* source = nullptr;
    std::uint64_t lastId = 0;
    std::size_t count = 0;
    // By watch descriptor: the kernel gives one descriptor per folder, however often it is watched.
    std::map<int, std::vector<Entry>> watches;
};

} // namespace quorin
