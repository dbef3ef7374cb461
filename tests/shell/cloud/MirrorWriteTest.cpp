/*
 * Checks the order in which a mirrored file and the sidecar holding its etag are replaced, using a
 * writer that throws at a chosen path. Both files exist beforehand, so each test can tell what was
 * removed, replaced or left alone. After a failure at either step the sidecar is gone.
 */
#include "shell/cloud/MirrorWrite.hpp"
#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

using namespace quorin;
namespace fs = std::filesystem;

namespace {

class MirrorWrite : public ::testing::Test {
  protected:
    MirrorWrite() {
        std::ofstream(file) << "old";
        std::ofstream(sidecar) << "etag-old";
    }

    // Writes as the mirror does, failing for the one path given.
    void writeFailingAt(const fs::path& failing) {
        cloud::replaceMirrorFile(file, asBytes(std::string_view("new")), "etag-new",
                                 [&](const fs::path& target, ByteView bytes) {
                                     if (target == failing) throw std::runtime_error("disk full");
                                     files::writeAtomic(target, bytes);
                                 });
    }

    quorin::testing::TempFolder folder;
    fs::path file = folder.path / "a.qnote";
    fs::path sidecar = folder.path / ".a.qnote.etag";
};

TEST_F(MirrorWrite, TheSidecarIsNamedAfterTheFile) {
    EXPECT_EQ(cloud::mirrorSidecar(fs::path("/m/notes/a.qnote")), fs::path("/m/notes/.a.qnote.etag"));
}

TEST_F(MirrorWrite, ReplacesTheFileAndItsEtag) {
    // An empty path equals neither target, so both writes go through.
    writeFailingAt({});
    EXPECT_EQ(toString(files::readAll(file)), "new");
    EXPECT_EQ(toString(files::readAll(sidecar)), "etag-new");
}

// The new file must never be left paired with the old version's etag.
TEST_F(MirrorWrite, AFailedEtagWriteLeavesNoEtag) {
    EXPECT_THROW(writeFailingAt(sidecar), std::runtime_error);
    EXPECT_EQ(toString(files::readAll(file)), "new");
    EXPECT_FALSE(fs::exists(sidecar));
}

// The old content survives but its etag doesn't, which shows that the sidecar is removed before
// the new file is written. Removing it later would leave a moment when new content stood beside
// the old etag.
TEST_F(MirrorWrite, AFailedFileWriteLeavesNoEtag) {
    EXPECT_THROW(writeFailingAt(file), std::runtime_error);
    EXPECT_EQ(toString(files::readAll(file)), "old");
    EXPECT_FALSE(fs::exists(sidecar));
}

} // namespace
