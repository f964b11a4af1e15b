#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: window tests headless, X11
# tests under Xvfb, the headless tests again under the sanitizers, then the fuzzers for a bounded
# time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# A compiler cache, where the machine has one, shares objects between the builds of every
# checkout of the project: paths inside the checkout are hashed relative to it.
if command -v ccache > /dev/null; then
    export CCACHE_BASEDIR="$PWD" CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir build --output-on-failure --label-exclude x11 | tee "$log"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure --label-regex x11 | tee -a "$log"

# The headless tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer:
# any finding, leaks included, fails the test that met it. The crash-safety test is left out:
# it kills a saver at random moments a few milliseconds apart, and a sanitized saver starts
# too slowly for enough of them to land while it saves.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSEKROVA_SANITIZE=ON
cmake --build build-asan -j"$(nproc)" --target sekrova_headless_tests
ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure --label-exclude x11 --exclude-regex '^tst_CrashSafety$' \
    | tee -a "$log"

scripts/fuzz.sh "${SEKROVA_FUZZ_SECONDS:-60}"

# Every ctest run passed (set -e and pipefail stop at a failure): one closing line for them all.
total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | awk '{ sum += $5 } END { print sum }')
echo "ctest: ${total} passed, 0 failed"
