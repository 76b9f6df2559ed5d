#!/usr/bin/env bash
# The application on the demo site, in one command:
#   scripts/run.sh [--update none|optional|forced]
# Installs what is missing (as root), builds when needed, starts the demo site on
# loopback and opens the window on it. It installs no desktop entry: the demo site ends
# with the run, so an entry would open a site that is gone; it says how to install one. Without a display it runs under a private Xvfb instead, plays a
# short tour with real X input and writes its screenshots to a folder it names. Without a
# session bus it starts a private one with a keyring of its own (gone when it ends).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/session.sh

update=none
while [ $# -gt 0 ]; do
  case "$1" in
    --update) update="${2:-}"; shift 2 ;;
    *) echo "usage: $0 [--update none|optional|forced]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then
  scripts/install-deps.sh
fi
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja
cmake --build build --parallel --target parvela parvela-demo parvela-tour

app="$(pwd)/build/parvela"
scheme="$(sed -n 's/.*weChatAppID = "\(.*\)";/\1/p' build/generated/PVBuildSettings.h)"
workdir="$(mktemp -d)"
demo_pid=""
cleanup() {
  if [ -n "$demo_pid" ]; then kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; fi
  rm -rf "$workdir"
}
trap cleanup EXIT

start_demo_site build/demo/parvela-demo "$workdir/demo.log" --update "$update"
echo "demo site: $site"

echo "to start it from the desktop menu and let it take \"$scheme://\" returns:" \
  "scripts/install-desktop-entry.sh build/parvela $scheme (it opens the site of the settings)"

# A private session bus and keyring when the user has none.
read -r -a session <<<"$(session_wrapper)"

# Not exec'd: the demo site and the work folder go when the window closes.
if display_answers; then
  env PARVELA_SITE="$site" "${session[@]}" "$app"
  exit
fi

shots="$(pwd)/tour-$(date +%Y%m%d-%H%M%S)"
echo "no display: touring under a private Xvfb; screenshots go to $shots"
# A first start on a fresh profile each time, so that the tour begins with the intro.
export PARVELA_SITE="$site" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1
export XDG_CONFIG_HOME="$workdir/config" XDG_DATA_HOME="$workdir/data" XDG_CACHE_HOME="$workdir/cache"
scripts/with-display.sh "${session[@]}" bash -c '
  "$1" & app=$!
  status=0
  "$2" "$3" || status=$?
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  exit "$status"
' tour "$app" "$(pwd)/build/demo/parvela-tour" "$shots"
echo "screenshots: $shots"
