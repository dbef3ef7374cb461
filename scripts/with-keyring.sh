#!/usr/bin/env bash
# Runs a command inside a private session bus with an unlocked Secret Service,
# so the libsecret keychain tests talk to a real one. Without the tools it just runs the command.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  exec "$@"
fi
export QUORIN_KEYRING_HOME
QUORIN_KEYRING_HOME=$(mktemp -d)
trap 'rm -rf "$QUORIN_KEYRING_HOME"' EXIT
exec dbus-run-session -- bash -c '
  export XDG_DATA_HOME="$QUORIN_KEYRING_HOME" HOME="$QUORIN_KEYRING_HOME"
  echo -n quorin-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  exec "$@"' bash "$@"
