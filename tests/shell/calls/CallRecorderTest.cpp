// The call-recording methods as pages call them, through their routers, with a scripted capture.
#include "shell/calls/CallMethods.hpp"

#include "platform/PrivateTemp.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedAudioCapture.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/shell/calls/CallTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// One page: its view, its scripted web view and its router.
struct Page {
    std::shared_ptr<ScriptedWebView> web = std::make_shared<ScriptedWebView>();
    std::shared_ptr<QuorinWebView> view;
    std::shared_ptr<DesktopRouter> router;

    // The events of the plugin the page received, by name.
    std::vector<Json> events(const std::string& name) const {
        std::vector<Json> found;
        for (const auto& call : web->functionCalls())
            if (call.arguments.value("plugin", "") == "QuorinDesktop" &&
                call.arguments.value("event", "") == name)
                found.push_back(call.arguments["data"]);
        return found;
    }
};

class CallRecorderTest : public ::testing::Test {
  protected:
    CallRecorderTest() { registerCallMethods(methods, recorder); }

    Page page() {
        Page made;
        made.view = std::make_shared<QuorinWebView>("library", ViewRole::main, ViewFrame{}, made.web,
                                                    ViewEvents::make(loop));
        made.view->events()->setView(made.web);
        std::weak_ptr<QuorinWebView> weak = made.view;
        BridgeContext context{[] { return std::optional<std::string>("library"); }, nullptr,
                              made.view->events()};
        made.router = std::make_shared<DesktopRouter>(
            DesktopRouter::Parts{context, weak, methods, state, defaults, services});
        return made;
    }

    Outcome<Json> call(Page& from, const std::string& method) {
        return runToEnd(loop, from.router->routeDesktopCall(method, Json::object()));
    }
    Json answer(Page& from, const std::string& method) { return answerOf(call(from, method), method); }
    BridgeError failure(Page& from, const std::string& method) {
        return failureOf(call(from, method), method);
    }
    void pushBoth(std::size_t samples, float value = 0.25f) {
        ASSERT_TRUE(
            capture->push(AudioSource::microphone, PcmBuffer{48000, 1, std::vector<float>(samples, value)}));
        ASSERT_TRUE(
            capture->push(AudioSource::system, PcmBuffer{48000, 1, std::vector<float>(samples, 0.0f)}));
    }
    std::size_t filesLeft() const {
        const auto folder = temp.useFolder(files::recordingsUse);
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    TempFolder folder;
    files::PrivateTemp temp{folder.path / "private"};
    ManualRunLoop loop;
    BridgeBodies bodies;
    std::shared_ptr<ScriptedAudioCapture> capture = std::make_shared<ScriptedAudioCapture>();
    std::shared_ptr<EncoderScript> script = std::make_shared<EncoderScript>();
    bool encoderOpens = true;
    CallRecorder recorder{{
        .loop = loop,
        .bodies = bodies,
        .folder = [this] { return temp.useFolder(files::recordingsUse); },
        .capture = [this]() -> std::shared_ptr<AudioCapture> { return capture; },
        .encoder = [this](files::Fd fd, int) -> std::unique_ptr<AudioEncoder> {
            if (!encoderOpens) throw std::runtime_error("no encoder");
            return std::make_unique<RawEncoder>(std::move(fd), script);
        },
    }};
    Defaults defaults{folder.path / "settings.json"};
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
};

TEST_F(CallRecorderTest, TheFamilyIsServedAndListed) {
    EXPECT_TRUE(features.contains("callCapture"));
    EXPECT_TRUE(features.contains("recordCall"));
}

TEST_F(CallRecorderTest, ARecordingIsHandedOverAsAReplyBodyAndItsFileRemoved) {
    auto owner = page();
    EXPECT_EQ(answer(owner, "callStart"), Json::object());
    for (int i = 0; i < 24; ++i)
        pushBoth(4000);
    const auto result = answer(owner, "callStop");
    ASSERT_TRUE(result.is_object());
    EXPECT_EQ(result["mime"], "audio/mp4");
    EXPECT_EQ(result["seconds"], 2.0);
    const auto bytes = bodies.takeReplyBody(result["file"].get<std::string>());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(result["size"], bytes->size());
    EXPECT_EQ(result["file"].get<std::string>().size(), 32u);
    EXPECT_EQ(filesLeft(), 0u);
    EXPECT_FALSE(capture->running());
}

TEST_F(CallRecorderTest, TheRecordingIsAPrivateFileWhileItRuns) {
    auto owner = page();
    answer(owner, "callStart");
    const auto folder = temp.useFolder(files::recordingsUse);
    ASSERT_EQ(filesLeft(), 1u);
    const auto entry = *std::filesystem::directory_iterator(folder);
    EXPECT_EQ(entry.path().extension(), ".m4a");
    EXPECT_EQ(entry.path().stem().string().size(), 36u);
    EXPECT_EQ(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(CallRecorderTest, ASecondPageIsBusyAndTheSamePageStartsAnew) {
    auto owner = page();
    auto other = page();
    answer(owner, "callStart");
    EXPECT_EQ(failure(other, "callStart"),
              BridgeError("busy", "Quorin is already recording a call in another window."));
    pushBoth(1000);
    EXPECT_EQ(answer(owner, "callStart"), Json::object());
    EXPECT_EQ(capture->starts(), 2);
    EXPECT_EQ(filesLeft(), 1u);
    pushBoth(480);
    EXPECT_EQ(answer(owner, "callStop")["seconds"], 0.01);
}

TEST_F(CallRecorderTest, AStartWhileAnotherIsStartingIsBusy) {
    auto first = page();
    auto second = page();
    Outcome<Json> starting;
    Outcome<Json> overlapping;
    spawn(loop,
          quorin::testing::capture(first.router->routeDesktopCall("callStart", Json::object()), starting));
    spawn(loop, quorin::testing::capture(second.router->routeDesktopCall("callStart", Json::object()),
                                         overlapping));
    pumpUntil(loop, [&] { return starting.done && overlapping.done; });
    EXPECT_FALSE(starting.error);
    ASSERT_TRUE(overlapping.error);
    try {
        std::rethrow_exception(overlapping.error);
    } catch (const BridgeError& error) {
        EXPECT_EQ(error.code, "busy");
    }
    EXPECT_EQ(capture->starts(), 1);
}

TEST_F(CallRecorderTest, StoppingTwiceFindsNothingTheSecondTime) {
    auto owner = page();
    answer(owner, "callStart");
    pushBoth(100);
    EXPECT_TRUE(answer(owner, "callStop").is_object());
    EXPECT_EQ(failure(owner, "callStop"), BridgeError("not_found", "Nothing is being recorded."));
}

TEST_F(CallRecorderTest, OnlyTheOwnerPausesOrStops) {
    auto owner = page();
    auto other = page();
    answer(owner, "callStart");
    EXPECT_EQ(answer(other, "callPause"), Json::object());
    EXPECT_EQ(failure(other, "callStop"), BridgeError("not_found", "Nothing is being recorded."));
    EXPECT_EQ(answer(other, "callCancel"), Json::object());
    pushBoth(4800);
    EXPECT_EQ(answer(owner, "callPause"), Json::object());
    pushBoth(48000);
    EXPECT_EQ(answer(owner, "callResume"), Json::object());
    pushBoth(4800);
    EXPECT_EQ(answer(owner, "callStop")["seconds"], 0.2);
}

TEST_F(CallRecorderTest, NothingToStopOrCancel) {
    auto someone = page();
    EXPECT_EQ(answer(someone, "callCancel"), Json::object());
    EXPECT_EQ(answer(someone, "callPause"), Json::object());
    EXPECT_EQ(failure(someone, "callStop"), BridgeError("not_found", "Nothing is being recorded."));
}

TEST_F(CallRecorderTest, CancellingThrowsTheRecordingAway) {
    auto owner = page();
    answer(owner, "callStart");
    pushBoth(1000);
    EXPECT_EQ(answer(owner, "callCancel"), Json::object());
    EXPECT_FALSE(capture->running());
    EXPECT_EQ(filesLeft(), 0u);
    EXPECT_EQ(bodies.replyCount(), 0u);
    EXPECT_EQ(failure(owner, "callStop").code, "not_found");
}

TEST_F(CallRecorderTest, ARecordingWhoseOwnerWentIsThrownAwayByTheNextStart) {
    auto other = page();
    {
        auto owner = page();
        answer(owner, "callStart");
    }
    EXPECT_EQ(failure(other, "callStop").code, "not_found");
    EXPECT_EQ(answer(other, "callStart"), Json::object());
    EXPECT_EQ(capture->starts(), 2);
    EXPECT_EQ(filesLeft(), 1u);
    pushBoth(100);
    EXPECT_TRUE(answer(other, "callStop").is_object());
}

TEST_F(CallRecorderTest, EventsGoToTheOwnerOnly) {
    auto owner = page();
    auto other = page();
    answer(owner, "callStart");
    pushBoth(4000, 0.5f);
    capture->stopByItself();
    answer(owner, "callStop");
    const std::vector<Json> levels{Json{{"level", static_cast<double>(0.5f * 1.8f)}}};
    const std::vector<Json> ends{Json{{"reason", "sharing"}}};
    EXPECT_EQ(owner.events("callLevel"), levels);
    EXPECT_EQ(owner.events("callEnded"), ends);
    EXPECT_TRUE(other.events("callLevel").empty());
    EXPECT_TRUE(other.events("callEnded").empty());
}

TEST_F(CallRecorderTest, AFailedStartLeavesNoFileAndPassesItsErrorOn) {
    auto someone = page();
    capture->failStarts(CaptureFailure::microphoneBusy);
    EXPECT_EQ(failure(someone, "callStart"),
              BridgeError("microphone", "Another app is using your microphone. Close it and try again."));
    EXPECT_EQ(filesLeft(), 0u);
    capture->failStarts(std::nullopt);
    encoderOpens = false;
    EXPECT_EQ(failure(someone, "callStart"), BridgeError("failed", "The call's sound couldn't be recorded."));
    EXPECT_EQ(filesLeft(), 0u);
    EXPECT_FALSE(recorder.recording());
    encoderOpens = true;
    EXPECT_EQ(answer(someone, "callStart"), Json::object());
}

TEST_F(CallRecorderTest, AnEmptyRecordingCannotBeRead) {
    auto owner = page();
    answer(owner, "callStart");
    EXPECT_EQ(failure(owner, "callStop"), BridgeError("io", "The recording couldn't be read."));
    EXPECT_EQ(filesLeft(), 0u);
}

TEST_F(CallRecorderTest, APageWhoseViewIsGoneIsRefused) {
    auto gone = page();
    gone.view.reset();
    for (const auto* method : {"callStart", "callPause", "callResume", "callStop", "callCancel"})
        EXPECT_EQ(failure(gone, method), BridgeError("unavailable", "That page is gone.")) << method;
}

} // namespace
