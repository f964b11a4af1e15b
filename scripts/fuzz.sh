#!/usr/bin/env bash
# Builds the datafile loader fuzzer with clang and runs it for the given number of seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ -f fuzz/CMakeLists.txt ] || { echo "fuzz: no fuzz targets"; exit 0; }

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSEKROVA_BUILD_TESTS=OFF -DSEKROVA_BUILD_FUZZERS=ON > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_datafile_loader

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fixtures/*.dat "$corpus"/
build-fuzz/fuzz/fuzz_datafile_loader -max_total_time="$seconds" -max_len=8192 "$corpus"
