#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
# shellcheck disable=SC2086
install_missing $runtime_packages $build_packages
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-run -j "$(nproc)" --target yuegong
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the window on: start it as 'xvfb-run ./run.sh' (package xvfb) or from a desktop session." >&2
    exit 1
fi
exec ./build-run/app/yuegong "$@"
