#!/usr/bin/env bash
# Instructions per GET of each side of bench_pvnet (plain libcurl, the HTTP client, PVNet),
# counted by callgrind over all the client's threads, user space only: the machine's load
# does not move them, so they show a change that timings on a shared machine blur.
#   bench/pvnet_instructions.sh [BUILD_FOLDER] [ROUNDS] [GETS]    (default: build 3 100)
# bench_pvnet must be built with valgrind's headers present (the valgrind package): each
# block of GETs then dumps its own counts.
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build}"
rounds="${2:-3}"
gets="${3:-100}"
if ! command -v valgrind >/dev/null 2>&1; then
  echo "$0: valgrind is missing (install the valgrind package)" >&2
  exit 1
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

scripts/with-keyring.sh valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" \
  "$build/bench/bench_pvnet" --rounds="$rounds" --gets="$gets" >/dev/null 2>"$out/valgrind.log" ||
  { cat "$out/valgrind.log" >&2; exit 1; }

# Every block's dump names its side and its GETs ("desc: Trigger: Client Request: pvnet 100
# GETs") and holds its instructions ("totals: N"); the warm-up's are left out.
cat "$out"/cg.* | awk '
  /^desc: Trigger: Client Request: / { side = $5; n = $6; next }
  /^totals: / && side != "" {
    if (side != "warm-up") { total[side] += $2; count[side] += n }
    side = ""
  }
  END {
    if (count["curl"] == 0) { print "no block dumps: bench_pvnet was built without valgrind/callgrind.h" > "/dev/stderr"; exit 1 }
    printf "%-12s %12s %8s\n", "side", "instr/GET", "/ curl"
    split("curl httpclient pvnet", order, " ")
    for (i = 1; i <= 3; i++) {
      s = order[i]
      printf "%-12s %12.0f %8.2f\n", s, total[s] / count[s], (total[s] / count[s]) / (total["curl"] / count["curl"])
    }
  }'
