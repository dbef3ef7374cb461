/*
 * Gives note tests a model whose time, host answers and panel are under their control. A call on
 * the model reaches the host once the loop runs; the host notes the arguments and parks a reply in
 * a deque. The test calls the front reply, pops it and runs the loop again so that the model can
 * go on. The fixture builds the model over a settings store in a temporary folder, which lets
 * `restart` make a second model from the same settings.
 */
#pragma once
// A menu-bar note model on a manual loop with a scripted host and panel: the host records every
// request and answers when the test says.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "platform/Awaitables.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "shell/StatusMenu.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quorin::testing {

using namespace menunote;

// Arguments are recorded before the wait begins, so a test can check a request that is still
// unanswered. The loop is held by reference and has to outlive the host.
class ScriptedNoteHost final : public MenuBarNoteHost {
  public:
    explicit ScriptedNoteHost(RunLoop& loop) : loop(loop) {}

    std::string place = "place-a";
    std::vector<MenuNotePayload> saves;
    std::vector<std::pair<std::string, std::string>> tasks;
    std::vector<std::string> unsaves;
    std::vector<std::string> opened;
    // There is one queue for each kind of request, so a test can answer a later task before an
    // earlier save. Within a kind the front is the oldest.
    std::deque<ReplyOnce<std::vector<NoteSpace>>> spaceReplies;
    std::deque<ReplyOnce<std::string>> saveReplies;
    std::deque<ReplyOnce<>> taskReplies;
    std::deque<ReplyOnce<>> unsaveReplies;

    std::string placeId() const override { return place; }
    std::optional<std::string> shortcutLabel() const override { return std::nullopt; }
    Task<std::vector<NoteSpace>> destinations() override {
        // `start` lives in the coroutine's frame and therefore stays valid for as long as the
        // reply is awaited.
        auto start = [this](ReplyOnce<std::vector<NoteSpace>> reply) { spaceReplies.push_back(reply); };
        co_return co_await awaitReply<std::vector<NoteSpace>>(loop, start);
    }
    // The payload is taken by value because a coroutine may resume after the caller's argument is
    // gone.
    Task<std::string> save(MenuNotePayload payload) override {
        saves.push_back(payload);
        auto start = [this](ReplyOnce<std::string> reply) { saveReplies.push_back(reply); };
        co_return co_await awaitReply<std::string>(loop, start);
    }
    Task<void> addTask(std::string text, std::string space) override {
        tasks.emplace_back(text, space);
        auto start = [this](ReplyOnce<> reply) { taskReplies.push_back(reply); };
        co_await awaitReply<void>(loop, start);
    }
    Task<void> unsave(std::string noteId) override {
        unsaves.push_back(noteId);
        auto start = [this](ReplyOnce<> reply) { unsaveReplies.push_back(reply); };
        co_await awaitReply<void>(loop, start);
    }
    void open(const std::string& path) override { opened.push_back(path); }
    std::vector<StatusMenuItem> menuItems() override { return {}; }

  private:
    RunLoop& loop;
};

// `show` and `hide` change `shown` and record the call; the other commands are recorded alone.
// Setting `shown` directly arranges a state without leaving a trace in `calls`.
class ScriptedPanel final : public NotePanel {
  public:
    bool shown = false;
    std::vector<std::string> calls;
    bool isShown() const override { return shown; }
    void show() override {
        shown = true;
        calls.push_back("show");
    }
    void hide() override {
        shown = false;
        calls.push_back("hide");
    }
    void togglePin() override { calls.push_back("togglePin"); }
    void openAsWindow() override { calls.push_back("openAsWindow"); }
    void backToMenuBar() override { calls.push_back("backToMenuBar"); }
    void applySize(PanelSize size) override {
        calls.push_back("applySize " + std::string(panelSizeName(size)));
    }
    void holdOpen(bool held) override { calls.push_back(held ? "hold" : "release"); }
};

inline std::exception_ptr hostFailure(const std::string& sentence) {
    return std::make_exception_ptr(MenuBarNoteError(sentence));
}

inline NoteSpace space(std::string id, std::string name, bool canEdit = true,
                       std::vector<NoteFolder> folders = {}) {
    return NoteSpace{std::move(id), std::move(name), "workspace",       canEdit,
                     std::nullopt,  std::nullopt,    std::move(folders)};
}

inline NoteDestination folderIn(const NoteSpace& space, const NoteFolder& folder) {
    return {space.id, space.name, folder.id, folder.name};
}

// A destination without a folder id and name stands for the space's drafts.
inline NoteDestination draftsOf(const NoteSpace& space) {
    return {space.id, space.name, std::nullopt, std::nullopt};
}

class NoteModelTest : public ::testing::Test {
  protected:
    NoteModelTest() { model->setHost(host); }

    // The first run of the loop carries the request to the host, the second carries the answer
    // back. A failed ASSERT leaves this helper only, and the test itself goes on.
    void loadSpaces(std::vector<NoteSpace> spaces) {
        model->loadSpaces();
        loop.runUntilIdle();
        ASSERT_FALSE(host->spaceReplies.empty());
        host->spaceReplies.front()(std::move(spaces));
        host->spaceReplies.pop_front();
        loop.runUntilIdle();
    }
    // A fresh model over the same stored settings, as after a restart.
    void restart() {
        // The old model goes first because it was built over `*settings`, which the next line
        // replaces.
        model.reset();
        settings = std::make_unique<MenuBarNoteSettings>(*store);
        model = makeModel();
        model->setHost(host);
    }
    std::unique_ptr<MenuBarNoteModel> makeModel() {
        return std::make_unique<MenuBarNoteModel>(
            MenuBarNoteModel::Parts{*settings, loop, [this] { return reduceMotion; }});
    }
    // Call this only while a toast is showing; the optional is dereferenced without a check.
    const std::string& toastMessage() const { return model->toast().current()->message; }
    std::vector<std::string> toastTitles() const {
        std::vector<std::string> titles;
        for (const auto& action : model->toast().current()->actions)
            titles.push_back(action.title);
        return titles;
    }
    // Returns at the first match, since running an action takes away the toast whose actions are
    // being walked. A title that is not there fails the test.
    void press(const std::string& title) {
        for (const auto& action : model->toast().current()->actions)
            if (action.title == title) return model->runToastAction(action.id);
        FAIL() << "no toast button " << title;
    }

    // The order matters: each initializer below uses members above it, and `makeModel` needs the
    // settings and the loop. Destruction runs the other way, so the model goes before what it was
    // built over.
    TempFolder folder;
    ManualRunLoop loop;
    bool reduceMotion = false;
    std::unique_ptr<Defaults> store = std::make_unique<Defaults>(folder.path / "settings.json");
    std::unique_ptr<MenuBarNoteSettings> settings = std::make_unique<MenuBarNoteSettings>(*store);
    std::shared_ptr<ScriptedNoteHost> host = std::make_shared<ScriptedNoteHost>(loop);
    std::unique_ptr<MenuBarNoteModel> model = makeModel();
};

} // namespace quorin::testing
