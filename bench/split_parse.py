#!/usr/bin/env python3
"""The plain Python peer of `zeta900-cli convert`: reads a data file and only splits and parses
each record line (48 integers, then 30 decimals), one line at a time.

usage: bench/split_parse.py DATAFILE
"""
import sys


def main():
    records = 0
    with open(sys.argv[1], encoding="latin-1") as f:
        for line in f:
            parts = line.rstrip("\n").split(",")
            if len(parts) < 79:
                continue
            ints = [int(p) for p in parts[:48]]
            decimals = [float(p) for p in parts[48:78]]
            records += len(ints) + len(decimals) == 78
    print(records)


if __name__ == "__main__":
    main()
