#!/usr/bin/env bash
# Start-up of yuegong against a floor program (one window like the main one,
# about forty controls, nothing else), on a display of their own without a
# window manager, in turn A B A B ... with warm caches. Prints medians of the
# time from exec to the first window mapped and to its first paint, of the
# resident memory 500 ms after the map, of the CPU time used by the first
# paint (steadier than wall time on a shared machine), and the ratios.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build-bench}
runs=${2:-30}
watch=$build/bench/mapwatch
floor=$build/bench/floor_window
program=$build/app/yuegong

. "$(dirname "$0")/../scripts/xserver.sh"
trap stop_x EXIT
start_x

out=$(mktemp -d)
# One timed start; a start whose paint was not seen is tried again.
measure() { # PROGRAM OUTFILE
    local try
    for try in 1 2 3; do
        "$watch" "$1" >>"$2" && return 0
        echo "startup: no first paint seen for $1, trying again" >&2
    done
    return 1
}
for _ in 1 2 3; do measure "$floor" /dev/null; measure "$program" /dev/null; done # warm caches
for i in $(seq "$runs"); do
    if [ $((i % 2)) -eq 1 ]; then measure "$floor" "$out/floor-odd"; else measure "$floor" "$out/floor-even"; fi
    measure "$program" "$out/program"
done
cat "$out/floor-odd" "$out/floor-even" >"$out/floor"

median() { # FILE COLUMN
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'
}
printf '%-14s %10s %10s %10s %12s\n' "" "map ms" "paint ms" "RSS kB" "CPU ms@paint"
for who in floor program; do
    printf '%-14s %10s %10s %10s %12s\n' "$who" "$(median "$out/$who" 1)" "$(median "$out/$who" 2)" \
        "$(median "$out/$who" 3)" "$(median "$out/$who" 4)"
done
ratio() { awk -v a="$(median "$1" "$3")" -v b="$(median "$2" "$3")" 'BEGIN {printf "%.3f", a / b}'; }
for pair in "yuegong/floor program floor" "floor/floor floor-odd floor-even"; do
    set -- $pair
    printf '%-14s %10s %10s %10s %12s\n' "$1" "$(ratio "$out/$2" "$out/$3" 1)" \
        "$(ratio "$out/$2" "$out/$3" 2)" "$(ratio "$out/$2" "$out/$3" 3)" "$(ratio "$out/$2" "$out/$3" 4)"
done
echo "($runs runs each; targets: map <= 1.08, paint <= 1.10, RSS <= 1.05 of the floor)"
rm -r "$out"
