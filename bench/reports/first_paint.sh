#!/usr/bin/env bash
# Times the first paint of one report page in a fresh process, through the result
# viewer and through the QPainter yardstick, alternating the two in every run.
#   bench/reports/first_paint.sh [BUILD_DIR] [RUNS] [PAGE]   (default build/test, 7, page 5)
# Prints every pair, then the medians, the spreads (lowest to highest) and the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/test}
runs=${2:-7}
page=${3:-5}
bench="$build/bench/reports/reports_bench_viewer"
work=$(mktemp -d /tmp/tolvane-first-paint.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_RUNTIME_DIR=$work
chmod 700 "$work"
: >"$work/viewer"
: >"$work/painter"
for run in $(seq "$runs"); do
    viewer=$("$bench" --first-paint=viewer "$page")
    painter=$("$bench" --first-paint=painter "$page")
    echo "run $run: viewer ${viewer} us, painter ${painter} us"
    echo "$viewer" >>"$work/viewer"
    echo "$painter" >>"$work/painter"
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
spread() { sort -n "$1" | awk 'NR==1{lo=$1} {hi=$1} END {print lo " to " hi}'; }
v=$(median "$work/viewer")
p=$(median "$work/painter")
echo "viewer:  median $v us, spread $(spread "$work/viewer") us"
echo "painter: median $p us, spread $(spread "$work/painter") us"
awk -v v="$v" -v p="$p" 'BEGIN {printf "ratio viewer / painter: %.2f (target at most 1.5)\n", v / p}'
