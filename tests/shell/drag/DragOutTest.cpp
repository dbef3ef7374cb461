/*
 * Drives DragOut through the router, as a page would, with a scripted view and window and a loop
 * whose clock is moved by hand. For notes, a page announces them with dragNotes, takeExpectation
 * consumes the announcement, stageNotes sends the page a noteFile question per note, and the
 * dragNoteReply answers become files in a staging folder. For text, dragFile passes a name and
 * text straight to the starter, provided notePress last named the view's window. The fixture
 * shares one DragOut between all calls of a test, so announcements, presses and open questions
 * carry over from call to call.
 */
#include "shell/drag/DragOut.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::drag;
using namespace quorin::testing;
using json::Json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Stands in for the platform's drag start and keeps what it was told. Views are kept as raw
// pointers for comparing identity, so recording does not prolong a view's life.
class RecordingStarter final : public DragStarter {
  public:
    void notesAnnounced(const std::shared_ptr<QuorinWebView>& view) override {
        announced.push_back(view.get());
    }
    void beginTextDrag(const std::shared_ptr<QuorinWebView>& view, std::string name,
                       std::string text) override {
        textDrags.push_back({view.get(), std::move(name), std::move(text)});
    }

    struct TextDrag {
        const QuorinWebView* view;
        std::string name;
        std::string text;
    };
    std::vector<const QuorinWebView*> announced;
    std::vector<TextDrag> textDrags;
};

// Owns everything a routed call needs. A second view made with pageIn(window) shares the window
// but not the first view's announcements or questions.
class DragOutTest : public ::testing::Test {
  protected:
    DragOutTest() {
        out.starter = &starter;
        // Registration also fills the features set that methods was built with.
        out.registerMethods(methods);
    }

    std::shared_ptr<QuorinWebView> pageIn(const std::shared_ptr<Window>& window) {
        auto page =
            std::make_shared<QuorinWebView>("library", ViewRole::main, ViewFrame{},
                                            std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
        // The events object is made before the view exists, so it has to be given its web view
        // here.
        page->events()->setView(page->webView());
        page->setWindow(window);
        return page;
    }

    // The call as the page sends it; a view that is gone leaves the router without one.
    Json call(const std::string& method, const Json& options, const std::shared_ptr<QuorinWebView>& page) {
        BridgeContext context;
        context.events = page->events();
        DesktopRouter router({context, page, methods, state, defaults, services});
        Outcome<Json> outcome;
        // The task works on the local router and outcome, so the loop is pumped until it is done
        // before either goes out of scope.
        spawn(loop, capture(router.routeDesktopCall(method, options), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        // Rethrown on the caller's stack, which lets errorOf inspect what the method threw.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    // Routes the call with an empty view. The page made here lends its events object and nothing
    // else.
    Json callGone(const std::string& method, const Json& options) {
        auto page = pageIn(window);
        BridgeContext context;
        context.events = page->events();
        DesktopRouter router({context, {}, methods, state, defaults, services});
        Outcome<Json> outcome;
        spawn(loop, capture(router.routeDesktopCall(method, options), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    // Returns the BridgeError that run throws. Another exception type passes through and fails the
    // test by itself.
    static BridgeError errorOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const BridgeError& error) {
            return error;
        }
        // FAIL() would return without a value, which a function with a result cannot do, so the
        // failure is added and an empty error returned.
        ADD_FAILURE() << "no error";
        return BridgeError("", "");
    }

    // The "noteFile" questions the page was sent.
    static std::vector<Json> questionsTo(const QuorinWebView& page) {
        std::vector<Json> asked;
        for (const auto& sent : static_cast<ScriptedWebView&>(page.view()).functionCalls()) {
            // The scripted view records its other function calls too, so those for different
            // events are skipped.
            if (sent.arguments.at("event") != "noteFile") continue;
            EXPECT_EQ(sent.arguments.at("plugin"), "QuorinDesktop");
            asked.push_back(sent.arguments.at("data"));
        }
        return asked;
    }

    // Ids are the prefix and an index from 0: notesOf(2) gives n0 and n1. A prefix with a dot
    // makes them all invalid.
    static Json notesOf(std::size_t count, const std::string& prefix = "n") {
        Json notes = Json::array();
        for (std::size_t at = 0; at < count; ++at)
            notes.push_back({{"id", prefix + std::to_string(at)}, {"title", "Note " + std::to_string(at)}});
        return notes;
    }

    ManualRunLoop loop;
    TempFolder temp;
    int folders = 0;
    // Each staging takes a new folder from this callback. The counter is raised first, so a test's
    // first folder is "drag 1", a name the tests below rely on.
    DragOut out{{loop, [this] {
                     const auto folder = temp.path / ("drag " + std::to_string(++folders));
                     fs::create_directory(folder);
                     return folder;
                 }}};
    RecordingStarter starter;
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    Defaults defaults{temp.path / "settings.json"};
    std::shared_ptr<Window> window = std::make_shared<ScriptedWindow>();
    std::shared_ptr<Window> otherWindow = std::make_shared<ScriptedWindow>();
    // Members are initialised in declaration order and pageIn reads loop and takes window, so page
    // must stay below both.
    std::shared_ptr<QuorinWebView> page = pageIn(window);
};

// dragNoteReply is registered as well, since later tests call it, but it is not listed as a
// feature.
TEST_F(DragOutTest, TheDragFeaturesAreListed) {
    EXPECT_EQ(features, (std::set<std::string>{"dragFile", "dragNotes"}));
}

TEST_F(DragOutTest, AnnouncedNotesKeepTheFirstFiftyEntriesWithValidIds) {
    // Takes the expectation straight after announcing, so one list cannot leak into the next
    // check. No expectation reads as an empty list.
    const auto announced = [&](const Json& notes) {
        EXPECT_EQ(call("dragNotes", {{"notes", notes}, {"token", "t1"}}, page), Json::object());
        const auto drag = out.takeExpectation(*page);
        return drag ? drag->notes : std::vector<NoteRef>{};
    };
    EXPECT_EQ(announced(notesOf(60)).size(), 50u);

    // The cut to fifty comes before the id check: the valid note is the 51st entry, so it is
    // dropped and the fifty invalid ones leave nothing.
    auto lateValid = notesOf(50, "bad.");
    lateValid.push_back({{"id", "good"}, {"title", "Late"}});
    EXPECT_TRUE(announced(lateValid).empty());

    // An id has 1 to 64 characters, and the kept ones use letters, digits, "_" and "-". A missing
    // title becomes empty, and one of 250 characters is cut to 200.
    const Json mixed{{{"id", std::string(64, 'a')}, {"title", "Long id"}},
                     {{"id", std::string(65, 'b')}, {"title", "Too long"}},
                     {{"id", "has space"}, {"title", "x"}},
                     {{"id", "has/slash"}, {"title", "x"}},
                     {{"id", ""}, {"title", "x"}},
                     {{"id", 7}, {"title", "x"}},
                     {{"id", "Ok_id-9"}},
                     {{"id", "titled"}, {"title", std::string(250, 't')}}};
    EXPECT_EQ(announced(mixed),
              (std::vector<NoteRef>{
                  {std::string(64, 'a'), "Long id"}, {"Ok_id-9", ""}, {"titled", std::string(200, 't')}}));
    // An object in place of the array counts as no notes, not as an error.
    EXPECT_TRUE(announced(Json{{"id", "x"}}).empty());
}

TEST_F(DragOutTest, AnAnnouncementLastsUnderThreeSecondsForItsOwnView) {
    const auto other = pageIn(window);
    const auto announce = [&] { call("dragNotes", {{"notes", notesOf(2)}, {"token", "tok"}}, page); };
    announce();
    EXPECT_EQ(starter.announced, std::vector<const QuorinWebView*>{page.get()});
    // Asking for another view returns nothing and leaves the announcement in place for its owner.
    EXPECT_FALSE(out.takeExpectation(*other));
    loop.advance(2900ms);
    const auto drag = out.takeExpectation(*page);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->token, "tok");
    EXPECT_EQ(drag->view.lock(), page);
    EXPECT_FALSE(out.takeExpectation(*page)) << "taken once";

    announce();
    // The limit is exclusive: an announcement is still there after 2900 ms and gone at exactly
    // 3000 ms.
    loop.advance(3000ms);
    EXPECT_FALSE(out.takeExpectation(*page));

    announce();
    // An empty list withdraws the pending announcement, needs no token and does not reach the
    // starter, whose count stays at the three real announcements.
    call("dragNotes", {{"notes", Json::array()}}, page);
    EXPECT_FALSE(out.takeExpectation(*page)) << "withdrawn";
    EXPECT_EQ(starter.announced.size(), 3u);
}

TEST_F(DragOutTest, AGonePageCannotAnnounceOrDrag) {
    call("dragNotes", {{"notes", notesOf(1)}}, page);
    for (const auto* method : {"dragNotes", "dragFile"}) {
        // One options object serves both methods, so neither can fail for a missing argument
        // before the check for the view.
        const auto error = errorOf([&] { callGone(method, {{"notes", notesOf(1)}, {"text", "x"}}); });
        EXPECT_EQ(error.code, "unavailable");
        EXPECT_EQ(error.message, "That page is gone.");
    }
    EXPECT_TRUE(out.takeExpectation(*page)) << "the earlier announcement stays";
}

TEST_F(DragOutTest, TextDragsHaveASizeLimitAndASafeName) {
    // Without a press in this window the drags below would be dropped silently and the count of
    // three would fail.
    out.notePress(window);
    // Leaves room for exactly one two-byte "é". With it the text is textByteLimit bytes and
    // passes; the extra "!" makes it one byte too long, which shows that bytes are counted.
    const std::string limit(textByteLimit - 2, 'x');
    EXPECT_EQ(call("dragFile", {{"text", limit + "\xC3\xA9"}}, page), Json::object());
    const auto tooBig = errorOf([&] {
        call("dragFile", {{"text", limit + "\xC3\xA9!"}, {"name", "Big"}}, page);
    });
    EXPECT_EQ(tooBig.code, "invalid_argument");
    EXPECT_EQ(tooBig.message, "That note is too big to drag.");
    const auto missing = errorOf([&] { call("dragFile", {{"name", "No text"}}, page); });
    EXPECT_EQ(missing.message, "That note is too big to drag.");
    call("dragFile", {{"text", "plan"}, {"name", "Q3/Plan"}}, page);
    call("dragFile", {{"text", "x"}, {"name", 5}}, page);
    // The oversized and the missing text threw before reaching the starter, so three of the five
    // calls are recorded. The unnamed text and the one whose name is a number both become
    // Untitled.
    ASSERT_EQ(starter.textDrags.size(), 3u);
    EXPECT_EQ(starter.textDrags[0].name, "Untitled.md");
    EXPECT_EQ(starter.textDrags[0].text.size(), textByteLimit);
    EXPECT_EQ(starter.textDrags[1].name, "Q3-Plan.md");
    EXPECT_EQ(starter.textDrags[1].text, "plan");
    EXPECT_EQ(starter.textDrags[2].name, "Untitled.md");
    EXPECT_EQ(starter.textDrags[1].view, page.get());
}

TEST_F(DragOutTest, ATextDragNeedsTheLastPressInTheViewsWindow) {
    // With no press yet, or with the last one in another window, the call still answers an empty
    // object: the page gets no error, and no drag starts.
    EXPECT_EQ(call("dragFile", {{"text", "x"}}, page), Json::object());
    out.notePress(otherWindow);
    EXPECT_EQ(call("dragFile", {{"text", "x"}}, page), Json::object());
    EXPECT_TRUE(starter.textDrags.empty());
    out.notePress(window);
    call("dragFile", {{"text", "x"}}, page);
    EXPECT_EQ(starter.textDrags.size(), 1u);
}

TEST_F(DragOutTest, TheNotesAreAskedForAndWrittenWithTheirAttachments) {
    // Two notes share a title on purpose. The colon becomes a dash and the second name gets " 2",
    // so their files and attachment folders stay apart.
    const NoteDrag drag{{{"a1", "Plan: Q3"}, {"b2", "Plan: Q3"}, {"c3", "Silent"}}, "tok", page};
    std::optional<std::vector<fs::path>> staged;
    out.stageNotes(drag, [&](std::vector<fs::path> files) { staged = std::move(files); });
    const auto asked = questionsTo(*page);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].at("token"), "tok");
    EXPECT_EQ(asked[0].at("id"), "a1");
    // The page learns the folder name with the question, because the attachment paths in its reply
    // have to start with it.
    EXPECT_EQ(asked[0].at("folder"), "Plan- Q3 files");
    EXPECT_EQ(asked[1].at("folder"), "Plan- Q3 2 files");
    EXPECT_NE(asked[0].at("request"), asked[1].at("request"));
    EXPECT_EQ(out.waiting(), 3u);

    const auto png = base64::encode(asBytes("png"));
    // The second note is answered before the first; the staged list must still follow the order of
    // the drag.
    call("dragNoteReply",
         {{"request", asked[1].at("request")},
          {"text", "second"},
          {"files", {{{"path", "Plan- Q3 2 files/a.png"}, {"data", png}}}}},
         page);
    call("dragNoteReply",
         {{"request", asked[0].at("request")},
          {"text", "first"},
          {"files", {{{"path", "Plan- Q3 files/a.png"}, {"data", png}}}}},
         page);
    // A reply without text still settles its question. It is the last of three, so staging
    // finishes here.
    call("dragNoteReply", {{"request", asked[2].at("request")}, {"files", Json::array()}}, page);
    ASSERT_TRUE(staged);
    const auto folder = temp.path / "drag 1";
    EXPECT_EQ(*staged, (std::vector<fs::path>{folder / "Plan- Q3.md", folder / "Plan- Q3 files",
                                              folder / "Plan- Q3 2.md", folder / "Plan- Q3 2 files"}));
    EXPECT_EQ(toString(files::readAll(folder / "Plan- Q3.md")), "first");
    EXPECT_EQ(toString(files::readAll(folder / "Plan- Q3 2.md")), "second");
    EXPECT_EQ(toString(files::readAll(folder / "Plan- Q3 2 files" / "a.png")), "png");
    EXPECT_FALSE(fs::exists(folder / "Silent.md")) << "an answer without text writes nothing";
}

TEST_F(DragOutTest, OnlyTheAskedPageAnswersAndOnlyOnce) {
    const auto other = pageIn(window);
    std::vector<std::optional<Json>> answers;
    out.ask({"a1", "A"}, "tok", page, "A files",
            [&](std::optional<Json> answer) { answers.push_back(answer); });
    const auto request = questionsTo(*page).at(0).at("request");

    // A reply from another view, even in the same window, is ignored without an error and leaves
    // the question open for the real page.
    EXPECT_EQ(call("dragNoteReply", {{"request", request}, {"text", "forged"}}, other), Json::object());
    EXPECT_EQ(call("dragNoteReply", {{"request", "unknown"}, {"text", "x"}}, page), Json::object());
    EXPECT_EQ(call("dragNoteReply", Json::object(), page), Json::object());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(out.waiting(), 1u);

    const Json reply{{"request", request}, {"text", "real"}};
    call("dragNoteReply", reply, page);
    call("dragNoteReply", {{"request", request}, {"text", "again"}}, page);
    // The callback gets the whole reply, including its request id. The first accepted reply closes
    // the question, so "again" finds nothing to answer.
    EXPECT_EQ(answers, (std::vector<std::optional<Json>>{reply}));
    EXPECT_EQ(out.waiting(), 0u);
}

TEST_F(DragOutTest, AQuestionEndsAfterSixtySecondsAndALateAnswerIsIgnored) {
    std::vector<std::optional<Json>> answers;
    out.ask({"a1", "A"}, "tok", page, "A files",
            [&](std::optional<Json> answer) { answers.push_back(answer); });
    loop.advance(59s);
    EXPECT_TRUE(answers.empty());
    loop.advance(1s);
    // At exactly 60 seconds the callback runs once with no value, which also closes the question.
    EXPECT_EQ(answers, std::vector<std::optional<Json>>{std::nullopt});
    call("dragNoteReply", {{"request", questionsTo(*page).at(0).at("request")}, {"text", "late"}}, page);
    EXPECT_EQ(answers.size(), 1u);

    std::optional<std::vector<fs::path>> staged;
    out.stageNotes({{{"a1", "A"}}, "tok", page},
                   [&](std::vector<fs::path> files) { staged = std::move(files); });
    // For staging, a timeout counts as a note without files: the callback still runs, with an
    // empty list, so a drag is not left waiting.
    loop.advance(60s);
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->empty());
}

TEST_F(DragOutTest, AGoneViewIsNotAsked) {
    // The returned shared pointer is a temporary, so the view is destroyed at the end of this
    // statement and the weak pointer is already expired.
    std::weak_ptr<QuorinWebView> gone = pageIn(window);
    std::optional<std::vector<fs::path>> staged;
    out.stageNotes({{{"a1", "A"}}, "tok", gone},
                   [&](std::vector<fs::path> files) { staged = std::move(files); });
    // The loop was not run in between, so with nobody to ask the callback comes before stageNotes
    // returns.
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->empty());
    EXPECT_EQ(out.waiting(), 0u);
}

TEST_F(DragOutTest, ATextIsStagedUnderItsName) {
    const auto file = out.stageText("Q3-Plan.md", "# Plan");
    EXPECT_EQ(file, temp.path / "drag 1" / "Q3-Plan.md");
    EXPECT_EQ(toString(files::readAll(file)), "# Plan");
}

TEST_F(DragOutTest, ALongTitleIsCutInTheFileName) {
    std::optional<std::vector<fs::path>> staged;
    // Two cuts apply in turn: parsing shortens the 250 characters to 200, and the file name keeps
    // 120 of those. The extension is added afterwards and does not count towards the 120.
    out.stageNotes({parseDragNotes({{"notes", {{{"id", "x"}, {"title", std::string(250, 't')}}}}}), "", page},
                   [&](std::vector<fs::path> files) { staged = std::move(files); });
    call("dragNoteReply", {{"request", questionsTo(*page).at(0).at("request")}, {"text", "t"}}, page);
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->at(0).filename(), std::string(120, 't') + ".md");
}

} // namespace
