#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# window tests headless, X11 tests under Xvfb, then the loader fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

ctest --test-dir build --output-on-failure --label-exclude x11
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure --label-regex x11 --no-tests=ignore

scripts/fuzz.sh "${SEKROVA_FUZZ_SECONDS:-60}"
