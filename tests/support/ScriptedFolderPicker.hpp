#pragma once
// A folder picker that answers from a script: each ask takes the next answer, and nothing (the
// user cancelled) once the script is used up. It remembers the windows it was asked for.
#include "shell/FolderPicker.hpp"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace quorin::testing {

class ScriptedFolderPicker final : public FolderPicker {
  public:
    Task<std::optional<std::filesystem::path>> pickFolder(std::shared_ptr<Window> window) override {
        askedFor.push_back(window);
        std::optional<std::filesystem::path> answer;
        if (!answers.empty()) {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        co_return answer;
    }

    std::deque<std::optional<std::filesystem::path>> answers;
    // One entry per ask, in order; an empty one when the page had no window.
    std::vector<std::weak_ptr<Window>> askedFor;
};

} // namespace quorin::testing
