#!/usr/bin/env bash
# Times the first print of a fresh process along the report selection's OK (stored
# choice, print dialog, job, access-log row) and through its QPainter yardstick (the
# same choice, pages and row), alternating the two in every run.
#   bench/printing/first_print.sh [BUILD_DIR] [RUNS]   (default build/rel, 7)
# Prints every pair, then the medians, the spreads (lowest to highest) and the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/rel}
runs=${2:-7}
bench="$build/bench/printing/printing_bench_printout"
work=$(mktemp -d /tmp/tolvane-first-print.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
chmod 700 "$work"
: >"$work/ok"
: >"$work/yardstick"
for run in $(seq "$runs"); do
    # The side that goes first alternates from run to run.
    if [ $((run % 2)) -eq 1 ]; then
        ok=$("$bench" --first-print=ok)
        yardstick=$("$bench" --first-print=yardstick)
    else
        yardstick=$("$bench" --first-print=yardstick)
        ok=$("$bench" --first-print=ok)
    fi
    echo "run $run: OK path ${ok} us, yardstick ${yardstick} us"
    echo "$ok" >>"$work/ok"
    echo "$yardstick" >>"$work/yardstick"
done
. bench/stats.sh
o=$(median <"$work/ok")
y=$(median <"$work/yardstick")
echo "OK path:   median $o us, spread $(spread <"$work/ok") us"
echo "yardstick: median $y us, spread $(spread <"$work/yardstick") us"
awk -v o="$o" -v y="$y" 'BEGIN {printf "OK path / yardstick: %.3f\n", o / y}'
