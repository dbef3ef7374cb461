#pragma once
// Event sources on folders: a handler runs when an entry of a watched folder is created, removed,
// renamed, written or has its attributes changed, and when the folder itself is removed or moved.
// The handler says only that something happened; what changed is for the caller to find out.
#include <functional>
#include <memory>
#include <string>

namespace quorin {

class DirWatch {
  public:
    // Watching lasts as long as this lives. Watches must not outlive their DirWatch.
    class Watch {
      public:
        virtual ~Watch() = default;
        // False once the watched folder is gone (removed, or its file system unmounted): no
        // event will come any more, even when a folder of that name appears again.
        virtual bool isActive() const = 0;
    };

    virtual ~DirWatch() = default;
    // Nothing when the folder can't be watched: missing, not a folder, a symbolic link, or no
    // watch left. The handler never runs inside this call.
    virtual std::unique_ptr<Watch> watch(const std::string& folder, std::function<void()> onEvent) = 0;
};

} // namespace quorin
