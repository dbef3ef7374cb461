#pragma once
// The sidebar layout the engine keeps for the user. A save shows at once and stays shown until
// the engine's value agrees or the settle time passes; a newer save replaces an older one's
// pending layout, which the older one's task then leaves alone. Main thread only.
#include "screens/SidebarLayout.hpp"

#include "engine/EngineClient.hpp"
#include "engine/ValueStore.hpp"

#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include "ui/Observable.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class SidebarLayoutStore : public std::enable_shared_from_this<SidebarLayoutStore> {
  public:
    static constexpr std::chrono::milliseconds lookEvery{50};
    static constexpr std::string_view saveFailed = "Couldn't save the sidebar. Try again.";

    static std::shared_ptr<SidebarLayoutStore> create(std::shared_ptr<EngineClient> client,
                                                      std::function<void(std::string)> failed, RunLoop& loop,
                                                      const Clock& clock);
    SidebarLayoutStore(const SidebarLayoutStore&) = delete;
    SidebarLayoutStore& operator=(const SidebarLayoutStore&) = delete;
    ~SidebarLayoutStore();

    std::optional<SidebarLayout::Saved> saved() const;
    // The pending save's layout while one waits, else the engine's.
    SidebarLayout::Slots slots() const;
    // None restores the defaults and asks the engine to forget its layout.
    void save(std::optional<SidebarLayout::Slots> slots);

    std::chrono::nanoseconds settle = std::chrono::seconds(3);
    const std::shared_ptr<ValueStore<contract::SettingsQueryValue>> live;

  private:
    struct Pending {
        int token = 0;
        SidebarLayout::Slots slots;
        bool operator==(const Pending&) const = default;
    };

    SidebarLayoutStore(std::shared_ptr<EngineClient> client, std::function<void(std::string)> failed,
                       RunLoop& loop, const Clock& clock);
    bool stillPending(const Pending& mine) const { return pending.peek() == mine; }
    static Task<void> saveTask(std::weak_ptr<SidebarLayoutStore> weak, Pending mine,
                               contract::JSONValue layout);

    const std::shared_ptr<EngineClient> client;
    const std::function<void(std::string)> failed;
    RunLoop& loop;
    const Clock& clock;
    ui::Observable<std::optional<Pending>> pending;
    int nextToken = 0;
};

} // namespace quorin
