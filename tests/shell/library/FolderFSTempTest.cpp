/*
 * Checks the upkeep of temporary files in a library folder: which of them cleanTemp deletes, and
 * what probeWritable reports and leaves behind. The tests work on real files below the fixture's
 * root, with a second folder outside it to show that links are not followed. Age is controlled in
 * two ways, by passing cleanTemp a later time than the file's own or by setting the file's times
 * back. Failing writes are provoked for real, with a file or link in the way or with a folder made
 * to refuse new entries.
 */
#include "FolderFSFixture.hpp"

#include <linux/fs.h>
#include <regex>
#include <sys/inotify.h>
#include <sys/ioctl.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

// Brings a file's nanosecond modification time to the system clock's own resolution, so tests can
// add an age to it and hand the sum to cleanTemp as the current time.
std::chrono::system_clock::time_point modified(const fs::path& path) {
    auto stat = FolderFS::fileStat(path.string());
    EXPECT_TRUE(stat) << path;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(stat->mtimeNs)));
}

// Makes a folder refuse new entries, even for root (immutable flag), and undoes it.
class Unwritable {
  public:
    // The mode stops ordinary users, the immutable flag also root. The flags are read first
    // because setting them writes the whole set, and the others must survive. Where the file
    // system does not support the flag, immutable stays false and refusesFiles tells the test so.
    explicit Unwritable(const fs::path& path) : path(path) {
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
        files::Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        int flags = 0;
        if (fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // The flag has to go before the mode is restored, because an immutable folder refuses a change
    // of permissions as well.
    ~Unwritable() {
        if (immutable) {
            files::Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            int flags = 0;
            ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags);
        }
        fs::permissions(path, fs::perms::owner_all);
    }
    // Whether creating a file there really fails for this process.
    bool refusesFiles() const {
        // Tries it instead of trusting the mode or the flag. O_EXCL makes success mean a new file,
        // which is unlinked again so that the folder stays as it was.
        auto probe = path / "check";
        files::Fd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd) ::unlink(probe.c_str());
        return !fd;
    }

  private:
    fs::path path;
    bool immutable = false;
};

} // namespace

// The file's own time is the starting point and the clock is passed in, so no waiting is needed:
// at 59 seconds it stays, at 61 it goes.
TEST_F(FolderFSTest, CleanTempRemovesOnlyFilesOlderThanAMinute) {
    auto tempFolder = root / ".quorin-tmp";
    put(tempFolder / "stale");
    put(tempFolder / "sub" / "inside");
    fs::create_symlink(outside / "x", tempFolder / "link");
    auto time = modified(tempFolder / "stale");

    folder->cleanTemp(time + std::chrono::seconds(59));
    EXPECT_TRUE(fs::exists(tempFolder / "stale"));
    folder->cleanTemp(time + std::chrono::seconds(61));
    EXPECT_FALSE(fs::exists(tempFolder / "stale"));
    // Folders and links inside stay, however old.
    folder->cleanTemp(time + std::chrono::hours(24));
    EXPECT_TRUE(fs::exists(tempFolder / "sub" / "inside"));
    EXPECT_TRUE(fs::is_symlink(tempFolder / "link"));
}

// Writes that a process did not live to finish leave their temporary files beside their
// targets; those of ours that are older than a minute go, and nothing else does.
TEST_F(FolderFSTest, CleanTempRemovesStaleWriteTempsAnywhereInTheLibrary) {
    // Taken once and used both for setting the ages and for the call to cleanTemp, so a slow run
    // cannot push the 59 second file over the minute.
    const auto now = std::chrono::system_clock::now();
    // A name counts as ours with a leading dot, the word quorin, sixteen lower-case hex digits and
    // .tmp at the very end. The foreign cases each break one part of that: a g among the digits,
    // upper case, no digits, a missing dot or something after .tmp.
    const std::string ours = ".quorin-0123456789abcdef.tmp";
    enum class Kind { file, folder, link };
    struct Case {
        std::string path;
        std::chrono::seconds age;
        bool removed;
        Kind kind = Kind::file;
    };
    const Case cases[] = {
        {ours, std::chrono::seconds(61), true},
        {"notes/" + ours, std::chrono::hours(3), true},
        {"notes/a/b/c/" + ours, std::chrono::seconds(61), true},
        {".hidden/" + ours, std::chrono::seconds(61), true},
        {"fresh/" + ours, std::chrono::seconds(59), false},
        {"future/" + ours, -std::chrono::seconds(3600), false},
        {"folder/" + ours, std::chrono::hours(3), false, Kind::folder},
        {"link/" + ours, std::chrono::hours(3), false, Kind::link},
        {"foreign/.quorin-0123456789abcdeg.tmp", std::chrono::hours(3), false},
        {"foreign/.quorin-0123456789abcdef.tmp.qnote", std::chrono::hours(3), false},
        {"foreign/quorin-0123456789abcdef.tmp", std::chrono::hours(3), false},
        {"foreign/.quorin-.tmp", std::chrono::hours(3), false},
        {"foreign/.quorin-0123456789ABCDEF.tmp", std::chrono::hours(3), false},
        {"foreign/.a.qnote.icloud", std::chrono::hours(3), false},
        {"foreign/a.qnote", std::chrono::hours(3), false},
        {"foreign/.a.json.0123456789ab.tmp", std::chrono::hours(3), false},
        {".Trash/" + ours, std::chrono::hours(3), false},
        {std::string(FolderFS::tempFolderName) + "/" + std::string(FolderFS::lockFileName),
         std::chrono::hours(3), false},
        {".quorin-tmp/upload", std::chrono::hours(3), true},
    };
    // Sets a path's times to by before now; a negative value puts them in the future. The time is
    // split into whole seconds and the rest, so 1,500,000,000 ns becomes 1 s and 500,000,000 ns.
    // AT_SYMLINK_NOFOLLOW ages a link itself and not what it points to.
    auto age = [&](const fs::path& path, std::chrono::seconds by) {
        auto time = std::chrono::duration_cast<std::chrono::nanoseconds>((now - by).time_since_epoch());
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time.count() / 1'000'000'000;
        times[0].tv_nsec = times[1].tv_nsec = time.count() % 1'000'000'000;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    for (const auto& test : cases) {
        auto path = root / test.path;
        fs::create_directories(path.parent_path());
        if (test.kind == Kind::folder) fs::create_directory(path);
        if (test.kind == Kind::link) fs::create_symlink(outside / "x", path);
        if (test.kind == Kind::file) put(path);
        // Comes last, since creating or writing the file would set its time to the present again.
        age(path, test.age);
    }
    // A folder reached through a link is not walked.
    put(outside / "linked" / ours);
    age(outside / "linked" / ours, std::chrono::hours(3));
    fs::create_directory_symlink(outside / "linked", root / "linked");

    folder->cleanTemp(now);
    // symlink_status looks at the link itself, so a link whose target does not exist still counts
    // as being there.
    for (const auto& test : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(root / test.path)), !test.removed) << test.path;
    EXPECT_TRUE(fs::exists(outside / "linked" / ours));
}

// Covers a library without a temporary folder and then one whose root is gone: both calls must
// return without throwing.
TEST_F(FolderFSTest, CleanTempWithoutATempFolderDoesNothing) {
    folder->cleanTemp(std::chrono::system_clock::now());
    fs::remove_all(root);
    folder->cleanTemp(std::chrono::system_clock::now());
    // The temporary folder as a link to the outside is not followed.
    fs::create_directories(root);
    put(outside / "old");
    fs::create_directory_symlink(outside, root / ".quorin-tmp");
    folder->cleanTemp(modified(outside / "old") + std::chrono::hours(1));
    EXPECT_TRUE(fs::exists(outside / "old"));
}

// The second probe runs with the folder already in place, which must work as well as making it.
TEST_F(FolderFSTest, ProbeWritableLeavesAnEmptyTempFolder) {
    EXPECT_TRUE(folder->probeWritable());
    EXPECT_TRUE(fs::is_directory(root / ".quorin-tmp"));
    EXPECT_TRUE(fs::is_empty(root / ".quorin-tmp"));
    EXPECT_EQ(modeOf(root / ".quorin-tmp"), 0700u);
    EXPECT_TRUE(folder->probeWritable());
}

TEST_F(FolderFSTest, ProbeFileIsNamedByAnUpperCaseUuid) {
    fs::create_directories(root / ".quorin-tmp");
    // Non-blocking, so that a probe that creates nothing makes the read below fail at once instead
    // of hanging the test. The watch has to be in place before the probe, because inotify reports
    // just what happens after it was added.
    files::Fd watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_TRUE(watch);
    ASSERT_GE(::inotify_add_watch(watch.get(), (root / ".quorin-tmp").c_str(), IN_CREATE), 0);
    ASSERT_TRUE(folder->probeWritable());
    alignas(inotify_event) char buffer[4096];
    auto length = ::read(watch.get(), buffer, sizeof buffer);
    ASSERT_GT(length, 0);
    auto* event = reinterpret_cast<inotify_event*>(buffer);
    ASSERT_GT(event->len, 0u);
    // The whole name must match, including the 4 and the 8, 9, A or B that mark a random UUID of
    // version 4.
    EXPECT_TRUE(std::regex_match(
        event->name, std::regex("probe-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << event->name;
}

// Tests run as root, where permissions do not stop writes: creation must really fail.
TEST_F(FolderFSTest, ProbeWritableIsFalseWhenTheTempFolderCannotBeMade) {
    put(std::string(".quorin-tmp"), "a file where the folder belongs");
    EXPECT_FALSE(folder->probeWritable());

    // A link to a folder would be usable if followed. The probe must refuse it and leave nothing
    // in the folder outside.
    fs::remove(root / ".quorin-tmp");
    fs::create_directory_symlink(outside, root / ".quorin-tmp");
    EXPECT_FALSE(folder->probeWritable());
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(FolderFSTest, ProbeWritableIsFalseWhenNoFileCanBeCreated) {
    fs::create_directories(root / ".quorin-tmp");
    // Lives until the test ends, also when it is skipped, so the folder can be removed again
    // during clean-up.
    Unwritable locked(root / ".quorin-tmp");
    if (!locked.refusesFiles()) GTEST_SKIP() << "this file system lets the process create files anyway";
    EXPECT_FALSE(folder->probeWritable());
}

TEST_F(FolderFSTest, ProbeWritableCreatesAMissingRoot) {
    fs::remove_all(root);
    EXPECT_TRUE(folder->probeWritable());
    EXPECT_TRUE(fs::is_directory(root / ".quorin-tmp"));
}
