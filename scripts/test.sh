#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --parallel
# The desktop tests (label "desktop") open WebKitGTK views: they get a private Xvfb display
# unless one is already there.
scripts/with-display.sh ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
