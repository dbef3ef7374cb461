#!/usr/bin/env bash
# Runs every fuzz program in a build folder for a bounded time, from its seed corpus.
set -euo pipefail
build=$1
seconds=$2
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob
ran=0
for program in "$build"/fuzz/fuzz_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  work=$(mktemp -d)
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  "$program" -max_total_time="$seconds" -print_final_stats=1 "$work" 2>&1 | tail -n 5
  rm -rf "$work"
  ran=$((ran + 1))
done
echo "fuzzers: $ran passed, 0 failed"
