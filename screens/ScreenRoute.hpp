#pragma once
// Where a screen asks its host to go. Screens name places without knowing the window; a window
// shows most of them as frame routes in its tabs and handles the rest itself.
#include "screens/FrameRoute.hpp"

#include "engine/contract/Hasher.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// What the assistant is asked about: a folder or a note.
struct VeskContext {
    enum class Kind { folder, note };
    Kind kind = Kind::folder;
    std::string id;
    // The folder's name or the note's title.
    std::string name;

    static VeskContext folder(std::string id, std::string name) {
        return {Kind::folder, std::move(id), std::move(name)};
    }
    static VeskContext note(std::string id, std::string title) {
        return {Kind::note, std::move(id), std::move(title)};
    }

    bool operator==(const VeskContext& other) const;
    void hashInto(contract::Hasher& hasher) const;
};

class ScreenRoute {
  public:
    enum class Kind {
        home,
        notes,
        folder,
        tag,
        allFolders,
        shared,
        changes,
        reviews,
        graph,
        search,
        notifications,
        places,
        note,
        veskAI,
        invite,
        movePlaces,
        shareFolder,
        noteInNewTab,
        web
    };
    using ListView = contract::NotesListView;

    static ScreenRoute home() { return ScreenRoute(Kind::home); }
    static ScreenRoute notes(ListView view);
    static ScreenRoute folder(std::string id) { return ScreenRoute(Kind::folder, std::move(id)); }
    static ScreenRoute tag(std::string id) { return ScreenRoute(Kind::tag, std::move(id)); }
    static ScreenRoute allFolders() { return ScreenRoute(Kind::allFolders); }
    static ScreenRoute shared() { return ScreenRoute(Kind::shared); }
    static ScreenRoute changes() { return ScreenRoute(Kind::changes); }
    static ScreenRoute reviews() { return ScreenRoute(Kind::reviews); }
    static ScreenRoute graph() { return ScreenRoute(Kind::graph); }
    static ScreenRoute search(std::string prompt) { return ScreenRoute(Kind::search, std::move(prompt)); }
    static ScreenRoute notifications() { return ScreenRoute(Kind::notifications); }
    static ScreenRoute places() { return ScreenRoute(Kind::places); }
    static ScreenRoute note(std::string id) { return ScreenRoute(Kind::note, std::move(id)); }
    static ScreenRoute veskAI(std::optional<VeskContext> about = std::nullopt);
    static ScreenRoute invite(std::string space) { return ScreenRoute(Kind::invite, std::move(space)); }
    static ScreenRoute movePlaces(std::vector<std::string> folders, std::vector<std::string> notes);
    static ScreenRoute shareFolder(std::string id, std::string name);
    static ScreenRoute noteInNewTab(std::string id) { return ScreenRoute(Kind::noteInNewTab, std::move(id)); }
    static ScreenRoute web(std::string path) { return ScreenRoute(Kind::web, std::move(path)); }

    // The route of an application path as the web interface writes it; never fails. The text is
    // read as it is: no trimming, and pieces are not percent-decoded.
    static ScreenRoute fromWebRoute(std::string_view text);

    Kind kind() const { return what; }
    ListView listView() const { return list; }
    // The id, prompt, space or path; empty for the cases without one.
    const std::string& text() const { return payload; }
    // The folder's name of shareFolder.
    const std::string& name() const { return second; }
    const std::optional<VeskContext>& about() const { return context; }
    const std::vector<std::string>& folders() const { return folderIds; }
    const std::vector<std::string>& noteIds() const { return notesIds; }

    // The frame route a window shows for this route; none for the routes the host handles
    // itself. Ids from a web route are still percent-encoded, so they are decoded here once:
    // the frame route encodes them again in its path.
    std::optional<FrameRoute> windowRoute() const;

    bool operator==(const ScreenRoute& other) const;
    void hashInto(contract::Hasher& hasher) const;

  private:
    explicit ScreenRoute(Kind kind, std::string payload = {}) : what(kind), payload(std::move(payload)) {}

    Kind what;
    ListView list = ListView::all;
    std::string payload;
    std::string second;
    std::optional<VeskContext> context;
    std::vector<std::string> folderIds;
    std::vector<std::string> notesIds;
};

} // namespace quorin

template <> struct std::hash<quorin::ScreenRoute> {
    std::size_t operator()(const quorin::ScreenRoute& route) const noexcept {
        quorin::contract::Hasher hasher;
        route.hashInto(hasher);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
