#!/usr/bin/env bash
# Installs what is missing, then runs the three workflows of CMakePresets.json:
# a plain build with every test, one with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (bounded in runs under CI).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
# shellcheck disable=SC2086
install_missing $runtime_packages $build_packages $test_packages

# A comma-decimal locale, so that the tests can show that numbers ignore it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
fuzz=fuzz
[ "${CI:-}" = true ] && fuzz=fuzz-ci
for workflow in plain sanitize "$fuzz"; do
    echo "== $workflow"
    cmake --workflow --preset "$workflow"
done
