/*
 * Construction makes a uniquely named directory and keeps its resolved path; destruction deletes
 * the whole tree.
 */
#pragma once
// A private folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace quorin::testing {

struct TempFolder {
    std::filesystem::path path;

    explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
        // mkdtemp writes the unique letters over the X's in place, so it needs a writable string.
        std::string name = (parent / "quorin-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        // canonical fails on a missing path, so it runs after the folder exists.
        path = std::filesystem::canonical(name);
    }
    ~TempFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

} // namespace quorin::testing
