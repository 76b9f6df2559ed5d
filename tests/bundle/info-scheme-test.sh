#!/usr/bin/env bash
# The bundle's Info.plist declares the WeChat return scheme of the build's application id
# setting: the project configured with another id, its Info.plist read back by Python's
# property-list reader.
#   tests/bundle/info-scheme-test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work" -G Ninja -DPARVELA_WECHAT_APP_ID=wx0123456789abcdef \
  -DPARVELA_BUILD_TESTS=OFF -DPARVELA_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
python3 - "$work/resources/Info.plist" <<'PY'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    info = plistlib.load(f)
schemes = [scheme for kind in info["CFBundleURLTypes"] for scheme in kind["CFBundleURLSchemes"]]
assert schemes == ["wx0123456789abcdef"], schemes
assert info["CFBundleIdentifier"] == "com.parvela.Parvela", info
print("schemes:", schemes)
PY
