/*
 * Watches are entries in a map keyed by a rising id. The map is shared with the ScriptedWatch
 * objects, so a watch may outlive the ScriptedDirWatch that made it; dropping the watch erases its
 * entry. The map has no lock, so all use belongs on one thread.
 */
#include "platform/testing/ScriptedDirWatch.hpp"

namespace quorin {

class ScriptedDirWatch::ScriptedWatch final : public Watch {
  public:
    ScriptedWatch(std::shared_ptr<std::map<std::uint64_t, Entry>> entries, std::uint64_t id)
        : entries(std::move(entries)), id(id) {}
    ~ScriptedWatch() override { entries->erase(id); }
    bool isActive() const override { return entries->at(id).active; }

  private:
    std::shared_ptr<std::map<std::uint64_t, Entry>> entries;
    std::uint64_t id;
};

std::unique_ptr<DirWatch::Watch> ScriptedDirWatch::watch(const std::string& folder,
                                                         std::function<void()> onEvent) {
    // A refused folder gets neither an id nor a place in history().
    if (refused.contains(folder)) return nullptr;
    auto id = ++last;
    entries->emplace(id, Entry{folder, std::move(onEvent)});
    made.push_back(folder);
    return std::make_unique<ScriptedWatch>(entries, id);
}

std::size_t ScriptedDirWatch::trigger(const std::string& folder) {
    // Copied first: a handler may drop watches.
    std::vector<std::function<void()>> handlers;
    // Handlers copied here still run if an earlier one drops their watch.
    for (const auto& [id, entry] : *entries)
        if (entry.folder == folder && entry.active) handlers.push_back(entry.onEvent);
    for (const auto& handler : handlers)
        handler();
    return handlers.size();
}

void ScriptedDirWatch::end(const std::string& folder) {
    // Goes first, since trigger skips inactive entries. The entries stay listed until their
    // watches are dropped.
    trigger(folder);
    for (auto& [id, entry] : *entries)
        if (entry.folder == folder) entry.active = false;
}

void ScriptedDirWatch::refuse(const std::string& folder) {
    refused.insert(folder);
}

std::vector<std::string> ScriptedDirWatch::watchedFolders() const {
    std::vector<std::string> out;
    for (const auto& [id, entry] : *entries)
        out.push_back(entry.folder);
    return out;
}

} // namespace quorin
