#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the
# ASan+UBSan build, and each fuzz target for a bounded time.
# QUORIN_QUICK=1 runs only the plain build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)

if [ "${CI:-}" = "true" ]; then
  scripts/check-format.sh
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The browser tests show web views: they run on a virtual display.
xvfb-run -a scripts/with-keyring.sh ctest --test-dir build --output-on-failure -j "$jobs"

[ "${QUORIN_QUICK:-}" = "1" ] && exit 0

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=ON -DQUORIN_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  xvfb-run -a scripts/with-keyring.sh ctest --test-dir build-asan --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORIN_FUZZ=ON -DQUORIN_TESTS=OFF -DQUORIN_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
scripts/run-fuzzers.sh build-fuzz "${QUORIN_FUZZ_SECONDS:-30}"
