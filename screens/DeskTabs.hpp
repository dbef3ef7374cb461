#pragma once
// The saved tabs of the program's main windows under "quorin.desk.tabs" in a settings file. One
// pending save serves every window: a change schedules a write 0.6 s later on the continuous
// clock, replacing the write scheduled before, so a burst of changes writes once.
#include "screens/TabsModel.hpp"

#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/Defaults.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace quorin {

class DeskTabs {
  public:
    static constexpr std::string_view defaultsKey = "quorin.desk.tabs";
    // Where a stored value that is not a saved-tabs record is kept, never lost.
    static constexpr std::string_view damagedKey = "quorin.desk.tabs.damaged";
    static constexpr std::chrono::milliseconds delay{600};

    // "desk-tabs.json" in the program's folder of the user's configuration directory.
    static std::filesystem::path defaultFile();

    DeskTabs(RunLoop& loop, const Clock& clock, std::shared_ptr<Defaults> defaults);
    DeskTabs(const DeskTabs&) = delete;
    DeskTabs& operator=(const DeskTabs&) = delete;
    // A scheduled write is dropped.
    ~DeskTabs();

    // The stored record; none when nothing is stored or it is unreadable, and then an unreadable
    // value is moved to damagedKey.
    std::optional<TabsModel::Saved> saved();
    // Writes the tabs' record at once, dropping a scheduled write.
    void save(const TabsModel& tabs);
    // Schedules a write of the tabs' record; a model gone by then writes nothing.
    void changed(std::weak_ptr<const TabsModel> tabs);

  private:
    static Task<void> later(DeskTabs* self, std::weak_ptr<const TabsModel> tabs, CancelToken token);

    RunLoop& loop;
    const Clock& clock;
    std::shared_ptr<Defaults> defaults;
    std::optional<CancelToken> pending;
};

} // namespace quorin
