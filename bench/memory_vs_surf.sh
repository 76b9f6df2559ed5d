#!/usr/bin/env bash
# The memory of the application against a minimal WebKitGTK browser (surf), with the same
# eight pages of the demo site open in each: the four tab pages and four pitch pages.
#   bench/memory_vs_surf.sh [BUILD_FOLDER]      (default: build)
# One after the other in one run (so that neither shares the other's library pages): the
# application on a fresh profile, its tabs selected and the pitches pushed by push payloads
# handed to it by second starts; then eight surf processes, one page each. For each it
# adds up the PSS and RSS of every process (the WebKit web and network processes too) once
# the site has served all eight pages and the memory has settled, and prints the ratio.
# Last, one bare WebKitGTK window (bench/bench_bare_window) on the home page alone: the
# ratio to it says what the application costs over the floor of any WebKitGTK view.
# Needs a display (else it runs under scripts/with-display.sh) and a session bus (else
# scripts/with-keyring.sh gives a private one).
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir="$(pwd)"
. scripts/lib/session.sh
build="${1:-build}"

if [ -z "${MEMORY_VS_SURF_INSIDE:-}" ]; then
  export MEMORY_VS_SURF_INSIDE=1
  read -r -a wrap <<<"scripts/with-display.sh $(session_wrapper)"
  exec "${wrap[@]}" "$0" "$@"
fi

for tool in surf python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -x "$build/parvela" ] && [ -x "$build/demo/parvela-demo" ] && [ -x "$build/bench/bench_bare_window" ] ||
  { echo "$0: build parvela, parvela-demo and bench_bare_window in $build first" >&2; exit 1; }

workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

start_demo_site "$build/demo/parvela-demo" "$workdir/site.log"
pids+=("$demo_pid")

tab_paths=("/" "/pitches/search" "/users/messages?s=parvela" "/home")
pitch_paths=("/pitches/1" "/pitches/2" "/pitches/3" "/pitches/4")

# How often the site has served GET of this path (its log leaves queries out).
served() { grep -c "^GET ${1%%\?*} 200\$" "$workdir/site.log" || true; }

# Waits (bounded) until the site has served the path more than `before` times.
served_after() {
  local path="$1" before="$2" seconds="$3"
  for _ in $(seq 1 $((seconds * 20))); do
    [ "$(served "$path")" -gt "$before" ] && return 0
    sleep 0.05
  done
  return 1
}

# The processes and all their descendants.
tree() {
  ps -eo pid=,ppid= | awk -v roots="$*" '
    BEGIN { n = split(roots, r, " "); for (i = 1; i <= n; i++) keep[r[i]] = 1 }
    { parent[$1] = $2 }
    END {
      for (grew = 1; grew; ) {
        grew = 0
        for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; grew = 1 }
      }
      for (p in keep) print p
    }'
}

# "PSS_KB RSS_KB PROCESSES" of these processes, from smaps_rollup.
memory() {
  local pss=0 rss=0 count=0
  for pid in "$@"; do
    [ -r "/proc/$pid/smaps_rollup" ] || continue
    read -r p r < <(awk '/^Pss:/ {p=$2} /^Rss:/ {r=$2} END {print p+0, r+0}' "/proc/$pid/smaps_rollup")
    pss=$((pss + p)); rss=$((rss + r)); count=$((count + 1))
  done
  echo "$pss $rss $count"
}

# Waits until the total PSS of the tree moves less than 1% between samples a second apart.
settled_memory() {
  local last=0 now
  for _ in $(seq 1 20); do
    sleep 1
    now="$(memory $(tree "$@"))"
    local pss="${now%% *}"
    if [ "$last" -gt 0 ] && [ $(( (pss > last ? pss - last : last - pss) * 100 )) -lt "$last" ]; then break; fi
    last="$pss"
  done
  echo "$now"
}

# The application, on a fresh profile that has seen its intro and counts as signed in, so
# that the messages and mine tabs load their pages (the site, without a session, serves
# them to the application as it does to surf).
profile="$workdir/parvela"
mkdir -p "$profile/config/com.parvela.Parvela" "$profile/data" "$profile/cache"
cat >"$profile/config/com.parvela.Parvela/defaults.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>isLogin</key><string>true</string><key>logoutFlag</key><string>false</string></dict></plist>
PLIST
app_env=(env PARVELA_SITE="$site" HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data"
  XDG_CACHE_HOME="$profile/cache" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1)
before="$(served /)"
"${app_env[@]}" "$build/parvela" >"$workdir/app.log" 2>&1 &
app=$!
pids+=("$app")
served_after / "$before" 60 || { echo "$0: the application did not load its home page" >&2; cat "$workdir/app.log" >&2; exit 1; }

# A payload handed over by a second start. In the foreground only every second one jumps,
# so one that has not led to its page after a while is handed over again.
hand_over() {
  local payload="$1" path="$2" before
  before="$(served "$path")"
  printf '%s' "$payload" >"$workdir/payload.json"
  for attempt in 1 2; do
    "${app_env[@]}" "$build/parvela" --push "$workdir/payload.json" >>"$workdir/app.log" 2>&1
    served_after "$path" "$before" $((attempt == 1 ? 3 : 30)) && return 0
  done
  echo "$0: the application did not open $path" >&2
  exit 1
}
for index in 1 2 3; do hand_over "{\"tab\": $index}" "${tab_paths[$index]}"; done
for path in "${pitch_paths[@]}"; do hand_over "{\"link\": \"$site$path\"}" "$path"; done
read -r parvela_pss parvela_rss parvela_count < <(settled_memory "$app")
kill "$app"; wait "$app" 2>/dev/null || true

# surf: one process per page, each with its own WebKit processes, as it runs.
surf_pids=()
for path in "${tab_paths[@]}" "${pitch_paths[@]}"; do
  before="$(served "$path")"
  HOME="$workdir/surf" XDG_CONFIG_HOME="$workdir/surf/config" XDG_DATA_HOME="$workdir/surf/data" \
    XDG_CACHE_HOME="$workdir/surf/cache" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 \
    surf "$site$path" >>"$workdir/surf.log" 2>&1 &
  surf_pids+=($!)
  pids+=($!)
  served_after "$path" "$before" 60 || { echo "$0: surf did not load $path" >&2; cat "$workdir/surf.log" >&2; exit 1; }
done
read -r surf_pss surf_rss surf_count < <(settled_memory "${surf_pids[@]}")
for pid in "${surf_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
for pid in "${surf_pids[@]}"; do wait "$pid" 2>/dev/null || true; done

before="$(served /)"
HOME="$workdir/bare" XDG_CONFIG_HOME="$workdir/bare/config" XDG_DATA_HOME="$workdir/bare/data" \
  XDG_CACHE_HOME="$workdir/bare/cache" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 \
  "$build/bench/bench_bare_window" "$site/" >>"$workdir/bare.log" 2>&1 &
bare=$!
pids+=("$bare")
served_after / "$before" 60 || { echo "$0: the bare window did not load /" >&2; cat "$workdir/bare.log" >&2; exit 1; }
read -r bare_pss bare_rss bare_count < <(settled_memory "$bare")

mb() { awk -v kb="$1" 'BEGIN {printf "%.1f", kb / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "eight pages of the demo site (four tabs, four pitch pages):"
printf '  %-28s %4s processes  PSS %8s MB  RSS %8s MB\n' "parvela" "$parvela_count" "$(mb "$parvela_pss")" "$(mb "$parvela_rss")"
printf '  %-28s %4s processes  PSS %8s MB  RSS %8s MB\n' "surf (8 processes)" "$surf_count" "$(mb "$surf_pss")" "$(mb "$surf_rss")"
printf '  %-28s %4s processes  PSS %8s MB  RSS %8s MB\n' "one bare WebKitGTK window" "$bare_count" "$(mb "$bare_pss")" "$(mb "$bare_rss")"
echo "  parvela / surf: PSS $(ratio "$parvela_pss" "$surf_pss"), RSS $(ratio "$parvela_rss" "$surf_rss")"
echo "  parvela / one bare window: PSS $(ratio "$parvela_pss" "$bare_pss"), RSS $(ratio "$parvela_rss" "$bare_rss")"
