#!/usr/bin/env bash
# Starts the real program on its own X display with a window manager, checks
# that its main window appears with its caption and client size, closes it as
# a user would once the window manager manages it, and expects the program to
# end by itself, with status 0.
#   tests/smoke.sh PATH/TO/yuegong
set -u
program=${1:?usage: smoke.sh PATH/TO/yuegong}
caption='【月供宝盒】V1.0 【柯澜斋】'
fail() { echo "smoke: $*" >&2; exit 1; }

. "$(dirname "$0")/../scripts/xserver.sh"
app=
trap 'kill $app 2>/dev/null; stop_x' EXIT
start_x --window-manager || fail "no X display"

"$program" & app=$!
id=
for _ in $(seq 100); do
    id=$(xwininfo -name "$caption" 2>/dev/null | awk '/Window id:/ {print $4}')
    [ -n "$id" ] && break
    kill -0 $app 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
done
[ -n "$id" ] || fail "no window captioned $caption"
size=$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 496x538 ] || fail "client size $size, not 496x538"

# A close sent before the window manager has taken the window would be lost.
managed() {
    local listed
    for listed in $(wmctrl -l | cut -d ' ' -f 1); do [ $((listed)) -eq $((id)) ] && return 0; done
    return 1
}
# A loaded machine (tests side by side) can take the window manager seconds.
for _ in $(seq 300); do managed && break; sleep 0.1; done
managed || fail "the window manager did not take the window"
wmctrl -i -c "$id" || fail "could not close the window"
for _ in $(seq 100); do
    kill -0 $app 2>/dev/null || break
    sleep 0.1
done
kill -0 $app 2>/dev/null && fail "still running after its window was closed"
wait $app
status=$?
[ $status -eq 0 ] || fail "ended with status $status"
echo "smoke: window $size appeared and the program ended when it was closed"
