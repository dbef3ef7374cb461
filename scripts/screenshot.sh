#!/usr/bin/env bash
# Takes docs/first-window.png: the program's first window under Xvfb, on a throwaway data
# folder (a first run of the local library).
set -euo pipefail
cd "$(dirname "$0")/.."

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export QUORIN_USER_DATA="$data" WEBKIT_DISABLE_COMPOSITING_MODE=1
xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- bash -c '
  build/app/quorin & program=$!
  sleep 6
  import -window root docs/first-window.png
  kill -TERM "$program"
  wait "$program"
'
