/*
 * Lets note tests run against an engine: each request for data or a change becomes a contract
 * query or command, sent through one client and awaited. The id that save returns is the one
 * unsave takes to put the note in the trash. Paths to open go no further than the host, which
 * keeps them in a list for the test to read.
 */
#pragma once
// A menu-bar note host that carries the note's requests to an engine, as the app shell's page
// does: the spaces and folders, notes and tasks are the engine's own.
#include "engine/EngineClient.hpp"
#include "shell/MenuBarNoteHost.hpp"
#include "shell/StatusMenu.hpp"

#include <string>
#include <vector>

namespace quorin::testing {

using namespace menunote;

class EngineNoteHost final : public MenuBarNoteHost {
  public:
    explicit EngineNoteHost(EngineClient& client) : client(client) {}

    std::string placeId() const override { return "acct:demo"; }
    std::optional<std::string> shortcutLabel() const override { return std::nullopt; }
    Task<std::vector<NoteSpace>> destinations() override {
        auto sessionSpec = contract::views::session();
        const auto session = co_await client.query(std::move(sessionSpec));
        std::vector<NoteSpace> spaces;
        for (const auto& info : session.spaces) {
            // The trees are fetched one after another, each awaited before the next, so the spaces
            // come out in the session's order. The host has to outlive the running task, which
            // goes back to its client between waits.
            auto treeSpec = contract::views::foldersTree(info.id);
            const auto tree = co_await client.query(std::move(treeSpec));
            // Kind is reduced to two words: whatever is not personal counts as a workspace.
            NoteSpace space{info.id,
                            info.name,
                            info.kind == contract::SpaceInfo::Kind::personal ? "personal" : "workspace",
                            info.canEdit,
                            std::nullopt,
                            std::nullopt,
                            {}};
            // Order matters as well as depth, since a folder's parents are found among the
            // shallower ones listed before it.
            for (const auto& folder : tree.folders)
                space.folders.push_back({folder.id, folder.name, folder.depth});
            spaces.push_back(std::move(space));
        }
        co_return spaces;
    }
    Task<std::string> save(MenuNotePayload payload) override {
        auto spec =
            contract::commands::noteCreate(payload.destination.space, payload.destination.folderId,
                                           std::nullopt, std::nullopt, std::nullopt, false, payload.text);
        const auto created = co_await client.command(std::move(spec));
        co_return created.id;
    }
    Task<void> addTask(std::string text, std::string space) override {
        auto spec = contract::commands::taskCreate(text, space, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt);
        co_await client.command(std::move(spec));
    }
    Task<void> unsave(std::string noteId) override {
        std::vector<std::string> ids{noteId};
        auto spec = contract::commands::noteTrash(std::move(ids));
        co_await client.command(std::move(spec));
    }
    void open(const std::string& path) override { opened.push_back(path); }
    std::vector<StatusMenuItem> menuItems() override { return {}; }

    std::vector<std::string> opened;

  private:
    // Not owned: the client has to outlive the host.
    EngineClient& client;
};

} // namespace quorin::testing
