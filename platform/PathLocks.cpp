#include "platform/PathLocks.hpp"

#include <condition_variable>
#include <mutex>
#include <unordered_set>

namespace quorin {
namespace {

struct Table {
    std::mutex lock;
    std::condition_variable released;
    std::unordered_set<std::string> held;
};

Table& table() {
    static Table shared;
    return shared;
}

} // namespace

PathLock::PathLock(std::string path) : path(std::move(path)) {
    auto& t = table();
    std::unique_lock guard(t.lock);
    t.released.wait(guard, [&] { return !t.held.contains(this->path); });
    t.held.insert(this->path);
}

PathLock::~PathLock() {
    auto& t = table();
    {
        std::lock_guard guard(t.lock);
        t.held.erase(path);
    }
    t.released.notify_all();
}

} // namespace quorin
