#!/usr/bin/env python3
"""Writes the demo's example results and the scores they were made for.

demo-results.tsv holds made-up example persons, one result each, that
`tolvane-admin demo` stores into a new demo database. demo-expected.tsv holds, for
each of them, the T-scores of the profile's twelve columns and the flagged columns,
worked out here from the answers and the sample norm table (norms-sample.tsv) by the
scoring rules on their own, so that a test can compare them with what the system
computes for the stored results.

    data/gen-demo.py [OUTDIR]     (default: the folder of this script)
"""
import decimal
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The scale key: the items of each scale, and the unanswered items each tolerates.
SCALES = [
    ("SOM", [1, 4, 12, 27, 40, 42, 48, 49, 52, 53, 56, 58], 2),
    ("O-C", [3, 9, 10, 28, 38, 45, 46, 51, 55, 65], 2),
    ("INT", [6, 21, 34, 36, 37, 41, 61, 69, 73], 2),
    ("DEP", [5, 14, 15, 20, 22, 26, 29, 30, 31, 32, 54, 71, 79], 2),
    ("ANG", [2, 17, 23, 33, 39, 57, 72, 78, 80, 86], 2),
    ("FIE", [11, 24, 63, 67, 74, 81], 1),
    ("FOB", [13, 25, 47, 50, 70, 75, 82], 1),
    ("PAR", [8, 18, 43, 68, 76, 83], 1),
    ("PSY", [7, 16, 35, 62, 77, 84, 85, 87, 88, 90], 2),
    ("", [19, 44, 59, 60, 64, 66, 89], None),
]
NORM_COLUMN = {"SOM": "N1SOM", "O-C": "N2OBS", "INT": "N3INT", "DEP": "N4DEP", "ANG": "N5ANG",
               "FIE": "N6AGG", "FOB": "N7FOB", "PAR": "N8PAR", "PSY": "N9PSY", "GSI": "GSI",
               "PSDI": "PSDI"}
PROFILE = ["SOM", "O-C", "INT", "DEP", "ANG", "FIE", "FOB", "PAR", "PSY", "GSI", "PST", "PSDI"]

LEADER = "Demo"
REMARK = "Eksempel, ingen virkelig person"
SERIES = ["2024-10-07", "2025-01-13", "2025-04-07", "2025-07-07", "2025-10-06"]


def answers_of(levels, blanks=(), overrides=None):
    """An answer string: the items of each scale (code, or "" for the additional items)
    take the digits of levels[code] in turn, repeated as needed; `blanks` are left
    unanswered and `overrides` ({item: digit}) are set last."""
    digits = ["9"] * 91
    for code, items, _ in SCALES:
        pattern = levels[code]
        for n, item in enumerate(items):
            digits[item] = pattern[n % len(pattern)]
    for item, digit in (overrides or {}).items():
        digits[item] = digit
    for item in blanks:
        digits[item] = "9"
    return "".join(digits)


def blend(first, last, share):
    """Answers `share` (0 to 1) of the way from answer string `first` to `last`, item by
    item, rounded half up: each answer moves one way only along a series."""
    digits = ["9"]
    for a, b in zip(first[1:], last[1:]):
        digits.append(str(int(int(a) + (int(b) - int(a)) * share + 0.5)))
    return "".join(digits)


# Answer patterns, per scale code ("" is the additional items).
CALM = {"SOM": "010002", "O-C": "10012", "INT": "0100", "DEP": "1002", "ANG": "01000",
        "FIE": "010", "FOB": "0", "PAR": "001", "PSY": "00001", "": "10"}
TROUBLED = {"SOM": "3243", "O-C": "2312", "INT": "212", "DEP": "3434", "ANG": "4323",
            "FIE": "12", "FOB": "21", "PAR": "1", "PSY": "21", "": "32"}
STRAINED = {"SOM": "1201", "O-C": "2112", "INT": "1211", "DEP": "2112", "ANG": "2121",
            "FIE": "101", "FOB": "10", "PAR": "11", "PSY": "01", "": "11"}
# The series: from much distress to little over a year, in even steps.
COURSE = [blend(answers_of(TROUBLED), answers_of(CALM), n / 4.0) for n in range(5)]

# name, ID number, sex, age, date, how answered, answers
EXAMPLES = [
    ("Eksempel Normal Kvinne", "DEMO-01", 2, 34, "2025-02-03", "on screen",
     answers_of(CALM)),
    ("Eksempel Høy Mann", "DEMO-02", 1, 47, "2025-03-17", "manual entry",
     answers_of(TROUBLED)),
    ("Eksempel Kritiske Ledd", "DEMO-03", 2, 29, "2025-05-12", "on screen",
     answers_of(CALM, overrides={15: "4", 9: "4", 26: "3", 39: "3", 86: "3"})),
    ("Eksempel Ubesvarte Ledd", "DEMO-04", 1, 61, "2025-06-02", "manual entry",
     answers_of(STRAINED, blanks=(1, 4, 12, 27, 11, 24))),
]
for n, (date, answers) in enumerate(zip(SERIES, COURSE)):
    EXAMPLES.append(("Eksempel Forløp", "DEMO-05", 2, 41 if n < 3 else 42, date,
                     "on screen" if n % 2 == 0 else "manual entry", answers))


def round_two(quotient):
    """The two-decimal rule: exact value, 17 significant digits halves up, then two
    fractional digits halves up."""
    exact = decimal.Decimal(quotient)
    ctx = decimal.Context(prec=17, rounding=decimal.ROUND_HALF_UP)
    seventeen = ctx.plus(exact)
    return seventeen.quantize(decimal.Decimal("0.01"), rounding=decimal.ROUND_HALF_UP)


def norm_key(raw):
    """The largest key of the grid 0.00, 0.02, 0.06, ..., 3.98, 4.00 not above raw."""
    if raw < decimal.Decimal("0.02"):
        return decimal.Decimal("0.00")
    if raw >= decimal.Decimal("4.00"):
        return decimal.Decimal("4.00")
    steps = int((raw - decimal.Decimal("0.02")) / decimal.Decimal("0.04"))
    return decimal.Decimal("0.02") + decimal.Decimal("0.04") * steps


def read_norms():
    """{(group, key text or count): {column: T}} from the sample norm table; the women's
    row filed under 2.39 is the row of key 2.38, as the start-up correction makes it."""
    rows = {}
    header = None
    with open(os.path.join(HERE, "norms-sample.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            if header is None:
                header = cells
                continue
            row = dict(zip(header, cells))
            raw = row["RAW"]
            if row["GRUPP"] == "Kvinder" and raw == "2.39":
                raw = "2.38"
            key = raw if raw else int(row["PST_RAW"])
            rows[(row["GRUPP"], key)] = row
    return rows


def score(answers, sex, norms):
    """The T-scores of the profile's columns and the codes of the flagged ones."""
    group = "Man" if sex == 1 else "Kvinder"
    t = {}
    flagged = []
    total_sum = total_answered = pst = 0
    for code, items, tolerated in SCALES:
        values = [int(answers[i]) for i in items if int(answers[i]) <= 4]
        total = sum(values)
        total_sum += total
        total_answered += len(values)
        pst += sum(1 for v in values if v > 0)
        if not code:
            continue
        raw = round_two(total / len(values)) if total else decimal.Decimal("0.00")
        t[code] = int(norms[(group, "%.2f" % norm_key(raw))][NORM_COLUMN[code]])
        if len(items) - len(values) > tolerated:
            flagged.append(code)
    for code, divisor in (("GSI", total_answered), ("PSDI", pst)):
        raw = round_two(total_sum / divisor) if total_sum else decimal.Decimal("0.00")
        t[code] = int(norms[(group, "%.2f" % norm_key(raw))][NORM_COLUMN[code]])
        if 90 - total_answered > 18:
            flagged.append(code)
    t["PST"] = int(norms[(group, pst)]["PST_T"])
    return t, flagged


def check(example, t, flagged):
    """What each example is there to show."""
    szid, date = example[1], example[4]
    high = [c for c in PROFILE if t[c] > 60]
    if szid == "DEMO-01":
        assert all(40 <= t[c] <= 60 for c in PROFILE), t
    if szid == "DEMO-02":
        assert len(high) >= 6, t
    if szid == "DEMO-04":
        assert flagged == ["SOM", "FIE"], flagged
    elif flagged:
        raise AssertionError("%s %s flagged %s" % (szid, date, flagged))


def read_reliabilities():
    """{code: r} of demo-reliabilities.tsv."""
    with open(os.path.join(HERE, "demo-reliabilities.tsv"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]
    return {code: float(r) for code, r in rows}


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    norms = read_norms()
    results = ["# EXAMPLE RESULTS FOR THE DEMO DATABASE: made-up persons, not real ones.",
               "# Stored by: tolvane-admin demo [--db PATH] data/demo-results.tsv",
               "# Written by data/gen-demo.py; ANSWERS is position 0 (a filler) and items 1 to 90.",
               "NAME\tSZID\tSEX\tAGE\tTESTLEADER\tOTHER\tDATE\tHOW\tANSWERS"]
    expected = ["# The T-scores that the results of demo-results.tsv have by the sample norms,",
                "# and the columns flagged for unanswered items. Written by data/gen-demo.py.",
                "SZID\tDATE\t" + "\t".join(PROFILE) + "\tFLAGGED"]
    series = []
    for example in EXAMPLES:
        name, szid, sex, age, date, how, answers = example
        t, flagged = score(answers, sex, norms)
        check(example, t, flagged)
        if szid == "DEMO-05":
            series.append(t)
        results.append("\t".join([name, szid, str(sex), str(age), LEADER, REMARK, date, how,
                                  answers]))
        expected.append("\t".join([szid, date] + [str(t[c]) for c in PROFILE] +
                                  [",".join(flagged) or "-"]))
    # From the first session to the last every column falls by a reliable change for the
    # demo's example reliabilities: at least 1.96 x 10 x sqrt(2 (1 - r)) T points.
    for code, r in read_reliabilities().items():
        assert series[0][code] - series[-1][code] >= 19.6 * math.sqrt(2 * (1 - r)), code
    for path, lines in (("demo-results.tsv", results), ("demo-expected.tsv", expected)):
        with open(os.path.join(outdir, path), "w", encoding="utf-8", newline="\n") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
