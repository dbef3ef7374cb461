/*
 * Exercises toasts from arrival to expiry: how many are kept, how long they last, what their
 * button does and which sentence a failed piece of work becomes. The first tests drive the frame
 * of the shared FrameTest fixture. The last ones use a second fixture, which puts its own
 * transport between a frame and the demo engine so that showing chosen notes fails. Tests move
 * time by advancing the loop and call settle to let queued work finish, so lifetimes can be
 * checked to the millisecond.
 */
#include "tests/screens/FrameTesting.hpp"

#include "engine/EngineFailure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using contract::JSONValue;
using testing::FrameTest;
using Tone = FrameToast::Tone;

// Keeps the order of the list, which runs from oldest to newest, so a comparison checks order as
// well as content.
std::vector<std::string> messages(const std::vector<FrameToast>& toasts) {
    std::vector<std::string> out;
    for (const auto& toast : toasts)
        out.push_back(toast.message);
    return out;
}

TEST_F(FrameTest, KeepsTheThreeNewestToasts) {
    for (const char* message : {"one", "two", "three", "four"})
        frame->toast(message, Tone::info);
    EXPECT_EQ(messages(frame->toasts()), (std::vector<std::string>{"two", "three", "four"}));
}

TEST_F(FrameTest, ToastsGoAfterFourSecondsOrSevenWithAButton) {
    // A button title without a callback is dropped, so this toast counts as plain and gets the
    // shorter life.
    frame->toast("plain", Tone::info, "Open");
    frame->toast("button", Tone::success, "Open", [] {});
    EXPECT_EQ(frame->toasts()[0].actionTitle, std::nullopt);
    // The steps add up to 3999, 4000, 6999 and 7000 ms. The plain toast goes at exactly 4000 and
    // the one with a button at exactly 7000, with both still present one millisecond earlier.
    loop.advance(3999ms);
    EXPECT_EQ(frame->toasts().size(), 2u);
    loop.advance(1ms);
    EXPECT_EQ(messages(frame->toasts()), std::vector<std::string>{"button"});
    loop.advance(2999ms);
    EXPECT_EQ(frame->toasts().size(), 1u);
    loop.advance(1ms);
    EXPECT_TRUE(frame->toasts().empty());
    // Dismissing an id that no toast has is allowed and changes nothing.
    frame->dismissToast("nobody");
    EXPECT_TRUE(frame->toasts().empty());
}

TEST_F(FrameTest, AnActionRunsAfterItsToastIsGone) {
    // Starts at a value the callback would not store here, so a final 0 proves both that the
    // callback ran and that its toast had already been removed.
    std::size_t seen = 99;
    frame->toast("saved", Tone::success, "Show", [&] { seen = frame->toasts().size(); });
    frame->runToastAction(frame->toasts().front());
    EXPECT_EQ(seen, 0u);
}

TEST_F(FrameTest, EngineToastsPreferTheEngineAction) {
    // Builds the payload of a "toast" event. Its two optional parts can be combined freely, which
    // lets the test set an engine action against an undo.
    auto event = [](bool action, bool undo) {
        JSONValue::Object data{{"message", JSONValue("Moved")}, {"tone", JSONValue("success")}};
        if (action)
            data["action"] =
                JSONValue(JSONValue::Object{{"id", JSONValue("a1")}, {"label", JSONValue("View")}});
        if (undo)
            data["undo"] = JSONValue(JSONValue::Object{{"command", JSONValue("note.star")},
                                                       {"args", JSONValue(JSONValue::Object{})}});
        return JSONValue(std::move(data));
    };
    // With both parts present the action wins and the button reads "View". With undo alone it
    // reads "Undo", and with neither the toast has no action. Three toasts just fit the limit, so
    // none is pushed out before the checks.
    push("toast", event(true, true));
    push("toast", event(false, true));
    push("toast", event(false, false));
    ASSERT_EQ(frame->toasts().size(), 3u);
    EXPECT_EQ(frame->toasts()[0].actionTitle, "View");
    EXPECT_TRUE(std::holds_alternative<FrameToast::EngineAction>(*frame->toasts()[0].action));
    EXPECT_EQ(frame->toasts()[1].actionTitle, "Undo");
    EXPECT_EQ(frame->toasts()[2].action.has_value(), false);
    EXPECT_EQ(frame->toasts()[0].tone, Tone::success);
    // The size is saved first so that the button is shown to add exactly one command,
    // "toast.action", to whatever the log already held.
    const auto sent = engine->commandLog().size();
    frame->runToastAction(frame->toasts()[0]);
    settle();
    ASSERT_EQ(engine->commandLog().size(), sent + 1);
    EXPECT_EQ(engine->commandLog().back(), "toast.action");
}

TEST_F(FrameTest, UndoSendsOnlyTheFiveUndoableCommands) {
    const auto note = engine->data().notes.at(0).id;
    struct Case {
        const char* name;
        contract::CommandName command;
        JSONValue::Object args;
        bool sent;
        std::vector<std::string> toasts;
    };
    // The three rows cover the possible outcomes: a complete star command is sent, a star without
    // ids is neither sent nor reported, and a duplicate is not sent but tells the person so.
    const std::vector<Case> cases = {
        {"star",
         contract::CommandName::noteStar,
         {{"ids", JSONValue(JSONValue::Array{JSONValue(note)})}, {"starred", JSONValue(false)}},
         true,
         {}},
        {"star without ids", contract::CommandName::noteStar, {{"starred", JSONValue(false)}}, false, {}},
        {"duplicate", contract::CommandName::noteDuplicate, {}, false, {"That can't be undone from here."}},
    };
    for (const auto& each : cases) {
        const auto before = engine->commandLog().size();
        for (const auto& toast : frame->toasts())
            frame->dismissToast(toast.id);
        auto toast = FrameToast::make("Starred", Tone::success);
        toast.action = contract::ToastUndo{each.command, {each.args.begin(), each.args.end()}};
        toast.actionTitle = "Undo";
        frame->showToast(toast);
        frame->runToastAction(toast);
        settle();
        // The difference in log size isolates this case from the ones before it. Comparing the
        // whole toast list also proves that the "Starred" toast is gone after its action ran.
        EXPECT_EQ(engine->commandLog().size() - before, each.sent ? 1u : 0u) << each.name;
        EXPECT_EQ(messages(frame->toasts()), each.toasts) << each.name;
    }
}

TEST_F(FrameTest, FailedWorkShowsItsSentence) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* sentence;
    };
    // Most kinds of failure have a fixed sentence. Decoding and transport failures fall back to
    // the same general one as an exception that is not an EngineFailure. Of the engine's own
    // errors, "unknown_command" and "unknown_view" get a fixed sentence, while another code such
    // as "locked" shows the engine's message as it is.
    const std::vector<Case> cases = {
        {"not an engine failure", [] { throw std::runtime_error("disk"); },
         "Something went wrong. Try again."},
        {"timeout", [] { throw EngineFailure::timeout("note.star"); },
         "Quorin is taking too long to answer. Try again."},
        {"cancelled", [] { throw EngineFailure::cancelled(); }, "Cancelled."},
        {"not ready", [] { throw EngineFailure::notReady(); }, "Quorin is still starting."},
        {"page gone", [] { throw EngineFailure::pageGone(); }, "Quorin is reloading."},
        {"protocol mismatch", [] { throw EngineFailure::protocolMismatch(1, 2); },
         "This build of Quorin doesn't match its notes engine. Rebuild the app."},
        {"decoding", [] { throw EngineFailure::decoding("ids"); }, "Something went wrong. Try again."},
        {"transport", [] { throw EngineFailure::transport("closed"); }, "Something went wrong. Try again."},
        {"unknown command",
         [] {
             throw EngineFailure::engine(contract::EngineError{"unknown_command", "No command", {}});
         },
         "That isn't available in this version yet."},
        {"unknown view",
         [] {
             throw EngineFailure::engine(contract::EngineError{"unknown_view", "No such view", {}});
         },
         "That isn't available in this version yet."},
        {"engine error",
         [] {
             throw EngineFailure::engine(contract::EngineError{"locked", "The note is locked.", {}});
         },
         "The note is locked."},
    };
    for (const auto& each : cases) {
        for (const auto& toast : frame->toasts())
            frame->dismissToast(toast.id);
        // The co_return makes this lambda a coroutine, so fail throws inside the task and the
        // exception reaches perform through it.
        frame->perform([fail = each.fail]() -> Task<void> {
            fail();
            co_return;
        });
        settle();
        ASSERT_EQ(frame->toasts().size(), 1u) << each.name;
        EXPECT_EQ(frame->toasts()[0].message, each.sentence) << each.name;
        EXPECT_EQ(frame->toasts()[0].tone, Tone::error) << each.name;
    }
}

TEST_F(FrameTest, AFailingToastActionShowsANewToast) {
    frame->toast("Retry?", Tone::error, "Retry", [this] {
        // The co_return after the throw is not reached, but without it the lambda would not be a
        // coroutine and would throw straight out of the call.
        frame->perform([]() -> Task<void> {
            throw EngineFailure::timeout("engine.refresh");
            co_return;
        });
    });
    // The old toast is removed before its action runs, so the failure's toast must be the only one
    // left.
    frame->runToastAction(frame->toasts().front());
    settle();
    EXPECT_EQ(messages(frame->toasts()),
              std::vector<std::string>{"Quorin is taking too long to answer. Try again."});
}

// A page whose "note.show" fails for the notes in `failing`.
class FailingPageTest : public testing::DemoTest {
  protected:
    FailingPageTest() {
        // Stands in front of the demo engine: a "note.show" for an id in failing throws, and
        // everything else is passed on. Both failing and failure are read when a request arrives,
        // so a test can set them after the fixture is built.
        transport = std::make_shared<ScriptedTransport>([this](JSONValue request) -> Task<JSONValue> {
            const auto* name = request["name"];
            const auto* args = request["args"];
            const auto* id = args ? (*args)["id"] : nullptr;
            if (name && id && name->string() == "note.show" && failing.contains(*id->string())) throw failure;
            co_return co_await engine->respond(std::move(request));
        });
        contract::AppInfo app{contract::AppInfo::Platform::macos, "1.1.00", "demo",
                              contract::EngineContract::protocolVersion,
                              std::string(contract::EngineContract::schemaHash)};
        // The frame must use this client, not the one from the base fixture, or its requests would
        // bypass the failing transport.
        pageClient = EngineClient::create(transport, "acct:demo", app,
                                          EngineClient::Environment{loop, clock, decodeQueue});
        frame = FrameModel::create(pageClient, FrameModel::Environment{loop, clock, engines, layout});
        settle();
    }
    // Stops the frame and drains the loop while the transport, layout and other members are still
    // alive, because members are destroyed after this body.
    ~FailingPageTest() override {
        frame->stop();
        settle();
    }
    // Leaves the loop unsettled, unlike FrameTest's open, so that a test can open a second note
    // before the first answer is handled.
    void open(const std::string& id) {
        frame->tabs->show(FrameRoute::note(id), TabsModel::Opening::newTab, false);
        frame->syncShownNote();
    }

    std::set<std::string> failing;
    // What a failing show throws. A test may replace it before it opens a note.
    EngineFailure failure =
        EngineFailure::engine(contract::EngineError{"unknown_view", "The page has no such note.", {}});
    std::shared_ptr<ScriptedTransport> transport;
    std::shared_ptr<EngineClient> pageClient;
    LiveEngines engines;
    WebLineLayout layout{loop};
    std::shared_ptr<FrameModel> frame;
};

TEST_F(FailingPageTest, AFailedShowOfTheShownNoteSaysTheEnginesWords) {
    const auto a = engine->data().notes.at(0).id;
    failing.insert(a);
    open(a);
    settle();
    EXPECT_EQ(frame->shownNote(), std::nullopt);
    ASSERT_EQ(frame->toasts().size(), 1u);
    // Work run through perform turns "unknown_view" into a fixed sentence, but a failed show must
    // keep the engine's own message.
    EXPECT_EQ(frame->toasts()[0].message, "The page has no such note.");
}

TEST_F(FailingPageTest, AFailedShowOfANoteLeftBehindSaysNothing) {
    const auto a = engine->data().notes.at(0).id;
    const auto b = engine->data().notes.at(1).id;
    failing.insert(a);
    open(a);
    // Opened before the loop settles, so by the time the failure for a is handled the frame has
    // moved on to b. It must neither clear b nor raise a toast.
    open(b);
    settle();
    EXPECT_EQ(frame->shownNote(), b);
    EXPECT_TRUE(frame->toasts().empty());
}

TEST_F(FailingPageTest, APageThatIsGoneSaysNothing) {
    const auto a = engine->data().notes.at(0).id;
    failing.insert(a);
    // With the page gone the shown note is still cleared, but no toast appears, although perform
    // would show one for the same failure.
    failure = EngineFailure::pageGone();
    open(a);
    settle();
    EXPECT_EQ(frame->shownNote(), std::nullopt);
    EXPECT_TRUE(frame->toasts().empty());
}

} // namespace
} // namespace quorin
