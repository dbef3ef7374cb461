// Crash safety of the long library jobs: a separate process runs an encryption job or a
// move on a library of a few hundred notes and is killed (SIGKILL) at chosen points; a
// fresh service's start must then finish the work with every note intact and readable.
#include "LibraryServiceFixture.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/EncryptedFS.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace quorin;
using namespace quorin::testing;

namespace {

constexpr int noteCount = 240;
const std::string passphrase = "crash test";

enum class Work { encrypt, decrypt, move };

std::string workName(Work work) {
    switch (work) {
    case Work::encrypt:
        return "encrypt";
    case Work::decrypt:
        return "decrypt";
    case Work::move:
        return "move";
    }
    return {};
}

void PrintTo(Work work, std::ostream* out) {
    *out << workName(work);
}

std::string noteId(int index) {
    auto digits = std::to_string(index);
    return "01HK153X" + std::string(18 - digits.size(), '0') + digits;
}

// Text of a length that varies from note to note.
std::string filler(int index) {
    std::string text;
    for (int i = 0; i < (index * 37) % 60 + 1; ++i)
        text += "line " + std::to_string(index * 1000 + i) + " of a note's body. ";
    return text;
}

Bytes pseudoRandom(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    for (auto& byte : out) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

// Every file of the test library by plain path: notes, versions of some notes,
// attachments of one and of several chunks, a folder file, and a device file whose
// plain bytes begin with the envelope's magic.
std::map<std::string, Bytes> libraryFiles() {
    std::map<std::string, Bytes> out;
    for (int i = 0; i < noteCount; ++i) {
        json::Json note = {{"id", noteId(i)}, {"title", "Note " + std::to_string(i)}, {"body", filler(i)}};
        out["notes/" + noteId(i) + ".qnote"] = toBytes(note.dump());
        if (i % 12 == 0) {
            json::Json version = {{"id", noteId(i)}, {"body", filler(i + 1)}};
            out["history/" + noteId(i) + "/1704067200000.qver"] = toBytes(version.dump());
        }
    }
    for (auto [size, seed] : {std::pair<std::size_t, std::uint32_t>{40, 1}, {70'000, 2}, {1'500, 3}}) {
        auto content = pseudoRandom(size, seed);
        auto hash = crypto::hex(crypto::sha256(content));
        out["files/" + hash.substr(0, 2) + "/" + hash] = content;
    }
    out["folders.qcat"] = toBytes(R"({"folders":[{"name":"Work"}]})");
    out["devices/mac-7Q2D"] = toBytes("QRN1 is the name this device was given.");
    return out;
}

// What the child process did: stopped where asked (and was killed), or ran to the end.
struct ChildRun {
    bool stopped = false;
    long queries = -1;
    std::string report;
};

class LibraryCrashTest : public LibraryPartsTest, public ::testing::WithParamInterface<Work> {
  protected:
    LibraryCrashTest() {
        // Every run makes hundreds of synced writes: the folders go where those are cheap.
        home = fast.path / "home";
        documents = home / "Documents";
        data = fast.path / "data";
        deviceFolder = documents / "Quorin Library";
        target = fast.path / "target";
        pristine = fast.path / "pristine";
        fs::create_directories(documents);
        relaunch();
        expected = libraryFiles();
        prepare();
        fs::create_directories(pristine);
        fs::copy(data, pristine / "data", fs::copy_options::recursive);
        fs::copy(deviceFolder, pristine / "library", fs::copy_options::recursive);
    }

    // The library as the work finds it: plain with an "encrypt" job recorded and the
    // header written (as setting a passphrase leaves it), sealed with a "decrypt" job
    // recorded, or plain for a move.
    void prepare() {
        if (GetParam() == Work::move) {
            library.id = plainDeviceLibrary();
            writePlain();
            return;
        }
        library = protectedDeviceLibrary(passphrase, true);
        putStored({{"v", 1},
                   {"kind", "device"},
                   {"libraryId", library.id},
                   {"encryptionJob", workName(GetParam())}});
        if (GetParam() == Work::encrypt) {
            writePlain();
            return;
        }
        EncryptedFS sealed(std::make_shared<FolderFS>(deviceFolder, cloud), library.key);
        for (const auto& [path, content] : expected)
            sealed.write(path, content, IfMatch::none());
    }
    void writePlain() const {
        for (const auto& [path, content] : expected) {
            fs::create_directories((deviceFolder / path).parent_path());
            std::ofstream(deviceFolder / path, std::ios::binary) << toString(content);
        }
    }

    // Puts the library back as prepared, for the next run.
    void restore() {
        relaunch();
        for (const auto& folder : {data, deviceFolder, target})
            fs::remove_all(folder);
        fs::copy(pristine / "data", data, fs::copy_options::recursive);
        fs::copy(pristine / "library", deviceFolder, fs::copy_options::recursive);
        fs::create_directories(target);
        if (GetParam() != Work::move) storeKey(library.id, library.key);
    }

    // Runs the child until it stops at the given query (or to the end with -1) and
    // kills it there.
    ChildRun runChild(long stopAt) {
        std::vector<std::string> args{QUORIN_LIBRARY_CRASH_CHILD, home.string(), data.string(),
                                      documents.string(), std::to_string(stopAt)};
        if (GetParam() == Work::move) {
            args.insert(args.end(), {"move", target.string()});
        } else {
            args.emplace_back("start");
        }
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        int input[2];
        int progress[2];
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(progress, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, progress[1], 3);
        pid_t pid = -1;
        int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(progress[1]);
        if (spawned != 0) {
            ::close(input[1]);
            ::close(progress[0]);
            ADD_FAILURE() << "the child could not be started: " << std::strerror(spawned);
            return {};
        }
        if (GetParam() != Work::move) {
            auto line = library.id + " " + base64::encode(library.key) + "\n";
            EXPECT_EQ(::write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
        ::close(input[1]);

        ChildRun run;
        char buffer[64];
        for (;;) {
            // A safety net against a child that hangs, not a measure of speed.
            pollfd waiting{progress[0], POLLIN, 0};
            if (::poll(&waiting, 1, 120'000) != 1) {
                ADD_FAILURE() << "the child neither stopped nor finished";
                break;
            }
            auto count = ::read(progress[0], buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            run.report.append(buffer, static_cast<std::size_t>(count));
            if (run.report == "stopped") break;
        }
        ::close(progress[0]);
        run.stopped = run.report == "stopped";
        if (run.stopped) ::kill(pid, SIGKILL);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        if (run.stopped) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "stopped at " << stopAt;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            if (run.report.starts_with("done ")) run.queries = std::stol(run.report.substr(5));
        }
        return run;
    }

    // The work is done and nothing is lost: every file reads back through the service
    // byte for byte, and the folder holds each file in the finished form only.
    void expectFinished(const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(parts->choice.stored());
        auto stored = *parts->choice.stored();
        EXPECT_FALSE(stored.encryptionJob);
        EXPECT_FALSE(stored.move);
        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        EXPECT_FALSE(storedJson().contains("move"));
        for (const auto& [path, content] : expected) {
            auto read = on([&] { return parts->files.readFile(path); });
            ASSERT_TRUE(read) << path;
            EXPECT_EQ(read->data, content) << path;
        }
        auto listed = on([&] { return parts->files.listEntries(""); });
        std::set<std::string> paths;
        for (const auto& entry : listed)
            paths.insert(entry.path);
        paths.erase("quorin-library.json");
        std::set<std::string> expectedPaths;
        for (const auto& [path, content] : expected)
            expectedPaths.insert(path);
        EXPECT_EQ(paths, expectedPaths);

        auto onDisk = filesUnder(GetParam() == Work::move ? target : deviceFolder);
        onDisk.erase("quorin-library.json");
        switch (GetParam()) {
        case Work::encrypt:
            EXPECT_NE(parts->open.enc(), nullptr);
            EXPECT_EQ(onDisk.size(), expected.size());
            for (const auto& [path, content] : onDisk) {
                EXPECT_NO_THROW(LibraryCrypto::openEnvelope(library.key, EncryptedFS::keyName(path), content))
                    << path << " is not sealed";
                EXPECT_EQ(path.find("01HK153X"), std::string::npos) << "a note id shows in " << path;
            }
            break;
        case Work::decrypt:
            EXPECT_FALSE(parts->open.header());
            EXPECT_TRUE(
                json::parse(files::readAll(deviceFolder / "quorin-library.json"))["encryption"].is_null());
            EXPECT_EQ(onDisk, expected);
            break;
        case Work::move:
            EXPECT_EQ(stored.kind, "folder");
            EXPECT_EQ(parts->open.base()->root(), target);
            EXPECT_EQ(onDisk, expected);
            auto left = filesUnder(deviceFolder);
            left.erase("quorin-library.json");
            EXPECT_EQ(left, expected) << "the old place keeps every file";
            break;
        }
    }

    static std::map<std::string, Bytes> filesUnder(const fs::path& root) {
        std::map<std::string, Bytes> found;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            auto relative = fs::relative(item.path(), root).string();
            if (item.is_regular_file() && !relative.starts_with(".quorin"))
                found[relative] = files::readAll(item.path());
        }
        return found;
    }

    static fs::path memoryBacked() {
        std::error_code error;
        return fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    }

    TempFolder fast{memoryBacked()};
    fs::path target;
    fs::path pristine;
    std::map<std::string, Bytes> expected;
    Protected library;
};

TEST_P(LibraryCrashTest, WorkKilledAnywhereIsFinishedByTheNextStart) {
    // Run to the end once, which also counts the queries the whole work makes.
    restore();
    auto whole = runChild(-1);
    ASSERT_FALSE(whole.stopped);
    ASSERT_GT(whole.queries, 2L * noteCount) << whole.report;
    on([&] { parts->setup.start(); });
    expectFinished("after an uninterrupted run");

    // From before the first query to the last one, through every phase of the work.
    std::vector<long> stops{0, 1, whole.queries - 1};
    for (long eighth = 1; eighth < 8; ++eighth)
        stops.push_back(whole.queries * eighth / 8);
    for (long stopAt : stops) {
        restore();
        auto run = runChild(stopAt);
        ASSERT_TRUE(run.stopped) << "the child should have stopped at query " << stopAt << ": " << run.report;
        on([&] { parts->setup.start(); });
        expectFinished("killed at query " + std::to_string(stopAt) + " of " + std::to_string(whole.queries));
    }
}

INSTANTIATE_TEST_SUITE_P(Work, LibraryCrashTest, ::testing::Values(Work::encrypt, Work::decrypt, Work::move),
                         [](const auto& info) { return workName(info.param); });

} // namespace
