// App-scheme requests for a bundle file of 4 KiB and of 4 MiB, routed whole, against reading
// the same file with open() and read(): the scheme's own cost is what lies between the two.
#include "platform/WorkQueue.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "shell/AppScheme.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t smallFile = 4 * 1024;
constexpr std::size_t largeFile = 4 * 1024 * 1024;

// One bundle per run, removed when the program ends.
struct Bundle {
    // The "web" folder inside the temporary directory, not the directory itself.
    fs::path root;
    Bundle() {
        char name[] = "/tmp/quorin-bench-XXXXXX";
        root = fs::path(::mkdtemp(name)) / "web";
        fs::create_directories(root / "_next" / "static");
        // Files are named by their size in bytes, 4096.js and 4194304.js, which lets both
        // benchmarks build the name from their argument.
        for (auto size : {smallFile, largeFile})
            std::ofstream(root / "_next" / "static" / (std::to_string(size) + ".js"))
                << std::string(size, 'x');
        std::ofstream(root / "index.html") << "<!doctype html>";
    }
    // Removes the parent, since deleting `root` alone would leave the temporary directory behind.
    ~Bundle() { fs::remove_all(root.parent_path()); }
};

const Bundle& bundle() {
    // Created on the first call and destroyed at program exit, so both benchmarks read the same
    // files.
    static Bundle shared;
    return shared;
}

// The loop and the work queue are declared before the scheme that is given them, so they are
// destroyed after it.
void AppSchemeBundleFile(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    quorin::ManualRunLoop loop;
    quorin::WorkQueue work("com.quorin.app-scheme", 1);
    auto scheme = quorin::AppScheme::make(
        {quorin::WebBundle{
             bundle().root, "https://app.quorin.com", {}, [](auto&) { return std::string("policy"); }},
         std::make_shared<quorin::BridgeBodies>(), nullptr},
        loop, work);
    quorin::AppRequest request;
    request.url = "app://quorin/_next/static/" + std::to_string(size) + ".js";
    for (auto _ : state) {
        auto response = scheme->route(request);
        benchmark::DoNotOptimize(response.body.data());
        // Without this check an error response with a short body would pass as a very fast run.
        if (response.body.size() != size) state.SkipWithError("wrong size");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetItemsProcessed(state.iterations());
}

void PlainRead(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto path = bundle().root / "_next" / "static" / (std::to_string(size) + ".js");
    for (auto _ : state) {
        // Allocated and zero-filled inside the timed loop, so the floor includes the cost of a
        // fresh buffer.
        std::vector<char> buffer(size);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t done = 0;
        // read() may return less than asked for, so it continues at `done` until the file is
        // complete.
        while (done < size) {
            const auto n = ::read(fd, buffer.data() + done, size - done);
            // Ends on end of file and on errors. A failed open() also lands here, as reading from
            // -1 fails, and is reported as a short read.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        if (done != size) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Runs once per file size; PlainRead takes the same arguments, so the results pair up.
BENCHMARK(AppSchemeBundleFile)->Arg(smallFile)->Arg(largeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRead)->Arg(smallFile)->Arg(largeFile)->Unit(benchmark::kMicrosecond);
