#!/usr/bin/env bash
# Times TOLVANE from process start to its login dialog on the screen, and its resident
# memory at that moment, next to the yardstick (a minimal Qt Widgets program with one
# window and one dialog), side by side in one run on a virtual X display.
#   bench/main/startup.sh [BUILD_DIR] [RUNS]     (default build/release, 9 runs)
# Needs Xvfb and xdotool. Prints the medians and the two ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$(pwd)
build=${1:-build/release}
runs=${2:-9}
program="$top/$build/main/TOLVANE"
yardstick="$top/$build/bench/main/main_bench_yardstick"
admin="$top/$build/admin/tolvane-admin"

work=$(mktemp -d /tmp/tolvane-startup.XXXXXX)
# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$admin" create-db "$work" >/dev/null

# One start: prints "<microseconds to the window> <resident kB then>".
measure() {
    local title=$1
    shift
    local start now pid rss
    start=$(date +%s%N)
    (cd "$work" && exec "$@") >>"$work/log" 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window appeared:" >&2
            cat "$work/log" >&2
            exit 1
        fi
        sleep 0.002
    done
    now=$(date +%s%N)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((now - start) / 1000)) $rss"
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

: >"$work/program" && : >"$work/yardstick"
for _ in $(seq "$runs"); do
    measure "TOLVANE Passordkontroll" "$program" >>"$work/program"
    measure "Yardstick dialog" "$yardstick" >>"$work/yardstick"
done

p_time=$(cut -d' ' -f1 "$work/program" | median)
y_time=$(cut -d' ' -f1 "$work/yardstick" | median)
p_rss=$(cut -d' ' -f2 "$work/program" | median)
y_rss=$(cut -d' ' -f2 "$work/yardstick" | median)
echo "runs: $runs each, alternating"
printf 'start to dialog shown: TOLVANE %d ms, yardstick %d ms, ratio %.2f (limit 2)\n' \
    $((p_time / 1000)) $((y_time / 1000)) "$(echo "$p_time / $y_time" | bc -l)"
printf 'resident memory then:  TOLVANE %d kB, yardstick %d kB, ratio %.2f (limit 1.5)\n' \
    "$p_rss" "$y_rss" "$(echo "$p_rss / $y_rss" | bc -l)"
