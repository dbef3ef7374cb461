#!/usr/bin/env bash
# Installs what the machine lacks, builds the program and starts it. Arguments go to the
# program (links such as quorin://tasks).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target quorin
exec build/app/quorin "$@"
