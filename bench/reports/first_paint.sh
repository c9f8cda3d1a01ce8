#!/bin/sh
# First paint of each report page (1 to 5, the change over time with 50 sessions) in a
# fresh process, the viewer next to its QPainter yardstick, in turn: ROUNDS rounds
# (default 5) of one process per page and side. Prints every figure, then per page the
# median and spread of each side and the median and spread of the ratios of each round
# (target: at most 1.3).
#   bench/reports/first_paint.sh BUILD_DIR [ROUNDS]
set -eu
bench="$1/bench/reports/reports_bench_viewer"
rounds="${2:-5}"
pages="1 2 3 4 5"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
round=1
while [ "$round" -le "$rounds" ]; do
    for page in $pages; do
        # The side that goes first alternates from round to round.
        if [ $((round % 2)) -eq 1 ]; then sides="viewer painter"; else sides="painter viewer"; fi
        for side in $sides; do
            echo "$round $page $side $("$bench" first "$side" "$page")" | tee -a "$out"
        done
    done
    round=$((round + 1))
done
awk -v pages="$pages" '
    { t[$2, $3, $1] = $4; rounds = $1 > rounds ? $1 : rounds }
    # Sorts a[1..n] in place and returns its median.
    function median(a, n,   i, j, x) {
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        n = split(pages, page, " ")
        for (i = 1; i <= n; i++) {
            p = page[i]
            for (r = 1; r <= rounds; r++) { v[r] = t[p, "viewer", r]; y[r] = t[p, "painter", r]; q[r] = v[r] / y[r] }
            mv = median(v, rounds); lo = v[1]; hi = v[rounds]
            my = median(y, rounds); ylo = y[1]; yhi = y[rounds]
            printf "page %d  viewer median %d us (%d-%d)  yardstick median %d us (%d-%d)  ratio median %.2f (%.2f-%.2f)\n",
                p, mv, lo, hi, my, ylo, yhi, median(q, rounds), q[1], q[rounds]
        }
    }' "$out"
