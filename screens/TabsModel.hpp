#pragma once
// The tabs of one main window: the home tab first, the active tab, the closed-tab stack, the
// titles of joined tabs' panes and the remembered tab sets of the spaces the window left.
// Main thread only. Operations that can change the active tab give the route now to show.
#include "screens/FrameTab.hpp"

#include "ui/Observable.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin {

// A window's saved tabs: the current set without the home tab, and the other spaces' sets.
struct SavedTabs {
    std::vector<FrameTab> tabs;
    std::string active;
    std::optional<std::string> space = std::nullopt;
    std::optional<std::map<std::string, SavedTabs>> spaces = std::nullopt;
    bool operator==(const SavedTabs&) const = default;
};

class TabsModel {
  public:
    static constexpr std::size_t maxTabs = 12;
    static constexpr std::size_t maxPanes = 3;
    static constexpr std::size_t closedLimit = 20;
    static constexpr std::size_t awayLimit = 50;

    enum class Opening { newTab, replace };

    using Saved = SavedTabs;

    explicit TabsModel(TabCodes codes = randomTabCode);
    TabsModel(const TabsModel&) = delete;
    TabsModel& operator=(const TabsModel&) = delete;

    // Reads are noted by the tracker in charge; writes of an equal value tell nobody.
    const std::vector<FrameTab>& tabs() const { return tabsValue.get(); }
    void setTabs(std::vector<FrameTab> tabs) { tabsValue.set(std::move(tabs)); }
    const std::string& activeID() const { return activeValue.get(); }
    // A different id calls willLeave with the old one and stamps the new one's use.
    void setActiveID(std::string id);
    const std::vector<FrameTab>& closed() const { return closedValue.get(); }
    void setClosed(std::vector<FrameTab> closed) { closedValue.set(std::move(closed)); }
    const std::map<std::string, std::string>& paneTitles() const { return paneTitlesValue.get(); }
    void setPaneTitles(std::map<std::string, std::string> titles) { paneTitlesValue.set(std::move(titles)); }
    const std::optional<std::string>& space() const { return spaceValue.get(); }
    void setSpace(std::optional<std::string> space) { spaceValue.set(std::move(space)); }

    std::function<void(const std::string&)> willLeave;

    const FrameTab& active() const;
    std::size_t activeIndex() const;
    FrameRoute activeRoute() const { return active().route(); }

    FrameRoute show(const FrameRoute& route, Opening opening, bool fromPage);
    std::optional<std::string> addInBackground(const FrameRoute& route, bool fromPage);

    std::optional<FrameRoute> select(const std::string& id);
    std::optional<FrameRoute> selectNumber(int number);
    std::optional<FrameRoute> selectNext(int step);
    bool canGoBack() const;
    std::optional<FrameRoute> goBack() { return step(true); }
    std::optional<FrameRoute> goForward() { return step(false); }
    void setTitle(const std::string& title, const std::optional<std::string>& icon, const std::string& id);
    std::string label(const FrameTab& tab) const;

    std::optional<FrameRoute> close(const std::string& id);
    std::optional<FrameRoute> closeOthers(const std::string& id);
    std::optional<FrameRoute> closeToTheRight(const std::string& id);
    std::optional<FrameRoute> closeToTheLeft(const std::string& id);
    std::optional<FrameRoute> closeAll();
    std::optional<FrameRoute> closeMany(const std::vector<std::string>& ids,
                                        const std::optional<std::string>& then);
    std::optional<FrameRoute> reopenClosed();
    std::optional<FrameRoute> forget(const std::string& noteId);
    void forgetInHistory(const FrameRoute& route);

    std::optional<FrameRoute> join(const std::string& id, const std::string& note);
    void unjoin(const std::string& id, int gap);
    void unjoinAll(const std::string& id);
    void movePane(const std::string& id, int from, int to);
    std::optional<FrameRoute> detachPane(const std::string& id, const std::string& note);
    // Widths are kept only when there is one finite, positive number per pane; otherwise the
    // panes share the width equally.
    void setSizes(const std::string& id, const std::optional<std::vector<double>>& sizes);

    Saved saved() const;
    void restore(const Saved& saved);

    bool enter(const std::string& space);
    void setPinned(const std::string& id, bool pinned);
    void move(const std::string& id, int index);

  private:
    struct Away {
        Saved saved;
        std::vector<FrameTab> closed;
        bool operator==(const Away&) const = default;
    };
    // Oldest remembered first.
    using AwayList = std::vector<std::pair<std::string, Away>>;

    const std::vector<FrameTab>& list() const { return tabsValue.peek(); }
    const std::string& activeNow() const { return activeValue.peek(); }
    std::optional<std::size_t> find(const std::string& id) const;
    // Writes the list; a change only to histories or openers is news as well.
    void commit(std::vector<FrameTab> next);
    void pushClosed(std::vector<FrameTab> tabs);
    FrameTab plainNoteTab(const std::string& note, bool pinned) const;
    std::string joinID() const;

    void trimToLimit(const std::string& keeping, const std::optional<std::string>& also = std::nullopt);
    void navigate(std::size_t index, const FrameRoute& route);
    FrameRoute showFolder(const FrameRoute& route, const std::optional<std::string>& opener);
    std::optional<FrameRoute> step(bool back);
    const FrameTab* openerTab(const FrameTab& tab) const;
    void adopt(const std::vector<FrameTab>& given, std::string active);

    TabCodes codes;
    ui::Observable<std::vector<FrameTab>> tabsValue;
    ui::Observable<std::string> activeValue{std::string(FrameTab::homeID)};
    std::map<std::string, std::int64_t> usedAt;
    std::int64_t useClock = 0;
    ui::Observable<std::vector<FrameTab>> closedValue;
    ui::Observable<std::map<std::string, std::string>> paneTitlesValue;
    ui::Observable<std::optional<std::string>> spaceValue;
    ui::Observable<AwayList> away;
};

// The stored form of a window's saved tabs, without a version; "space" and "spaces" only when
// present. Encoding refuses a non-finite number.
std::optional<std::string> encodeSaved(const TabsModel::Saved& saved);
// None for text that is not such a record.
std::optional<TabsModel::Saved> decodeSaved(std::string_view text);

} // namespace quorin
