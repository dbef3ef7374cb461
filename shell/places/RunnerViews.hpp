#pragma once
// The hidden web views that keep places other than the current one syncing: one per place at
// most, each showing the place's sync page and never put in a window. Background sync decides
// when a place's runner is awake and reaches the views through Runners. Main thread only.
#include "shell/QuorinWebView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::places {

// How background sync wakes and releases runners.
class Runners {
  public:
    virtual ~Runners() = default;
    virtual bool hasRunner(const std::string& place) const = 0;
    // Makes the place's runner and keeps it; a place that has one keeps the one it has.
    virtual void wakeRunner(const std::string& place) = 0;
    // Blanks and drops the place's runner; nothing without one.
    virtual void releaseRunner(const std::string& place) = 0;
};

inline constexpr ViewFrame runnerFrame{0, 0, 480, 320};
inline constexpr std::string_view blankPage = "about:blank";

// "/place-sync" with the place as its "place" query item.
std::string runnerPagePath(std::string_view place);

class RunnerViews final : public Runners {
  public:
    // A new runner view of the place, already loading its page.
    using Make = std::function<std::shared_ptr<QuorinWebView>(const std::string& place)>;

    explicit RunnerViews(Make make) : make(std::move(make)) {}

    bool hasRunner(const std::string& place) const override { return views.contains(place); }
    void wakeRunner(const std::string& place) override;
    void releaseRunner(const std::string& place) override;

    // Releases every runner whose place is not in `wanted`.
    void keepOnly(const std::vector<std::string>& wanted);
    std::shared_ptr<QuorinWebView> runner(const std::string& place) const;
    std::vector<std::string> places() const;

  private:
    Make make;
    std::map<std::string, std::shared_ptr<QuorinWebView>> views;
};

} // namespace quorin::places
