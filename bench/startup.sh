#!/usr/bin/env bash
# Start-up of yuegong against a floor program (one window like the main one,
# about forty controls, nothing else), on a display of their own without a
# window manager, in turn A B A B ... with warm caches. Prints medians of the
# time from exec to the first window mapped and to its first paint, of the
# resident memory 500 ms after the map, and the ratios against the floor.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build-bench}
runs=${2:-30}
watch=$build/bench/mapwatch
floor=$build/bench/floor_window
program=$build/app/yuegong

numberfile=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 5>"$numberfile" 2>/dev/null & xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$numberfile"' EXIT
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$numberfile")
unset QT_QPA_PLATFORM

out=$(mktemp -d)
for _ in 1 2 3; do "$watch" "$floor" >/dev/null; "$watch" "$program" >/dev/null; done # warm caches
for i in $(seq "$runs"); do
    if [ $((i % 2)) -eq 1 ]; then "$watch" "$floor" >>"$out/floor-odd"; else "$watch" "$floor" >>"$out/floor-even"; fi
    "$watch" "$program" >>"$out/program"
done
cat "$out/floor-odd" "$out/floor-even" >"$out/floor"

median() { # FILE COLUMN
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'
}
printf '%-14s %10s %10s %10s\n' "" "map ms" "paint ms" "RSS kB"
for who in floor program; do
    printf '%-14s %10s %10s %10s\n' "$who" "$(median "$out/$who" 1)" "$(median "$out/$who" 2)" "$(median "$out/$who" 3)"
done
ratio() { awk -v a="$(median "$1" "$3")" -v b="$(median "$2" "$3")" 'BEGIN {printf "%.3f", a / b}'; }
printf '%-14s %10s %10s %10s\n' "yuegong/floor" "$(ratio "$out/program" "$out/floor" 1)" \
    "$(ratio "$out/program" "$out/floor" 2)" "$(ratio "$out/program" "$out/floor" 3)"
printf '%-14s %10s %10s %10s\n' "floor/floor" "$(ratio "$out/floor-odd" "$out/floor-even" 1)" \
    "$(ratio "$out/floor-odd" "$out/floor-even" 2)" "$(ratio "$out/floor-odd" "$out/floor-even" 3)"
echo "($runs runs each; targets: map <= 1.15, paint <= 1.20, RSS <= 1.10 of the floor)"
rm -r "$out"
