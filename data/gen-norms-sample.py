#!/usr/bin/env python3
"""Writes the synthetic sample norm tables norms-sample.tsv and normer-sample.tsv.

The T-scores are made up: per measure and sex a smooth curve that is 50 at an assumed
population mean, rises with the raw score on a logarithmic scale and is fixed at the two
ends of the range. They are for trying the system out, never for clinical use.

    data/gen-norms-sample.py [OUTDIR]     (default: the folder of this script)
"""
import math
import os
import sys

HEADER = ["Normgrupp", "GRUPP", "RAW", "PST_RAW", "N1SOM", "N2OBS", "N3INT", "N4DEP",
          "N5ANG", "N6AGG", "N7FOB", "N8PAR", "N9PSY", "GSI", "PSDI", "PST_T"]

# Per measure column: assumed men's mean raw score, T at raw 0 and T at the top of the
# range (4.00, or 90 positive items for PST_T). Women: a higher mean, slightly lower ends.
CURVES = {
    "N1SOM": (0.35, 36, 90),
    "N2OBS": (0.55, 33, 84),
    "N3INT": (0.45, 35, 86),
    "N4DEP": (0.45, 34, 84),
    "N5ANG": (0.30, 37, 92),
    "N6AGG": (0.30, 38, 95),
    "N7FOB": (0.12, 42, 100),
    "N8PAR": (0.35, 37, 92),
    "N9PSY": (0.15, 41, 100),
    "GSI": (0.35, 32, 96),
    "PSDI": (1.25, 30, 82),
    "PST_T": (22.0, 31, 84),
}
KEY_COLUMNS = HEADER[4:15]
SEXES = [("Man", 1.0, 0, 0), ("Kvinder", 1.2, -1, -3)]  # group, mean factor, T0 and Ttop shifts

PREAMBLE = [
    "# SYNTHETIC SAMPLE NORMS, NOT FOR CLINICAL USE.",
    "# Made up by the developers of TOLVANE to try the system out; they describe no real",
    "# population. Load licensed norms with: tolvane-admin import-norms FILE",
]


def grid_keys():
    """The 102 norm keys 0.00, 0.02, 0.06, ..., 3.98, 4.00 as two-decimal texts."""
    keys = ["0.00"]
    keys += ["%.2f" % ((2 + 4 * (i - 1)) / 100.0) for i in range(1, 101)]
    keys.append("4.00")
    return keys


def curve(mean, t0, ttop, top):
    """T(x) = 50 + 10 * ln((x + d) / (mean + d)) / s with T(0) = t0 and T(top) = ttop."""
    r = (t0 - 50.0) / (ttop - 50.0)

    def ratio(d):
        return math.log(d / (mean + d)) / math.log((top + d) / (mean + d))

    lo, hi = 1e-9, 1e6
    for _ in range(200):
        mid = math.sqrt(lo * hi)
        if ratio(mid) < r:
            lo = mid
        else:
            hi = mid
    d = lo
    s = 10.0 * math.log(d / (mean + d)) / (t0 - 50.0)
    return lambda x: int(math.floor(50.0 + 10.0 * math.log((x + d) / (mean + d)) / s + 0.5))


def zadov_rows():
    rows = []
    for group, factor, shift0, shifttop in SEXES:
        fs = {}
        for col, (mean, t0, ttop) in CURVES.items():
            top = 90.0 if col == "PST_T" else 4.0
            fs[col] = curve(mean * factor, t0 + shift0, ttop + shifttop, top)
        for key in grid_keys():
            raw = key
            # The delivered file stores the women's row of key 2.38 under 2.39; the
            # program's start-up correction moves it back.
            if group == "Kvinder" and key == "2.38":
                raw = "2.39"
            rows.append(["Norsk norm", group, raw, ""] +
                        [str(fs[c](float(key))) for c in KEY_COLUMNS] + [""])
        for count in range(91):
            rows.append(["Norsk norm", group, "", str(count)] + [""] * 11 +
                        [str(fs["PST_T"](float(count)))])
    return rows


def normer_rows():
    """A handful of Danish rows, among them the two keys the start-up correction moves."""
    rows = []
    f = curve(0.5, 33, 88, 4.0)
    for key in ["0.00", "1.18", "2.34", "2.39", "2.42", "2.59", "4.00"]:
        rows.append(["Dansk Norm", "Kvinder", key, ""] + [str(f(float(key)))] * 11 + [""])
    return rows


def write(path, rows, preamble):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for line in preamble:
            out.write(line + "\n")
        out.write("\t".join(HEADER) + "\n")
        for row in rows:
            out.write("\t".join(row) + "\n")


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(outdir, "norms-sample.tsv"), zadov_rows(), PREAMBLE)
    write(os.path.join(outdir, "normer-sample.tsv"), normer_rows(),
          PREAMBLE[:1] + ["# A few made-up rows of the Danish table, among them the two keys that the",
                          "# program's start-up correction moves (2.39 and 2.59)."])


if __name__ == "__main__":
    main()
