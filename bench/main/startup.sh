#!/usr/bin/env bash
# Times TOLVANE from process start to the first painted frame of its login dialog, and
# its resident memory at that moment, next to the yardstick (a minimal Qt Widgets
# program with one window and one dialog), in turn, on a virtual X display. The frame is
# told by the X server's damage reports (main_bench_first_frame), so no other process
# polls the display meanwhile.
#   bench/main/startup.sh [BUILD_DIR] [RUNS] [warm|cold]   (default build/release, 9, warm)
# Warm starts find the files in the page cache from the runs before. Cold drops the page
# cache before every start of either side (as root: sync, then 3 into
# /proc/sys/vm/drop_caches), so each start reads its libraries, fonts and database from
# the disk as the first start after booting does.
# Needs Xvfb. Prints each run, the medians with their spread and the two ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$(pwd)
build=${1:-build/release}
runs=${2:-9}
mode=${3:-warm}
case $mode in
    warm) ;;
    cold)
        [ -w /proc/sys/vm/drop_caches ] || {
            echo "startup.sh: cold starts need root (/proc/sys/vm/drop_caches)" >&2
            exit 1
        }
        ;;
    *)
        echo "startup.sh: the mode is warm or cold, not \"$mode\"" >&2
        exit 2
        ;;
esac
program="$top/$build/main/TOLVANE"
yardstick="$top/$build/bench/main/main_bench_yardstick"
admin="$top/$build/admin/tolvane-admin"
watch="$top/$build/bench/main/main_bench_first_frame"
[ -x "$watch" ] || { echo "$watch is missing (libxcb-damage0-dev, scripts/deps test)" >&2; exit 1; }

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

# One start: prints "<microseconds to the first painted frame> <resident kB then>".
measure() {
    local title=$1
    shift
    if [ "$mode" = cold ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
    fi
    (cd "$work" && "$watch" "$title" "$@") 2>>"$work/log" || {
        echo "no painted frame:" >&2
        cat "$work/log" >&2
        exit 1
    }
}

. bench/stats.sh

: >"$work/program" && : >"$work/yardstick"
for run in $(seq "$runs"); do
    # The side that starts first alternates from run to run.
    if [ $((run % 2)) -eq 1 ]; then
        measure "TOLVANE Passordkontroll" "$program" | tee -a "$work/program"
        measure "Yardstick dialog" "$yardstick" | tee -a "$work/yardstick"
    else
        measure "Yardstick dialog" "$yardstick" | tee -a "$work/yardstick"
        measure "TOLVANE Passordkontroll" "$program" | tee -a "$work/program"
    fi
done

p_time=$(cut -d' ' -f1 "$work/program" | median)
y_time=$(cut -d' ' -f1 "$work/yardstick" | median)
p_rss=$(cut -d' ' -f2 "$work/program" | median)
y_rss=$(cut -d' ' -f2 "$work/yardstick" | median)
echo "runs: $runs each, alternating, $mode"
echo "spread: TOLVANE $(cut -d' ' -f1 "$work/program" | spread) us, yardstick $(cut -d' ' -f1 "$work/yardstick" | spread) us"
printf 'start to first painted frame: TOLVANE %d ms, yardstick %d ms, ratio %.2f (limit 1.25)\n' \
    $((p_time / 1000)) $((y_time / 1000)) "$(echo "$p_time / $y_time" | bc -l)"
printf 'resident memory then:  TOLVANE %d kB, yardstick %d kB, ratio %.2f (limit 1.2)\n' \
    "$p_rss" "$y_rss" "$(echo "$p_rss / $y_rss" | bc -l)"
