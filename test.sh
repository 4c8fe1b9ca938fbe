#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a plain
# build and in one with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
# shellcheck disable=SC2086
install_missing $runtime_packages $build_packages $test_packages

# A comma-decimal locale, so that the tests can show that numbers ignore it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== plain build"
# The benchmarks are built too, so that they keep compiling; bench/run.sh runs them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DYUEGONG_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
    -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san"
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing (bounded)"
runs=-1
[ "${CI:-}" = true ] && runs=1000000
CXX=clang++ cmake -S . -B build-fuzz -DYUEGONG_FUZZ=ON -Dfuzz_time=20 -Dfuzz_runs=$runs
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
