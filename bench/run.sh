#!/usr/bin/env bash
# Builds the release benchmarks and runs them: the calculations, a press of
# method B's button, and (with --startup) the start-up comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_missing $runtime_packages $build_packages libbenchmark-dev libxcb1-dev libxcb-damage0-dev xvfb
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBUILD_TESTING=OFF -DYUEGONG_BENCH=ON
cmake --build build-bench -j "$(nproc)"
./build-bench/bench/core_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
./build-bench/bench/press_bench
./build-bench/bench/planwindow_bench
./build-bench/bench/export_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
./build-bench/bench/compare_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
if [ "${1:-}" = --startup ]; then
    bench/startup.sh build-bench
fi
