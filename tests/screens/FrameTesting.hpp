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
    void frameOpenURL(const std::string& url) override { urls.push_back(url); }
    void frameTabsChanged() override { ++tabsChanged; }

    std::vector<std::optional<std::string>> settings;
    std::vector<std::string> urls;
    int tabsChanged = 0;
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
    std::string note(std::size_t index) const { return engine->data().notes.at(index).id; }
    void open(const std::string& noteId) {
        frame->tabs->show(FrameRoute::note(noteId), TabsModel::Opening::newTab, false);
        frame->syncShownNote();
        settle();
    }

    LiveEngines engines;
    WebLineLayout layout{loop};
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<FrameModel> frame;
};

} // namespace quorin::testing
