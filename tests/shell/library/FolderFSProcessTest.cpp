// Changes to one library from two processes at once: the library crash child works on
// the test's library folder beside the test's own FolderFS.
#include "FolderFSFixture.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>

extern char** environ;

using namespace quorin;
using namespace quorin::testing;
using Moment = FolderFS::Moment;

namespace {

using Strings = std::vector<std::string>;

// A library crash child: its standard input stays open until start(), and it answers
// on its descriptor 3.
class Child {
  public:
    explicit Child(std::vector<std::string> args) {
        args.insert(args.begin(), QUORIN_LIBRARY_CRASH_CHILD);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes: " << std::strerror(errno);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 3);
        int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input = files::Fd(in[1]);
        answers = files::Fd(out[0]);
        if (spawned != 0) {
            pid = -1;
            ADD_FAILURE() << "the child could not be started: " << std::strerror(spawned);
        }
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void start() { input = files::Fd(); }

    // Whether the child answered within the time, without taking the answer.
    bool answersWithin(std::chrono::milliseconds time) const {
        pollfd waiting{answers.get(), POLLIN, 0};
        return ::poll(&waiting, 1, static_cast<int>(time.count())) == 1;
    }

    // Whether the child's next words are these, waiting for them as long as it lives.
    bool says(std::string_view words) const {
        std::string heard;
        char c;
        while (heard.size() < words.size() && answersWithin(std::chrono::minutes(2)) &&
               ::read(answers.get(), &c, 1) == 1)
            heard += c;
        return heard == words;
    }

    struct End {
        std::string answer;
        int status = -1;
    };
    // Starts the child if it still waits, and takes its answer once it has ended.
    End finish() {
        start();
        End end;
        char buffer[64];
        // A safety net against a child that hangs, not a measure of speed.
        while (answersWithin(std::chrono::minutes(2))) {
            auto count = ::read(answers.get(), buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            end.answer.append(buffer, static_cast<std::size_t>(count));
        }
        if (pid > 0 && ::waitpid(pid, &end.status, 0) == pid) pid = -1;
        return end;
    }

  private:
    pid_t pid = -1;
    files::Fd input;
    files::Fd answers;
};

std::string describe(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

bool endedWell(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Both processes read the counter and write it back increased, each write conditional on
// the etag it read: every write answered "written" must count.
TEST_F(FolderFSTest, ConditionalIncrementsFromTwoProcessesLoseNothing) {
    const std::string times = "400";
    Child first({"count", root.string(), "notes/counter.qnote", times});
    Child second({"count", root.string(), "notes/counter.qnote", times});
    first.start();
    second.start();
    long written = 0;
    for (auto* child : {&first, &second}) {
        auto end = child->finish();
        EXPECT_TRUE(endedWell(end.status)) << describe(end.status);
        ASSERT_TRUE(end.answer.starts_with("written ")) << end.answer;
        written += std::stol(end.answer.substr(8));
    }
    EXPECT_EQ(written, 2 * std::stol(times));
    EXPECT_EQ(contents(root / "notes" / "counter.qnote"), std::to_string(written));
    EXPECT_EQ(namesIn(root / "notes"), Strings{"counter.qnote"});
}

// While one process has checked a file's etag and not yet changed it, another process's
// change on the same etag waits, and then finds the etag gone.
TEST_F(FolderFSTest, AChangeBetweenItsCheckAndItsRenameOrRemovalHoldsOffOtherProcesses) {
    struct Case {
        bool oursRemoves;
        bool theirsRemoves;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.oursRemoves ? "our removal" : "our write") + " against " +
                     (test.theirsRemoves ? "their removal" : "their write"));
        put(std::string("a.qnote"), "old");
        auto etag = etagOf("a.qnote");
        Strings args{test.theirsRemoves ? "remove" : "write", root.string(), "a.qnote", etag};
        if (!test.theirsRemoves) args.emplace_back("theirs");
        Child theirs(args);
        bool answeredMeanwhile = false;
        folder->setHook([&](Moment moment) {
            if (moment != Moment::checked) return;
            theirs.start();
            // Their change is under way before ours goes on: a removal has found the file.
            EXPECT_TRUE(theirs.says("going;"));
            // Long enough for their change to end, were it not held off.
            answeredMeanwhile = theirs.answersWithin(std::chrono::milliseconds(300));
        });
        if (test.oursRemoves) {
            folder->remove("a.qnote", etag);
        } else {
            EXPECT_FALSE(folder->write("a.qnote", asBytes("ours"), IfMatch::etag(etag)).mismatch);
        }
        folder->setHook(nullptr);

        auto end = theirs.finish();
        EXPECT_FALSE(answeredMeanwhile);
        EXPECT_TRUE(endedWell(end.status)) << describe(end.status);
        EXPECT_EQ(end.answer, "mismatch");
        if (test.oursRemoves) {
            EXPECT_FALSE(fs::exists(root / "a.qnote"));
        } else {
            EXPECT_EQ(contents(root / "a.qnote"), "ours");
        }
        EXPECT_TRUE(std::ranges::none_of(namesIn(root), &FolderFS::isTempFileName));
    }
}

// Past the file size limit the process lives on: the write fails as "io", removes its
// temporary file and leaves the note as it was.
TEST_F(FolderFSTest, AWriteBeyondTheFileSizeLimitFailsAndLeavesNothingBehind) {
    put(std::string("notes/kept.qnote"), "old");
    for (const std::string path : {"notes/kept.qnote", "notes/new.qnote"}) {
        SCOPED_TRACE(path);
        Child child({"limited", root.string(), path, "65536", "4096"});
        auto end = child.finish();
        EXPECT_TRUE(endedWell(end.status)) << describe(end.status);
        EXPECT_EQ(end.answer, "io");
        EXPECT_EQ(namesIn(root / "notes"), Strings{"kept.qnote"});
        EXPECT_EQ(contents(root / "notes" / "kept.qnote"), "old");
    }
}
