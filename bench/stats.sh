# Shared by the benchmark scripts (sourced): the median and the spread (lowest to
# highest) of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
spread() { sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo " to " hi}'; }
