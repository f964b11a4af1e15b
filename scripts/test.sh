#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# window tests headless, X11 tests under Xvfb, then the fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir build --output-on-failure --label-exclude x11 | tee "$log"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure --label-regex x11 | tee -a "$log"

scripts/fuzz.sh "${SEKROVA_FUZZ_SECONDS:-60}"

# Both ctest runs passed (set -e and pipefail stop at a failure): one closing line for them.
total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | awk '{ sum += $5 } END { print sum }')
echo "ctest: ${total} passed, 0 failed"
