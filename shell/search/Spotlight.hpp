#pragma once
// The one coordinator of system search: it turns the pages' notes into items of the search
// index, keeps per place a record of what it indexed (in the settings store, never the notes'
// texts), drops a place's items when the place goes and everything when the person switches
// search off, and opens a note picked in the desktop's search. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SearchIndex.hpp"
#include "platform/Task.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/search/SpotlightNote.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorin::search {

// Where a found note is shown: in the current place, or after switching to another one.
struct Here {
    std::string path;
    bool operator==(const Here&) const = default;
};
struct OtherPlace {
    std::string place;
    std::string path;
    bool operator==(const OtherPlace&) const = default;
};
using Destination = std::variant<Here, OtherPlace>;

// The place id and the note id of an item identifier, split at the first U+001F; neither may
// be empty (the note id may hold further U+001F).
std::optional<std::pair<std::string, std::string>> splitIdentifier(const std::string& identifier);
// "/d/" and the note id, in the current place ("default" when none) or another.
std::optional<Destination> destination(const std::string& identifier,
                                       const std::optional<std::string>& current);

class Spotlight {
  public:
    struct Parts {
        RunLoop& loop;
        // The records, the version mark and the desktop settings.
        Defaults& defaults;
        SearchIndex& index;
        // The custom data folder's tag, part of every domain.
        std::optional<std::string> dataFolderTag;
    };
    // What opening and reindexing need of the windows, the places and the launch.
    struct Shell {
        std::function<std::optional<std::string>()> currentPlace;
        std::function<bool(const std::string& place)> hasPlace;
        // Brings the main window to use forward, on the path when one is given.
        std::function<void(const std::optional<std::string>& path)> showMain;
        std::function<bool()> hasMainWindow;
        // Makes the place current and shows the path in every main window.
        std::function<void(const std::string& place, const std::string& path)> switchTo;
        // The event channels of the open main windows' pages, in order.
        std::function<std::vector<std::shared_ptr<BridgeEvents>>()> mainEvents;
        std::function<bool()> launched;
        std::function<void(std::function<void()>)> afterLaunch;
    };
    using PlacesSwitched = std::vector<std::function<void(const std::optional<std::string>&)>>;
    using LaunchSteps = std::vector<std::function<Task<bool>()>>;

    Spotlight(Parts parts, Shell shell);
    Spotlight(const Spotlight&) = delete;
    Spotlight& operator=(const Spotlight&) = delete;

    // Once: the standard opener, pruning at every switch of places, and the launch step that
    // resets the index once and prunes.
    void start(PlacesSwitched& switched, LaunchSteps& steps);

    // The work of one batch from a page of the place. With search switched off nothing happens;
    // a failed index request ends the batch before the record changes.
    Task<void> indexNotes(std::string place, std::vector<Note> notes,
                          std::optional<std::set<std::string>> keep, std::set<std::string> remove);
    // {"enabled", "known": note id to stamp}.
    json::Json stateForPage(const std::string& place);
    Task<void> forget(std::string place);
    Task<void> forgetAll();
    Task<void> migrate();
    Task<void> pruneMissingPlaces();

    std::string domain(const std::string& place) const;
    std::vector<std::string> indexedPlaces();
    json::Json indexedRecord(const std::string& place);
    // Each indexed place's notes rebuilt from its record, the latest updated first, the places
    // in the order the store lists them.
    std::vector<std::pair<std::string, std::vector<Note>>> indexedNotes();

    // False for an identifier that names no note; otherwise true, and it opens now or, while
    // the application is still launching, once launching has finished.
    bool open(const std::string& identifier);
    void openNow(const std::string& identifier);
    void standardOpener(const std::string& place, const std::string& path);
    // Forgets what the records claim (of these items, or of all) and asks every main window's
    // page to look at its notes again; the index's items stay as they are.
    void reindex(const std::optional<std::vector<std::string>>& identifiers);

    // Opens a path in another place; set by start.
    std::function<void(const std::string& place, const std::string& path)> openInPlace;

  private:
    bool enabled();
    void writeRecord(const std::string& place, json::Json record);

    Parts parts;
    Shell shell;
    bool started = false;
};

} // namespace quorin::search
