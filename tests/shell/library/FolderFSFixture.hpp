#pragma once
// A FolderFS over a fresh library folder, with a scripted cloud drive, and small
// helpers to lay out files by hand.
#include "platform/Files.hpp"
#include "platform/testing/ScriptedCloudItems.hpp"
#include "shell/library/FolderFS.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorin::testing {

namespace fs = std::filesystem;

class FolderFSTest : public ::testing::Test {
  protected:
    FolderFSTest() {
        root = temp / "library";
        outside = temp / "outside";
        fs::create_directories(root);
        fs::create_directories(outside);
        cloud = std::make_shared<ScriptedCloudItems>(temp / "versions");
        folder = std::make_unique<FolderFS>(root, cloud);
    }

    std::string absolute(const std::string& path) const { return (root / path).string(); }

    // Writes a file by hand, with its folders.
    void put(const fs::path& path, std::string_view content = "x") const {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void put(const std::string& libraryPath, std::string_view content = "x") const {
        put(root / libraryPath, content);
    }
    static std::string contents(const fs::path& path) { return toString(files::readAll(path)); }
    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    std::string etagOf(const std::string& libraryPath) const {
        auto stat = FolderFS::fileStat(absolute(libraryPath));
        EXPECT_TRUE(stat) << libraryPath;
        return stat ? makeEtag(*stat) : "";
    }
    std::vector<std::string> listedPaths(const std::string& prefix = "") {
        std::vector<std::string> out;
        for (const auto& entry : folder->list(prefix))
            out.push_back(entry.path);
        return out;
    }

    TempFolder tempFolder;
    fs::path temp = tempFolder.path;
    fs::path root;
    fs::path outside;
    std::shared_ptr<ScriptedCloudItems> cloud;
    std::unique_ptr<FolderFS> folder;
};

// The LibraryError that f throws; a failure of the test when it throws none.
template <class F> LibraryError thrownBy(F&& f) {
    try {
        f();
    } catch (const LibraryError& error) {
        return error;
    }
    ADD_FAILURE() << "no LibraryError was thrown";
    return {LibraryError::Code::cancelled, "nothing thrown"};
}

// Every name in a folder, hidden ones included, sorted.
inline std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& item : fs::directory_iterator(folder))
        out.push_back(item.path().filename().string());
    std::ranges::sort(out);
    return out;
}

} // namespace quorin::testing
