#!/usr/bin/env bash
# Times the printout of 100 persons into a fresh demo database of 100 made-up persons (the
# demo file's results, each under its own ID number): one tolvane-admin print per person,
# against one run with all of them into a folder (--dir, a file each) and one run with all
# of them into one PDF file (--pdf); in every run all three, taking turns at going first.
#   bench/admin/batch_print.sh [BUILD_DIR] [RUNS] [PERSONS]   (default build/rel, 5, 100)
# Prints every run, then the medians, the spreads (lowest to highest) and the ratios.
# Every side checks that every file was written and is a PDF (the one file: a page per
# person at least).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/rel}
runs=${2:-5}
persons=${3:-100}
admin="$build/admin/tolvane-admin"
work=$(mktemp -d /tmp/tolvane-batch-print.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
mkdir "$work/db"
"$admin" create-db "$work/db" >/dev/null
{
    grep -v '^#' data/demo-results.tsv | head -1
    grep -v '^#' data/demo-results.tsv | tail -n +2 | head -4 >"$work/rows"
    for i in $(seq "$persons"); do
        sed -n "$(((i - 1) % 4 + 1))p" "$work/rows" | awk -F'\t' -v n="$i" 'BEGIN{OFS="\t"} {$2 = "BENCH-" n; print}'
    done
} >"$work/persons.tsv"
"$admin" demo --db "$work/db" "$work/persons.tsv" | cut -f1 >"$work/ids"
[ "$(wc -l <"$work/ids")" -eq "$persons" ] || { echo "demo stored $(wc -l <"$work/ids") persons" >&2; exit 1; }
mapfile -t ids <"$work/ids"
now() { date +%s%N; }
check() {
    local n
    n=$(find "$1" -name '*.pdf' | wc -l)
    [ "$n" -eq "$persons" ] || { echo "$1: $n files, not $persons" >&2; exit 1; }
    for f in "$1"/*.pdf; do head -c5 "$f" | grep -q '%PDF-' || { echo "$f is no PDF" >&2; exit 1; }; done
}
: >"$work/separate"
: >"$work/batch"
: >"$work/onefile"
time_separate() {
    rm -rf "$work/out"; mkdir "$work/out"
    local start=$(now)
    for id in "${ids[@]}"; do
        "$admin" print --db "$work/db" "$id" --pdf "$work/out/$id.pdf" >/dev/null
    done
    separate=$((($(now) - start) / 1000000))
    check "$work/out"
}
time_batch() {
    rm -rf "$work/out"; mkdir "$work/out"
    local start=$(now)
    "$admin" print --db "$work/db" --dir "$work/out" "${ids[@]}" >/dev/null
    batch=$((($(now) - start) / 1000000))
    check "$work/out"
}
time_onefile() {
    rm -rf "$work/out"; mkdir "$work/out"
    local start=$(now)
    "$admin" print --db "$work/db" --pdf "$work/out/all.pdf" "${ids[@]}" >/dev/null
    onefile=$((($(now) - start) / 1000000))
    local pages
    pages=$(pdfinfo "$work/out/all.pdf" | awk '/^Pages:/ {print $2}')
    [ "$pages" -ge "$persons" ] || { echo "all.pdf: $pages pages for $persons persons" >&2; exit 1; }
}
for run in $(seq "$runs"); do
    case $((run % 3)) in
        1) time_separate; time_batch; time_onefile ;;
        2) time_batch; time_onefile; time_separate ;;
        0) time_onefile; time_separate; time_batch ;;
    esac
    echo "run $run: separate ${separate} ms, batch ${batch} ms, one file ${onefile} ms"
    echo "$separate" >>"$work/separate"
    echo "$batch" >>"$work/batch"
    echo "$onefile" >>"$work/onefile"
done
. bench/stats.sh
s=$(median <"$work/separate")
b=$(median <"$work/batch")
o=$(median <"$work/onefile")
echo "separate: median $s ms, spread $(spread <"$work/separate") ms"
echo "batch:    median $b ms, spread $(spread <"$work/batch") ms"
echo "one file: median $o ms, spread $(spread <"$work/onefile") ms"
awk -v b="$b" -v s="$s" 'BEGIN {printf "batch / separate: %.3f (target <= 0.5)\n", b / s}'
awk -v o="$o" -v s="$s" 'BEGIN {printf "one file / separate: %.3f\n", o / s}'
