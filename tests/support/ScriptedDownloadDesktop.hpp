#pragma once
// Downloads' desktop for tests: each save chooser takes the next scripted answer, and nothing
// (the user cancelled) once the script is used up; alerts and saved files are recorded.
#include "app/DownloadDesktop.hpp"

#include <deque>
#include <utility>
#include <vector>

namespace quorin::testing {

class ScriptedDownloadDesktop final : public DownloadDesktop {
  public:
    struct Alert {
        std::string message;
        std::string detail;
    };

    void chooseDestination(GtkWindow*, const std::string& name, Chosen chosen) override {
        proposed.push_back(name);
        std::optional<std::filesystem::path> answer;
        if (!answers.empty()) {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        chosen(std::move(answer));
    }
    void showFailure(GtkWindow*, const std::string& message, const std::string& detail) override {
        alerts.push_back({message, detail});
    }
    void saved(const std::filesystem::path& file) override { savedFiles.push_back(file); }

    std::deque<std::optional<std::filesystem::path>> answers;
    // The names the choosers proposed, in order.
    std::vector<std::string> proposed;
    std::vector<Alert> alerts;
    std::vector<std::filesystem::path> savedFiles;
};

} // namespace quorin::testing
