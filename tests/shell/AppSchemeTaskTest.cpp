/*
 * Runs AppScheme the way a web view would: requests go in through start and stop, and answers come
 * back on a run loop that the tests turn by hand. The fixture writes a small bundle to a temporary
 * folder and keeps hold of the bodies and staged files it shares with the scheme, so a test can
 * add to them or look into them at any time. A RecordingTask collects status, headers, pieces and
 * failure. Nothing arrives while the loop stands still, so a test starts its task, pumps the loop
 * and only then checks what was recorded.
 */
#include "shell/AppScheme.hpp"

#include "platform/Files.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "tests/shell/SchemeTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quorin;
using quorin::testing::pumpUntil;
using quorin::testing::RecordingTask;

namespace {

// Looks paths up exactly as they were asked for, with no decoding. Misses are recorded too, so a
// test can tell a request that never reached the staged files from one that found nothing there.
class Staging final : public StagedFiles {
  public:
    std::optional<std::filesystem::path> file(std::string_view encodedPath) override {
        asked.emplace_back(encodedPath);
        auto found = files.find(std::string(encodedPath));
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::filesystem::path> files;
    std::vector<std::string> asked;
};

// Members are destroyed in reverse order, so the fixture lets go of the scheme before the work
// queue, the loop and the folder that it was made with.
class AppSchemeTask : public ::testing::Test {
  protected:
    // The members' own initializers have run before this body starts, so policy, bodies and
    // staging are already set when they are handed to the scheme.
    AppSchemeTask() {
        std::filesystem::create_directories(folder.path / "web");
        std::filesystem::create_directories(folder.path / "staged");
        files::writeAtomic(folder.path / "web" / "index.html", asBytes("<p>page</p>"));
        files::writeAtomic(folder.path / "web" / "app.js", asBytes("js"));
        scheme = AppScheme::make(
            {WebBundle{folder.path / "web", "https://app.example.test", {}, policy}, bodies, staging}, loop,
            work);
    }

    // Fits only tasks that do end. A stopped task never reports an end, so the tests that stop one
    // pump the loop with a condition of their own.
    std::shared_ptr<RecordingTask> run(std::shared_ptr<RecordingTask> task) {
        scheme->start(task, &view);
        pumpUntil(loop, [&] { return task->ended(); });
        return task;
    }

    // Writes a file named after the last segment and registers it under the whole path:
    // "/_import/tok-12345678" is stored as staged/tok-12345678 but is found only by the full path.
    std::filesystem::path stage(const std::string& path, std::size_t size) {
        const auto file = folder.path / "staged" / path.substr(path.rfind('/') + 1);
        Bytes content(size);
        // The bytes run 0, 7, 14 and so on, wrapping at 256, and repeat only after 256 bytes. A
        // stream shifted by fewer bytes than that differs from the file when the two are compared.
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<std::uint8_t>(i * 7);
        files::writeAtomic(file, content);
        staging->files[path] = file;
        return file;
    }

    // EXPECT is used because gtest's ASSERT macros return without a value, which a function with a
    // result can't do.
    std::filesystem::path makeFifo(const std::filesystem::path& path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        return path;
    }

    // Runs the loop until every task has ended. Were a fifo opened to wait for a writer, the
    // bound turns that into a failure and a writer opened here then frees the workers, so
    // that the test ends instead of hanging.
    void endAll(const std::vector<std::shared_ptr<RecordingTask>>& tasks, const std::filesystem::path& fifo) {
        const auto allEnded = [&] {
            return std::ranges::all_of(tasks, [](const auto& t) { return t->ended(); });
        };
        pumpUntil(loop, allEnded);
        while (!allEnded()) {
            // With O_NONBLOCK, opening a fifo for writing fails at once if nobody reads it, so
            // this loop can't hang itself. If a worker is blocked opening the read end, the open
            // succeeds and lets that worker go on. It is repeated because several workers may get
            // stuck one after the other.
            files::Fd writer(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            loop.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    quorin::testing::TempFolder folder;
    ManualRunLoop loop;
    WorkQueue work{"com.quorin.app-scheme", 4};
    ScriptedWebView view;
    // This default policy spells out its inputs as text, which lets a test read them back from the
    // Content-Security-Policy header.
    PagePolicy policy = quorin::testing::describePolicy;
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    // Shared with the scheme, so files staged after the scheme was made are still found.
    std::shared_ptr<Staging> staging = std::make_shared<Staging>();
    std::shared_ptr<AppScheme> scheme;
};

TEST_F(AppSchemeTask, ARequestIsRoutedAwayAndAnsweredOnTheMainThread) {
    auto task = run(std::make_shared<RecordingTask>("app://quorin/app.js"));
    EXPECT_TRUE(task->finished);
    EXPECT_EQ(task->status, 200);
    EXPECT_EQ(task->responseHeaders.at("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(task->received(), toBytes("js"));
    EXPECT_EQ(task->failure, std::nullopt);
}

// An empty body means no piece at all, not one piece of zero bytes. The task still gets its status
// and its end.
TEST_F(AppSchemeTask, AnEmptyBodyIsNotHandedOver) {
    auto task = run(std::make_shared<RecordingTask>("app://quorin/_quorin-offline", "HEAD"));
    EXPECT_TRUE(task->finished);
    EXPECT_EQ(task->status, 200);
    EXPECT_TRUE(task->pieces.empty());
}

// The failure is there as soon as start returns, which is why the loop isn't pumped first. The
// loop then has nothing left to run.
TEST_F(AppSchemeTask, ARequestWithoutAUrlFailsAtOnce) {
    auto task = std::make_shared<RecordingTask>("");
    scheme->start(task, &view);
    EXPECT_EQ(task->failure, SchemeFailure::badURL);
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST_F(AppSchemeTask, TheRequestCarriesItsMethodHeadersAndBody) {
    auto post =
        run(std::make_shared<RecordingTask>("app://quorin/_bridge/posted-1", "POST",
                                            AnswerHeaders{{"Origin", "app://quorin"}}, toBytes("{\"a\":1}")));
    EXPECT_EQ(post->status, 200);
    // The body is kept under the last segment of the path, and taking it from the shared table
    // shows that it got there unchanged.
    EXPECT_EQ(bodies->takeCallBody("posted-1"), toBytes("{\"a\":1}"));
    // A request without a method is a GET.
    auto plain = run(std::make_shared<RecordingTask>("app://quorin/app.js", ""));
    EXPECT_EQ(plain->status, 200);
}

// Both callbacks are set before the request starts. The mode callback must be given the very view
// that was passed to start, and the two results show up in the header as mode=local and
// signIn=yes.
TEST_F(AppSchemeTask, ThePlaceOfTheViewShapesThePolicy) {
    const WebView* seen = nullptr;
    scheme->setModeOf([&](const WebView* view) {
        seen = view;
        return "local";
    });
    scheme->setSignInOf([](const WebView*) { return true; });
    auto task = run(std::make_shared<RecordingTask>("app://quorin/notes"));
    EXPECT_EQ(seen, &view);
    EXPECT_EQ(task->responseHeaders.at("Content-Security-Policy"),
              "mode=local origin=https://app.example.test extra= server=no signIn=yes");
}

TEST_F(AppSchemeTask, AnAnswerThatCannotBeSentFailsTheRequest) {
    // The line break inside this value would end the header and begin another one. The request has
    // to fail before any status is sent, so the page never sees part of such an answer.
    policy = [](const PagePolicyInputs&) { return std::string("default-src 'self'\r\nSet-Cookie: x=1"); };
    scheme = AppScheme::make({WebBundle{folder.path / "web", "", {}, policy}, bodies, staging}, loop, work);
    auto task = run(std::make_shared<RecordingTask>("app://quorin/"));
    EXPECT_EQ(task->failure, SchemeFailure::cannotParseResponse);
    EXPECT_EQ(task->status, std::nullopt);
}

// The throw comes from make itself, before any request. The missing staged files aren't the cause,
// since a scheme with a policy can be made without them.
TEST_F(AppSchemeTask, ASchemeWithoutAPagePolicyIsRefused) {
    EXPECT_THROW(AppScheme::make({WebBundle{folder.path, "", {}, nullptr}, bodies, nullptr}, loop, work),
                 std::invalid_argument);
}

TEST_F(AppSchemeTask, AStoppedRequestGetsNoAnswerAndIsForgotten) {
    auto task = std::make_shared<RecordingTask>("app://quorin/app.js");
    scheme->start(task, &view);
    // The loop hasn't run since start, so the answer is still outstanding. The stop is remembered
    // until that answer comes back and is dropped, which brings the count to zero again.
    scheme->stop(*task);
    EXPECT_EQ(scheme->stoppedCount(), 1u);
    pumpUntil(loop, [&] { return scheme->stoppedCount() == 0; });
    // The checks below are for something that doesn't happen, so the queue and the loop get one
    // more turn first.
    work.post([] {});
    loop.runUntilIdle();
    EXPECT_EQ(task->status, std::nullopt);
    EXPECT_FALSE(task->ended());
}

// A fifo is no file of the bundle. More requests for it than there are workers, then one for a
// real file: all are answered, none waits for a writer.
TEST_F(AppSchemeTask, AFifoInTheBundleIsNotFoundAndHoldsNoWorker) {
    const auto fifo = makeFifo(folder.path / "web" / "pipe.js");
    std::vector<std::shared_ptr<RecordingTask>> tasks;
    // Six requests against four workers: if each fifo held its worker, the queue would be used up
    // and the request for app.js, started last, would never be served.
    for (int i = 0; i < 6; ++i)
        tasks.push_back(std::make_shared<RecordingTask>("app://quorin/pipe.js"));
    tasks.push_back(std::make_shared<RecordingTask>("app://quorin/app.js"));
    for (const auto& task : tasks)
        scheme->start(task, &view);
    endAll(tasks, fifo);

    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tasks[i]->status, 404) << i;
        EXPECT_EQ(tasks[i]->received(), toBytes("Not found")) << i;
    }
    EXPECT_EQ(tasks[6]->status, 200);
    EXPECT_EQ(tasks[6]->received(), toBytes("js"));
    EXPECT_EQ(run(std::make_shared<RecordingTask>("app://quorin/app.js"))->received(), toBytes("js"));
}

// With the answer already delivered, nothing would come along later to clear a remembered stop, so
// none may be recorded.
TEST_F(AppSchemeTask, AStopAfterTheAnswerIsNotKept) {
    auto task = run(std::make_shared<RecordingTask>("app://quorin/app.js"));
    scheme->stop(*task);
    EXPECT_EQ(scheme->stoppedCount(), 0u);
}

TEST_F(AppSchemeTask, AStagedFileArrivesInPiecesOf4MiB) {
    const auto size = 10u * 1024 * 1024;
    const auto file = stage("/_import/tok-12345678", size);
    auto task = run(std::make_shared<RecordingTask>("app://quorin/_import/tok-12345678"));
    EXPECT_TRUE(task->finished);
    EXPECT_EQ(task->status, 200);
    EXPECT_EQ(task->responseHeaders, (AnswerHeaders{{"Content-Type", "application/octet-stream"},
                                                    {"Content-Length", std::to_string(size)},
                                                    {"Cache-Control", "no-store"},
                                                    {"X-Content-Type-Options", "nosniff"}}));
    // 10 MiB is cut into 4 + 4 + 2 MiB; only the last piece may be shorter than stagedPieceSize.
    ASSERT_EQ(task->pieces.size(), 3u);
    EXPECT_EQ(task->pieces[0].size(), stagedPieceSize);
    EXPECT_EQ(task->pieces[1].size(), stagedPieceSize);
    EXPECT_EQ(task->pieces[2].size(), 2u * 1024 * 1024);
    EXPECT_EQ(task->received(), files::readAll(file));
    // The file is looked up once for the whole stream, not once for each piece.
    EXPECT_EQ(staging->asked, std::vector<std::string>{"/_import/tok-12345678"});
}

TEST_F(AppSchemeTask, AnEmptyStagedFileFinishesWithoutAPiece) {
    stage("/_import/empty-file", 0);
    auto task = run(std::make_shared<RecordingTask>("app://quorin/_import/empty-file"));
    EXPECT_TRUE(task->finished);
    EXPECT_EQ(task->responseHeaders.at("Content-Length"), "0");
    EXPECT_TRUE(task->pieces.empty());
}

// The stop is made from inside the delivery of the first piece. The 9 MiB would make three pieces,
// 4 + 4 + 1 MiB, but the count must stay at one.
TEST_F(AppSchemeTask, StoppingAStreamHandsOverNothingMore) {
    stage("/_import/stopped-1", 9u * 1024 * 1024);
    auto task = std::make_shared<RecordingTask>("app://quorin/_import/stopped-1");
    task->onPiece = [&](std::size_t count) {
        if (count == 1) scheme->stop(*task);
    };
    scheme->start(task, &view);
    // The stopped count is also zero before the first piece arrives, so the wait needs both
    // conditions.
    pumpUntil(loop, [&] { return !task->pieces.empty() && scheme->stoppedCount() == 0; });
    EXPECT_EQ(task->pieces.size(), 1u);
    EXPECT_FALSE(task->ended());
}

// The file shrinks from 9 to 5 MiB once the first 4 MiB are delivered. The 1 MiB that is left
// still arrives, then the request fails because the announced length can't be met. The total of 5
// MiB also requires that no later piece was read ahead of the first delivery.
TEST_F(AppSchemeTask, AStagedFileCutShortFailsTheRequest) {
    const auto file = stage("/_import/shrinking", 9u * 1024 * 1024);
    auto task = std::make_shared<RecordingTask>("app://quorin/_import/shrinking");
    task->onPiece = [&](std::size_t count) {
        if (count == 1) std::filesystem::resize_file(file, 5u * 1024 * 1024);
    };
    run(task);
    EXPECT_EQ(task->failure, SchemeFailure::fileCutShort);
    EXPECT_FALSE(task->finished);
    EXPECT_EQ(task->received().size(), 5u * 1024 * 1024);
}

// All three paths are registered, so the lookup succeeds and it is the opening that fails: for a
// missing file, a folder and a fifo. No status may go out before the file is known to be usable.
TEST_F(AppSchemeTask, AStagedFileThatCannotBeOpenedFails) {
    staging->files["/_import/gone-file"] = folder.path / "staged" / "missing";
    staging->files["/_import/a-folder"] = folder.path;
    const auto fifo = makeFifo(folder.path / "staged" / "fifo");
    staging->files["/_import/a-fifo"] = fifo;
    for (const char* url :
         {"app://quorin/_import/gone-file", "app://quorin/_import/a-folder", "app://quorin/_import/a-fifo"}) {
        auto task = std::make_shared<RecordingTask>(url);
        scheme->start(task, &view);
        endAll({task}, fifo);
        EXPECT_EQ(task->failure, SchemeFailure::fileDoesNotExist) << url;
        EXPECT_EQ(task->status, std::nullopt) << url;
    }
}

// Another port or host gives 404, and HEAD gets the bundle's page instead of the file. An unknown
// path does ask for a staged file, finds none and falls back to the page. The list of asked paths
// therefore holds that last one alone.
TEST_F(AppSchemeTask, OnlyAPlainGetOfTheOwnHostIsStreamed) {
    stage("/_import/tok-abcdefgh", 10);
    for (const char* url : {"app://quorin:9/_import/tok-abcdefgh", "app://other/_import/tok-abcdefgh"})
        EXPECT_EQ(run(std::make_shared<RecordingTask>(url))->status, 404) << url;
    auto head = run(std::make_shared<RecordingTask>("app://quorin/_import/tok-abcdefgh", "HEAD"));
    EXPECT_EQ(head->responseHeaders.at("Content-Type"), "text/html; charset=utf-8");
    auto unknown = run(std::make_shared<RecordingTask>("app://quorin/_import/not-staged"));
    EXPECT_EQ(unknown->received(), toBytes("<p>page</p>"));
    EXPECT_EQ(staging->asked, std::vector<std::string>{"/_import/not-staged"});
}

} // namespace
