#pragma once
// A printer for tests: it records each page it was asked to print and the job's title.
#include "shell/sharing/Printer.hpp"

#include <vector>

namespace quorin::testing {

class ScriptedPrinter final : public desktop::Printer {
  public:
    struct Job {
        const QuorinWebView* view;
        std::string title;
    };
    void print(QuorinWebView& view, const std::string& jobTitle) override {
        jobs.push_back({&view, jobTitle});
    }

    std::vector<Job> jobs;
};

} // namespace quorin::testing
