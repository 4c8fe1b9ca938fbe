# Sourced by tests/smoke.sh and bench/startup.sh: an X display of their own.
#   start_x [--window-manager]
# starts Xvfb on a free display (1280x1024, 96 dpi), exports DISPLAY, and with
# --window-manager starts openbox and waits until it answers. stop_x ends
# both; callers run it on exit.

x_pids=()

stop_x() {
    [ ${#x_pids[@]} -eq 0 ] || kill "${x_pids[@]}" 2>/dev/null || true
    x_pids=()
}

start_x() {
    local numberfile number
    numberfile=$(mktemp)
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 5>"$numberfile" 2>/dev/null &
    x_pids+=($!)
    for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
    number=$(head -n 1 "$numberfile")
    rm -f "$numberfile"
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=:$number
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
    [ "${1:-}" = --window-manager ] || return 0
    openbox >/dev/null 2>&1 &
    x_pids+=($!)
    for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "openbox did not start" >&2
    return 1
}
