// Runs a program to the page's first call to its host and prints the seconds it took, so that
// whole-process timers can compare the program with the bare window:
//     quorin_first_call build/app/quorin
//     quorin_first_call build/bench/startup/quorin_bare_window
#include "bench/startup/StartupProbe.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    const auto run = quorin::bench::runToFirstCall({argv + 1, argv + argc});
    if (!run) {
        std::fprintf(stderr, "%s never called its host\n", argv[1]);
        return 1;
    }
    std::printf("%.3f\n", run->seconds);
    return 0;
}
