#!/usr/bin/env bash
# Runs a command on a private Xvfb display started here (on a free display number) and
# stopped when the command ends. Never the display in $DISPLAY: the tests' X input and
# windows would land on a developer's desktop, and the desktop's focus would take theirs.
#   scripts/with-display.sh ctest --test-dir build -L desktop
set -euo pipefail
. "$(dirname "$0")/lib/session.sh"

if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments...]" >&2
  exit 2
fi

workdir="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_private_display "$workdir"
# The command runs as a child, not exec'd, so that the trap stops Xvfb afterwards.
set +e
"$@"
status=$?
set -e
exit "$status"
