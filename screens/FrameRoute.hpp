#pragma once
// What a tab or a window frame shows, with the text forms of the web interface's application
// paths. Every conversion is total: any text parses to some route.
#include "screens/PathEncoding.hpp"

#include "engine/contract/ContractTypes.hpp"
#include "engine/contract/Hasher.hpp"

#include <cstddef>
#include <functional>

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class FrameRoute {
  public:
    enum class Kind {
        home,
        catchUp,
        notes,
        folder,
        tag,
        shared,
        changes,
        tasks,
        calendar,
        search,
        note,
        web
    };
    using ListView = contract::NotesListView;
    using TaskView = contract::TaskViewName;

    static constexpr std::string_view homeTabKey = "home";

    static FrameRoute home() { return FrameRoute(Kind::home); }
    static FrameRoute catchUp() { return FrameRoute(Kind::catchUp); }
    static FrameRoute shared() { return FrameRoute(Kind::shared); }
    static FrameRoute changes() { return FrameRoute(Kind::changes); }
    static FrameRoute notes(ListView view);
    static FrameRoute tasks(TaskView view);
    static FrameRoute folder(std::string id) { return FrameRoute(Kind::folder, std::move(id)); }
    static FrameRoute tag(std::string id) { return FrameRoute(Kind::tag, std::move(id)); }
    static FrameRoute calendar(std::optional<std::string> day = std::nullopt);
    static FrameRoute search(std::string query) { return FrameRoute(Kind::search, std::move(query)); }
    static FrameRoute note(std::string id) { return FrameRoute(Kind::note, std::move(id)); }
    static FrameRoute web(std::string path) { return FrameRoute(Kind::web, std::move(path)); }

    // The route of an application path; never fails.
    static FrameRoute parse(std::string_view path);

    Kind kind() const { return what; }
    // The payload of the notes and tasks cases.
    ListView listView() const { return list; }
    TaskView taskView() const { return task; }
    // The text payload: an id, the query, the web path or the calendar day; empty otherwise.
    const std::string& text() const { return payload; }

    std::string path() const;
    std::string tabKey() const;
    std::string fallbackTitle() const;
    std::string symbol() const;
    std::optional<std::string> noteId() const;
    bool isNote() const { return what == Kind::note; }
    bool isSearch() const { return what == Kind::search; }
    bool isFolderBrowsing() const;

    // Same case and payload; texts compare as the contract's texts do (canonically equivalent
    // forms are equal), and hash alike.
    bool operator==(const FrameRoute& other) const;
    // The case's declaration index, then the payload.
    void hashInto(contract::Hasher& hasher) const;

  private:
    explicit FrameRoute(Kind kind, std::string payload = {}) : what(kind), payload(std::move(payload)) {}

    Kind what;
    ListView list = ListView::all;
    TaskView task = TaskView::inbox;
    bool hasDay = false;
    std::string payload;
};

} // namespace quorin

template <> struct std::hash<quorin::FrameRoute> {
    std::size_t operator()(const quorin::FrameRoute& route) const noexcept {
        quorin::contract::Hasher hasher;
        route.hashInto(hasher);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
