// Listing a whole library of 10,000 files, against a bare walk that only takes one
// status per name: the listing's own cost is what lies between the two.
#include "platform/LocalCloudItems.hpp"
#include "shell/library/FolderFS.hpp"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr int folderCount = 100;
constexpr int filesPerFolder = 100;

// One tree per run, removed when the program ends.
struct Tree {
    // One level below the temporary folder, which is why the destructor removes the parent.
    fs::path root;
    Tree() {
        // A writable array, since mkdtemp replaces the X characters in place.
        char name[] = "/tmp/quorin-bench-XXXXXX";
        root = fs::path(::mkdtemp(name)) / "library";
        for (int folder = 0; folder < folderCount; ++folder) {
            auto path = root / "notes" / ("folder-" + std::to_string(folder));
            // Must come before the files are written, because an ofstream does not create missing
            // folders.
            fs::create_directories(path);
            for (int file = 0; file < filesPerFolder; ++file)
                std::ofstream(path / ("note-" + std::to_string(file) + ".qnote")) << "{\"title\":\"note\"}";
        }
    }
    ~Tree() { fs::remove_all(root.parent_path()); }
};

// Built on the first call, which both benchmarks make before their timed loops, so creating the
// files is never measured.
const Tree& tree() {
    static Tree shared;
    return shared;
}

// Counts regular files at every depth; a folder that cannot be opened counts as zero.
std::size_t lstatWalk(const std::string& folder) {
    std::size_t files = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    while (auto* item = ::readdir(dir)) {
        std::string_view name = item->d_name;
        // Without this skip the recursion would re-enter the same folder and climb into its
        // parent.
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + item->d_name;
        struct stat st {};
        // lstat does not follow symbolic links, so a link is neither counted nor descended into.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            files += lstatWalk(path);
        else if (S_ISREG(st.st_mode))
            ++files;
    }
    ::closedir(dir);
    return files;
}

void FolderFSList(benchmark::State& state) {
    quorin::FolderFS folder(tree().root, std::make_shared<quorin::LocalCloudItems>());
    // One listing before timing, so the loop measures repeated listings and not the first.
    folder.list("");
    for (auto _ : state) {
        auto entries = folder.list("");
        benchmark::DoNotOptimize(entries.data());
        // Expects 100 * 100 = 10,000 entries, so the folders themselves must not appear in the
        // listing.
        if (entries.size() != folderCount * filesPerFolder) state.SkipWithError("wrong count");
    }
}

void BareLstatWalk(benchmark::State& state) {
    auto root = tree().root.string();
    for (auto _ : state) {
        auto files = lstatWalk(root);
        benchmark::DoNotOptimize(files);
        if (files != folderCount * filesPerFolder) state.SkipWithError("wrong count");
    }
}

} // namespace

BENCHMARK(FolderFSList)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLstatWalk)->Unit(benchmark::kMillisecond);
