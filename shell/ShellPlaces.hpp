#pragma once
// What the shell asks of the places (the local library and each signed-in account) and of
// the stored shell mode.
#include "platform/Defaults.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/AppRequest.hpp"

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class LibraryService;

inline constexpr std::string_view localLibraryPlace = "library";
inline constexpr std::string_view shellModeKey = "quorin.shell.mode";

// "local" or "account" as stored under "quorin.shell.mode"; anything else, or nothing, "unset".
std::string storedShellMode(Defaults& defaults);

class ShellPlaces {
  public:
    virtual ~ShellPlaces() = default;

    // The current place of the saved places state; none when it has none.
    virtual std::optional<std::string> currentPlace() = 0;
    // "local", "account" or "unset".
    virtual std::string modeOf(const std::optional<std::string>& place) = 0;
    virtual std::shared_ptr<const ShellServer> serverForPlace(const std::optional<std::string>& place) = 0;
    // The places' launch step: false ends the launch.
    virtual Task<bool> start() = 0;
};

// Places a test sets by hand.
class ScriptedPlaces final : public ShellPlaces {
  public:
    std::optional<std::string> current = std::string(localLibraryPlace);
    std::map<std::string, std::string> modes{{std::string(localLibraryPlace), "local"}};
    std::string modeWithoutPlace = "unset";
    bool startAnswer = true;
    int starts = 0;

    std::optional<std::string> currentPlace() override { return current; }
    std::string modeOf(const std::optional<std::string>& place) override;
    std::shared_ptr<const ShellServer> serverForPlace(const std::optional<std::string>&) override {
        return {};
    }
    Task<bool> start() override;
};

} // namespace quorin
