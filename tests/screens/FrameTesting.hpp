#pragma once
// A frame model over the real engine client and the demo engine, on the manual loop and clock,
// with an owner that records what it was asked.
#include "screens/FrameModel.hpp"

#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/screens/TabsTesting.hpp"

#include <algorithm>

namespace quorin::testing {

struct RecordingHost : FrameHost {
    void frameOpenSettings(std::optional<std::string> section) override { settings.push_back(section); }
    // The screens' requests; the frame model itself makes none of them.
    void frameSwitchPlace(const std::string&, const std::optional<std::string>&) override {}
    void frameSignInAnotherAccount() override {}
    void frameSignOut(const std::string&) override {}
    void frameDownloadFile(const std::string&) override {}
    void frameMoveOrCopy() override {}
    void frameShowHelp() override {}
    void frameOpenURL(const std::string& url) override { urls.push_back(url); }
    void frameOpenInNewWindow(const FrameRoute&) override {}
    void frameTabsChanged() override { ++tabsChanged; }

    std::vector<std::optional<std::string>> settings;
    std::vector<std::string> urls;
    int tabsChanged = 0;
};

// An owner that floats notes.
struct FloatingHost : RecordingHost {
    bool frameCanFloatNotes() const override { return true; }
    void frameFloatNote(const std::string& id) override { floated.push_back(id); }
    std::vector<std::string> floated;
};

class FrameTest : public DemoTest {
  protected:
    FrameTest() {
        frame = FrameModel::create(client,
                                   FrameModel::Environment{loop, clock, engines, layout, countingCodes()});
        frame->host = host;
        settle();
    }
    ~FrameTest() override {
        if (frame) frame->stop();
        settle();
    }

    // Pushes one engine event, as the page would, and lets the frame handle it.
    void push(const std::string& name, contract::JSONValue data) {
        contract::JSONValue::Object item{{"kind", contract::JSONValue("event")},
                                         {"name", contract::JSONValue(name)},
                                         {"data", std::move(data)}};
        engine->transport()->push(
            contract::JSONValue(contract::JSONValue::Array{contract::JSONValue(std::move(item))}));
        settle();
    }
    void navigate(const std::string& route, std::optional<std::string> noteId = std::nullopt,
                  bool external = false, bool newTab = false) {
        contract::JSONValue::Object data{{"route", contract::JSONValue(route)},
                                         {"external", contract::JSONValue(external)},
                                         {"newTab", contract::JSONValue(newTab)}};
        if (noteId) data["noteId"] = contract::JSONValue(*noteId);
        push("navigate.request", contract::JSONValue(std::move(data)));
    }
    // How many editor commands of the name the page was sent.
    long sentToPage(const std::string& name) const {
        const auto& log = engine->editorLog();
        return std::count(log.begin(), log.end(), name);
    }
    // The engine goes; requests from now on fail before any engine answers them.
    void loseTheEngine() {
        engine.reset();
        settle();
    }
    // The arguments of every request of the name sent so far, oldest first.
    std::vector<JSONValue> sentArgs(const std::string& name) const {
        std::vector<JSONValue> args;
        for (const auto& request : transport->sent())
            if (request["name"] && request["name"]->string() == name)
                args.push_back(request["args"] ? *request["args"] : JSONValue());
        return args;
    }
    // The JSON text of the last request of the name, "none" when there was none.
    std::string lastSent(const std::string& name) const {
        const auto args = sentArgs(name);
        return args.empty() ? "none" : contract::encode(args.back());
    }
    std::string note(std::size_t index) const { return engine->data().notes.at(index).id; }
    void open(const std::string& noteId) {
        frame->tabs->show(FrameRoute::note(noteId), TabsModel::Opening::newTab, false);
        frame->syncShownNote();
        settle();
    }

    // Kept apart from the engine, so that what was sent can be read after the engine goes.
    std::shared_ptr<ScriptedTransport> transport = engine->transport();
    LiveEngines engines;
    WebLineLayout layout{loop};
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<FrameModel> frame;
};

} // namespace quorin::testing
