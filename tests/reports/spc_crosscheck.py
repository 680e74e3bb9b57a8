#!/usr/bin/env python3
"""Cross-checks `zeta900-cli spc` against statistics computed here, independently of the program.

Writes a data file of random hole diameters and positions under names with several words, then for
each characteristic and subgroup size runs the command and compares every "key value" line with the
figures of the textbook X-bar/R chart (factors A2, D3, D4 to three decimals, sigma about the grand
mean with N - 1, Cp, Ca about the centre of the limits, signed Cpk).

usage: spc_crosscheck.py ZETA900-CLI WORKDIR
"""
import math
import os
import random
import subprocess
import sys

FACTORS = {  # n: (A2, D3, D4)
    2: (1.880, 0, 3.267), 3: (1.023, 0, 2.574), 4: (0.729, 0, 2.282), 5: (0.577, 0, 2.114),
    6: (0.483, 0, 2.004), 7: (0.419, 0.076, 1.924), 8: (0.373, 0.136, 1.864), 9: (0.337, 0.184, 1.816),
    10: (0.308, 0.223, 1.777), 11: (0.285, 0.256, 1.744), 12: (0.266, 0.283, 1.717),
    13: (0.249, 0.307, 1.693), 14: (0.235, 0.328, 1.672), 15: (0.223, 0.347, 1.653),
    16: (0.212, 0.363, 1.637), 17: (0.203, 0.378, 1.622), 18: (0.194, 0.391, 1.608),
    19: (0.187, 0.403, 1.597), 20: (0.180, 0.415, 1.585), 21: (0.173, 0.425, 1.575),
    22: (0.167, 0.434, 1.566), 23: (0.162, 0.443, 1.557), 24: (0.157, 0.451, 1.548),
    25: (0.153, 0.459, 1.541),
}
DEFAULT_TOL_UM = 10.0
CIRCLE_KIND = 1  # a length kind: diameters in value1, centre in slot 0


def record_line(kind, x, y, nominal, upper, lower, value1, name):
    ints = [kind] + [0] * 47
    doubles = [0.0] * 30
    doubles[6] = x      # x[0]
    doubles[12] = y     # y[0]
    doubles[24], doubles[25], doubles[26] = nominal, upper, lower
    doubles[27] = value1
    return ",".join(str(i) for i in ints) + "," + ",".join("%.6f" % d for d in doubles) + "," + name + "  \n"


def write_data_file(path, records):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("#ZETA900 Measurement Data for Rev8.6 2005.03.30.\n")
        f.write("CCDCalibrationAvg: 100.000000\n")
        for _ in range(3):
            f.write(record_line(0, 0, 0, 0, 0, 0, 0, ""))
        for r in records:
            f.write(record_line(*r))
        f.write("#END\n")


def words(name):
    out, cur = [], ""
    for ch in name:
        if ord(ch) < 33 or ch in ',"':
            if cur:
                out.append(cur[:9])
            cur = ""
        else:
            cur += ch
    if cur:
        out.append(cur[:9])
    return out


def expected(records, name, n):
    letters = name.upper()
    pick = 1 if "X" in letters else 2 if "Y" in letters else 6
    first = next(r for r in records if name in words(r[7]))
    standard = first[3] if first[3] != 0 else first[6]
    usl = standard + (first[4] if first[4] != 0 else DEFAULT_TOL_UM)
    lsl = standard + (first[5] if first[5] != 0 else -DEFAULT_TOL_UM)
    values = [r[pick] for r in records if name in words(r[7])]
    groups = [values[i:i + n] for i in range(0, len(values), n)]
    means = [sum(g) / len(g) for g in groups]
    ranges = [max(g) - min(g) for g in groups]
    mean = sum(means) / len(means)
    rbar = sum(ranges) / len(ranges)
    a2, d3, d4 = FACTORS[n]
    sigma = math.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1))
    half = (usl - lsl) / 2
    centre = (usl + lsl) / 2
    return {
        "total": len(values), "n": n, "subgroups": len(groups), "usl": usl, "lsl": lsl,
        "max": max(values), "min": min(values), "mean": mean, "rbar": rbar,
        "ucl_x": mean + a2 * rbar, "lcl_x": mean - a2 * rbar, "ucl_r": d4 * rbar, "lcl_r": d3 * rbar,
        "sigma": sigma, "cp": (usl - lsl) / (6 * sigma),
        "cpk": min(usl - mean, mean - lsl) / (3 * sigma), "ca": (mean - centre) / half,
    }


def main():
    cli, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    rng = random.Random(20261213)
    records = []
    for i in range(230):
        # Six decimals, as the file keeps them.
        d = round(rng.gauss(1000.0, 2.0), 6)
        x = round(5000.0 * (i % 10) + rng.gauss(0, 1.5), 6)
        y = round(4000.0 * (i // 10) + rng.gauss(0, 1.5), 6)
        tool = "T%d" % (1 + i % 3)
        # Record names of several words; "T1" must not take "T10" nor "XT1".
        records.append((CIRCLE_KIND, x, y, 1000.0 if i % 3 == 0 else 0.0, 4.0 if i % 3 == 0 else 0.0,
                        -6.0 if i % 3 == 0 else 0.0, d, "H%d %s,PX PY" % (i, tool)))
    records.append((CIRCLE_KIND, 0.0, 0.0, 0.0, 0.0, 0.0, 1500.0, "XT1 T10"))
    path = os.path.join(work, "crosscheck.ORG")
    write_data_file(path, records)

    failures = 0
    for name, n in [("T1", 4), ("T2", 5), ("T3", 7), ("PX", 10), ("PY", 25), ("T1", 2)]:
        out = subprocess.run([cli, "spc", path, "--name", name, "--sample", str(n)], capture_output=True, text=True)
        if out.returncode != 0:
            print("spc %s --sample %d: exit %d: %s" % (name, n, out.returncode, out.stderr.strip()))
            failures += 1
            continue
        got = dict(line.split(" ", 1) for line in out.stdout.splitlines())
        for key, want in expected(records, name, n).items():
            have = float(got.get(key, "nan"))
            if not math.isclose(have, want, rel_tol=1e-9, abs_tol=1e-7):
                print("spc %s --sample %d: %s is %s, expected %.12g" % (name, n, key, got.get(key), want))
                failures += 1
    print("checked 6 characteristics, %d differences" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
