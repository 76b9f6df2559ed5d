#!/usr/bin/env bash
# Runs a command on a private Xvfb display started here (on a free display number) and
# stopped when the command ends. Never the display in $DISPLAY: the tests' X input and
# windows would land on a developer's desktop, and the desktop's focus would take theirs.
#   scripts/with-display.sh ctest --test-dir build -L desktop
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments...]" >&2
  exit 2
fi

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "$0: no Xvfb (install the xvfb package)" >&2
  exit 1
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

# Xvfb chooses a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 200); do
  if [ -s "$workdir/display" ]; then
    break
  fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "$0: Xvfb did not start:" >&2
    cat "$workdir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$workdir/display" ]; then
  echo "$0: Xvfb gave no display within 10 s" >&2
  exit 1
fi

export DISPLAY=":$(head -n1 "$workdir/display" | tr -d '[:space:]')"
# The command runs as a child, not exec'd, so that the trap stops Xvfb afterwards.
set +e
"$@"
status=$?
set -e
exit "$status"
