#!/usr/bin/env bash
# Runs every fuzz program of a build folder. First each program replays its committed corpus
# (fuzz/corpus/<name without fuzz_>/), so a known failure shows in seconds; then each program
# that passed explores for a bounded time from a working copy of that corpus, so the inputs
# found on the way never reach the repository. A failure prints libFuzzer's whole report and
# the failing input in base64, keeps the input in <build>/artifacts/<program>/ and adds it to
# the committed corpus under its SHA-1, so that every later run replays it. Fails when any
# program failed.
# Usage: scripts/run-fuzzers.sh BUILD-FOLDER SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD-FOLDER SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
root="$(cd "$(dirname "$0")/.." && pwd)"
# UBSan only reports and goes on unless it is told to stop, and then libFuzzer keeps the input.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# A single input running this long is a hang.
timeout=60

scratch=$(mktemp -d "$build/fuzz-work.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Runs one stage (replay or exploration) of a program over a corpus folder; on failure prints the
# report and the input, and keeps the input. Arguments: program, stage, corpus, options...
run_stage() {
  local program=$1 stage=$2 corpus=$3
  shift 3
  local name artifacts log
  name=$(basename "$program")
  artifacts="$build/artifacts/$name"
  log="$scratch/$name-$stage.log"
  mkdir -p "$artifacts"
  if "$program" -artifact_prefix="$artifacts/" -timeout="$timeout" -print_final_stats=1 "$@" "$corpus" \
    >"$log" 2>&1; then
    grep -E '^(Done|INFO: seed corpus|stat::number_of_executed_units|stat::new_units_added)' "$log" |
      sed "s/^/  /" || true
    return 0
  fi
  echo "::: $name failed in its $stage; libFuzzer's whole report:"
  cat "$log"
  echo "::: end of $name's report"
  local input
  input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ -z "$input" ] || [ ! -f "$input" ]; then
    echo "$name wrote no failing input"
    return 1
  fi
  echo "failing input of $name, kept as $input, in base64:"
  base64 -w 0 "$input"
  echo
  remember "$name" "$input"
  return 1
}

# Adds a failing input to the committed corpus, unless it is there already.
remember() {
  local name=$1 input=$2 seeds file hash
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$seeds"
  for file in "$seeds"/*; do
    [ -f "$file" ] || continue
    if cmp -s "$file" "$input"; then
      echo "the failing input is the committed $file"
      return
    fi
  done
  hash=$(sha1sum "$input" | cut -d ' ' -f 1)
  cp "$input" "$seeds/$hash"
  echo "added the failing input to the corpus as $seeds/$hash: commit it with the fix"
}

shopt -s nullglob
programs=()
for program in "$build"/fuzz/fuzz_*; do
  if [ -f "$program" ] && [ -x "$program" ]; then programs+=("$program"); fi
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "no fuzz programs in $build/fuzz" >&2
  exit 1
fi

failed=()
explorers=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  work="$scratch/$name"
  mkdir -p "$work"
  if [ -d "$seeds" ]; then cp -r "$seeds"/. "$work"/; fi
  echo "replaying $name's corpus ($(find "$work" -type f | wc -l) inputs)"
  # Each input of the copy once, in one order, nothing mutated.
  if run_stage "$program" replay "$work" -runs=0 -shuffle=0 -seed=1; then
    explorers+=("$program")
  else
    failed+=("$name")
  fi
done

for program in "${explorers[@]}"; do
  name=$(basename "$program")
  echo "fuzzing $name for ${seconds}s"
  if ! run_stage "$program" exploration "$scratch/$name" -max_total_time="$seconds"; then
    failed+=("$name")
  fi
done

echo "fuzzers: $((${#programs[@]} - ${#failed[@]})) passed, ${#failed[@]} failed${failed[*]:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
