/*
 * Runs the same checks against two ways of opening a path below a folder descriptor,
 * files::openBeneath and files::openBeneathByWalk, so both must open the same paths and refuse the
 * same ones. The fixture builds a tree with one real file under root, a folder outside it, and
 * links that lead both out of root and back into it. Each test opens through GetParam(), starting
 * at the root descriptor.
 */
#include "platform/OpenBeneath.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>

using namespace quorin;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

using Opener = std::function<files::Fd(int, std::string_view, int)>;

class OpenBeneath : public ::testing::TestWithParam<Opener> {
  protected:
    OpenBeneath() {
        fs::create_directories(temp.path / "root" / "a" / "b");
        fs::create_directories(temp.path / "outside");
        std::ofstream(temp.path / "root" / "a" / "b" / "file") << "inside";
        std::ofstream(temp.path / "outside" / "secret") << "outside";
        fs::create_directory_symlink(temp.path / "outside", temp.path / "root" / "away");
        fs::create_directory_symlink(temp.path / "root" / "a", temp.path / "root" / "alias");
        fs::create_symlink(temp.path / "outside" / "secret", temp.path / "root" / "a" / "link");
        root = files::Fd(::open((temp.path / "root").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }

    // The errno of a refused open; 0 when it opened.
    int refusal(std::string_view relative, int flags = O_RDONLY) {
        // Cleared first so that the value returned below belongs to this open and not to an
        // earlier call.
        errno = 0;
        auto fd = GetParam()(root.get(), relative, flags);
        return fd ? 0 : errno;
    }

    TempFolder temp;
    files::Fd root;
};

} // namespace

TEST_P(OpenBeneath, OpensPathsBelowTheFolder) {
    auto fd = GetParam()(root.get(), "a/b/file", O_RDONLY);
    ASSERT_TRUE(fd);
    EXPECT_EQ(toString(files::readAt(fd.get(), 0, 100)), "inside");
    // An empty path opens the folder itself.
    EXPECT_EQ(refusal("", O_RDONLY | O_DIRECTORY), 0);
    EXPECT_EQ(refusal("a/b", O_PATH | O_DIRECTORY), 0);
    EXPECT_EQ(refusal("a/none"), ENOENT);
    // "file" is a regular file, so a component after it fails as ENOTDIR and not as ENOENT.
    EXPECT_EQ(refusal("a/b/file/x"), ENOTDIR);
}

TEST_P(OpenBeneath, RefusesLinksAndEscapes) {
    EXPECT_EQ(refusal("away/secret"), ELOOP);
    // Even a link that stays inside is not followed.
    EXPECT_EQ(refusal("alias/b/file"), ELOOP);
    EXPECT_EQ(refusal("a/link"), ELOOP);
    // With O_DIRECTORY only the refusal is checked; which errno comes back is left open.
    EXPECT_NE(refusal("a/link", O_PATH | O_DIRECTORY), 0);
    EXPECT_NE(refusal("away", O_RDONLY | O_DIRECTORY), 0);
    // These three spell the existing a/b/file, yet dot, dot-dot and empty components are refused
    // for their form alone.
    EXPECT_EQ(refusal("a/../a/b/file"), EINVAL);
    EXPECT_EQ(refusal("a/./b/file"), EINVAL);
    EXPECT_EQ(refusal("a//b/file"), EINVAL);
    EXPECT_NE(refusal("../outside/secret"), 0);
    EXPECT_NE(refusal("/etc/hostname"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kernel, OpenBeneath, ::testing::Values(Opener(files::openBeneath)));
INSTANTIATE_TEST_SUITE_P(Walk, OpenBeneath, ::testing::Values(Opener(files::openBeneathByWalk)));
