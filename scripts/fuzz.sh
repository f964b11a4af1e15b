#!/usr/bin/env bash
# Builds the fuzzers with clang and runs them for the given number of seconds in all:
# two thirds for the datafile loader, a third for the strong container.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ -f fuzz/CMakeLists.txt ] || { echo "fuzz: no fuzz targets"; exit 0; }

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSEKROVA_BUILD_TESTS=OFF -DSEKROVA_BUILD_FUZZERS=ON > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_datafile_loader fuzz_strong_container

strong_seconds=$(( seconds / 3 > 0 ? seconds / 3 : 1 ))
loader_seconds=$(( seconds - strong_seconds > 0 ? seconds - strong_seconds : 1 ))

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir "$corpus/loader" "$corpus/strong"
cp tests/fixtures/*.dat "$corpus/loader"/
cp tests/fixtures/*.skx "$corpus/strong"/
build-fuzz/fuzz/fuzz_datafile_loader -max_total_time="$loader_seconds" -max_len=8192 "$corpus/loader"
build-fuzz/fuzz/fuzz_strong_container -max_total_time="$strong_seconds" -max_len=8192 "$corpus/strong"
