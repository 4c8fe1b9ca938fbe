#!/usr/bin/env bash
# Screenshots of the windows for the README: the real program on an X display
# of its own with a window manager, typed into as a user would, once on the
# default light theme and once on a dark one (Adwaita-Dark).
#   docs/screenshots.sh [BUILD_DIR]      # default build-run, as ./run.sh builds it
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_missing $runtime_packages $build_packages xvfb xauth openbox wmctrl x11-utils xdotool \
    imagemagick adwaita-qt6
build=${1:-build-run}
if [ ! -x "$build/app/yuegong" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    cmake --build "$build" -j "$(nproc)" --target yuegong
fi
. scripts/xserver.sh
app=
trap '[ -z "$app" ] || kill $app 2>/dev/null; stop_x' EXIT
start_x --window-manager

window() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
# Clicks a point of a window's client area, in pixels.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.2; }
typein() { click "$1" "$2" "$3"; xdotool key --window "$1" ctrl+a; xdotool type --delay 20 "$4"; }
shot() { sleep 0.8; import -window "$1" "docs/$2.png"; echo "docs/$2.png"; }

run() { # SUFFIX X Y1 Y2 [ENV...]: where the prepayment's period and amount fields are
    local suffix=$1 x=$2 y1=$3 y2=$4
    shift 4
    env "$@" "$build/app/yuegong" & app=$!
    local main plan
    main=$(window '月供宝盒')
    # the loan, the rate and the term, then both calculate buttons
    typein "$main" 130 30 1000000
    typein "$main" 120 54 4.9
    typein "$main" 120 78 30
    click "$main" 116 148
    click "$main" 356 148
    shot "$main" "main$suffix"
    xdotool key --window "$main" ctrl+t
    plan=$(window '还款计划表')
    # a combined loan: a provident-fund part beside the commercial one
    xdotool windowactivate --sync "$plan"
    for _ in 1 2; do xdotool key --window "$plan" Tab; done
    xdotool type --delay 20 300000
    xdotool key --window "$plan" Tab
    xdotool type --delay 20 3.1
    # 100 000 paid back with the 36th payment, the term shortened
    typein "$plan" "$x" "$y1" 36
    typein "$plan" "$x" "$y2" 100000
    xdotool key --window "$plan" Return
    shot "$plan" "plan$suffix"
    kill $app
    wait $app 2>/dev/null || true
    app=
}
# An LPR loan in 按日期计算 through the adjustments of existing loans in 2023
# and 2024, driven by the keyboard only (the same on every style).
run_lpr() { # SUFFIX [ENV...]
    local suffix=$1
    shift
    env "$@" "$build/app/yuegong" & app=$!
    local main plan
    main=$(window '月供宝盒')
    typein "$main" 130 30 1000000
    typein "$main" 120 54 4.9
    typein "$main" 120 78 30
    xdotool key --window "$main" ctrl+t
    plan=$(window '还款计划表')
    xdotool windowactivate --sync "$plan"
    keys() { xdotool key --delay 60 "$@"; }
    text() { xdotool key ctrl+a; xdotool type --delay 20 -- "$1"; }
    # 按日期计算 (from 商业贷款金额 back to the pair), then past 商业贷款年利率
    # to LPR浮动, with 加点 55
    keys shift+Tab Right Tab Tab Tab Right Tab
    text 55
    # 放款日期 2020-06-15: 还款日, 首次还款 and 基准LPR (4.65) follow it
    keys Tab Tab Tab Tab Tab Tab Tab Tab
    text 2020-06-15
    # on through the rest of the form, the summaries and 购房测算 to 利率调整日期
    keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
    keys Tab Tab Tab Tab Tab
    # 2023-09-25 加点 -10, 2024-10-25 加点 -30 (本期已出账 off)
    text 2023-09-25; keys Tab; text -10; keys Return
    keys shift+Tab; text 2024-10-25; keys Tab; text -30; keys Return
    # 100 000 paid back on 2025-03-04, the term shortened
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
    text 2025-03-04; keys Tab; text 100000; keys Return
    # the table at the changes of 2023 and 2024
    click "$plan" 1000 120
    xdotool key --repeat 50 --delay 10 Down
    shot "$plan" "plan-lpr$suffix"
    kill $app
    wait $app 2>/dev/null || true
    app=
}
run "" 563 132 160
run "-dark" 591 166 208 QT_STYLE_OVERRIDE=Adwaita-Dark
run_lpr ""
run_lpr "-dark" QT_STYLE_OVERRIDE=Adwaita-Dark
