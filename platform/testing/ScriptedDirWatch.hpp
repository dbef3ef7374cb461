#pragma once
// Folder watching for tests: events come when the test triggers them, on the test's thread.
// Any path can be watched unless refused, and every watch made is remembered.
#include "platform/DirWatch.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace quorin {

class ScriptedDirWatch final : public DirWatch {
  public:
    ScriptedDirWatch() = default;
    ScriptedDirWatch(const ScriptedDirWatch&) = delete;
    ScriptedDirWatch& operator=(const ScriptedDirWatch&) = delete;

    std::unique_ptr<Watch> watch(const std::string& folder, std::function<void()> onEvent) override;

    // Runs the handlers of the folder's live watches; answers how many ran.
    std::size_t trigger(const std::string& folder);
    // The folder went away: its watches end (and say so) after running their handlers once.
    void end(const std::string& folder);
    // Watching the folder fails from now on.
    void refuse(const std::string& folder);

    // The folders of the watches that exist, in the order they were made.
    std::vector<std::string> watchedFolders() const;
    // Every watch ever made, in order, including ended and dropped ones.
    const std::vector<std::string>& history() const { return made; }

  private:
    struct Entry {
        std::string folder;
        std::function<void()> onEvent;
        bool active = true;
    };
    class ScriptedWatch;

    std::shared_ptr<std::map<std::uint64_t, Entry>> entries =
        std::make_shared<std::map<std::uint64_t, Entry>>();
    std::uint64_t last = 0;
    std::set<std::string> refused;
    std::vector<std::string> made;
};

} // namespace quorin
