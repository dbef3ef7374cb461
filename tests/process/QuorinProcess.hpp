#pragma once
// The built `quorin` as a user runs it: started with a data folder and a web bundle of its
// own, stopped by a signal or by the application's quit action over D-Bus, waited for with a
// bound so that a hang is a failure, not a stuck test.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin::testing {

class QuorinProcess {
  public:
    struct Options {
        std::filesystem::path dataFolder;
        std::filesystem::path bundle;
        // Added to the test's own environment.
        std::map<std::string, std::string> environment = {};
        // After the program's name: addresses to open, as a desktop passes them.
        std::vector<std::string> arguments = {};
    };

    explicit QuorinProcess(Options options);
    // Kills the program when the test left it running.
    ~QuorinProcess();
    QuorinProcess(const QuorinProcess&) = delete;
    QuorinProcess& operator=(const QuorinProcess&) = delete;

    void signal(int number) const;
    // Activates "app.quit" of the running instance over the session bus; false when no instance
    // of this data folder answers.
    bool activateQuit() const;
    // The wait status once the program ended within the bound.
    std::optional<int> waitForExit(std::chrono::milliseconds bound);
    bool running() const { return !status; }
    // What the program wrote to its standard error.
    std::string errors() const;
    // A sanitizer or a crash handler spoke.
    bool reportedFault() const;

  private:
    Options options;
    pid_t pid = -1;
    std::optional<int> status;
    std::filesystem::path errorFile;
};

// "exited 0", "killed by signal 11", ...
std::string describeStatus(int status);

} // namespace quorin::testing
