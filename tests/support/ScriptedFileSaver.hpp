#pragma once
// A save panel that answers from a script: each ask takes the next answer, and nothing (the
// user cancelled) once the script is used up. It remembers the names it offered and the windows
// it was asked for.
#include "shell/FileSaver.hpp"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin::testing {

class ScriptedFileSaver final : public FileSaver {
  public:
    Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string name,
                                                              std::shared_ptr<Window> window) override {
        offeredNames.push_back(std::move(name));
        askedFor.push_back(window);
        std::optional<std::filesystem::path> answer;
        if (!answers.empty()) {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        co_return answer;
    }

    std::deque<std::optional<std::filesystem::path>> answers;
    // One entry per ask, in order.
    std::vector<std::string> offeredNames;
    // An empty entry when the page had no window.
    std::vector<std::weak_ptr<Window>> askedFor;
};

} // namespace quorin::testing
