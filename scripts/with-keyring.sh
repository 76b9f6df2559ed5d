#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus of its own, where gnome-keyring serves the
# Secret Service with a login collection unlocked by a throwaway password. The keyring
# files and the daemon's sockets live in a temporary folder; bus, daemon and folder end
# with the command. The command's own environment is left as it was, apart from
# DBUS_SESSION_BUS_ADDRESS and WITH_KEYRING_DATA_HOME (the keyring files' folder, for tests
# that look at what reached the disk).
#   scripts/with-keyring.sh build/tests/test_platform_secretservice
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments...]" >&2
  exit 2
fi
for tool in dbus-run-session gnome-keyring-daemon gdbus; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is missing (install the dbus, gnome-keyring and libglib2.0-bin packages)" >&2
    exit 1
  fi
done

keyring_home="$(mktemp -d)"
trap 'rm -rf "$keyring_home"' EXIT
mkdir -m 700 "$keyring_home/data" "$keyring_home/runtime"

# Inside the session: start the daemon in the private folders (its control socket too, so
# that it never meets another test's daemon), unlock with a password nobody keeps, then
# run the command as a child so that the bus ends after it.
session_script='
  keyring_home="$1"; shift
  password="$(head -c 24 /dev/urandom | base64)"
  if ! printf %s "$password" | XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/runtime" \
      gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
    echo "with-keyring: gnome-keyring-daemon did not start" >&2
    exit 1
  fi
  unset password
  # The daemon answers --unlock before it owns its bus name; a client that came first would
  # have the bus start a second daemon.
  if ! gdbus wait --session --timeout 10 org.freedesktop.secrets; then
    echo "with-keyring: the Secret Service did not come on the bus" >&2
    exit 1
  fi
  export WITH_KEYRING_DATA_HOME="$keyring_home/data"
  "$@"
'
set +e
# dbus-daemon complains that it cannot raise its file limit when not allowed to: noise.
dbus-run-session -- bash -c "$session_script" with-keyring "$keyring_home" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
status=$?
set -e
exit "$status"
