#!/usr/bin/env python3
"""Whole-process speed of the frame and data file paths against their Python peers, each pair
measured by farm-bench in one run (A and B alternating, the ratio taken pair by pair):

  detect: `zeta900-cli detect circle` over COUNT rendered frame files in one process, against
          bench/opencv_circle_batch.py (OpenCV read, Otsu, contours, enclosing circle) on the same files;
  convert: `zeta900-cli convert` of a RECORDS-record data file, against bench/split_parse.py (a plain
          split-and-parse pass over the same file); farm-bench also reports the peak memory.

usage: bench/file_speed.py BUILD_BIN_DIR [--frames COUNT] [--records RECORDS] [--runs N]
Needs zeta900-sim and zeta900-cli in BUILD_BIN_DIR, farm-bench on PATH and the system Python with
python3-opencv (--python, default /usr/bin/python3), which runs both peers.
"""
import argparse
import json
import os
import random
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def render_frames(bindir, tmp, count):
    rng = random.Random(42)
    frames = []
    for i in range(count):
        r = rng.uniform(15.0, 200.0)
        cx, cy = 352 + rng.uniform(-14, 14), 240 + rng.uniform(-14, 14)
        scene = {"machine": {"type": 4, "start_mm": [100, 80, 0]},
                 "camera": {"px_per_mm": [200, 200], "blur_px": 1.0, "noise": 2.0, "seed": 1},
                 "features": [{"type": "hole", "x": 100 + (cx - 351) / 200, "y": 80 - (cy - 239) / 200,
                               "d": 2 * r / 200}]}
        sp = os.path.join(tmp, f"s{i}.json")
        with open(sp, "w") as f:
            json.dump(scene, f)
        bmp = os.path.join(tmp, f"f{i:03d}.bmp")
        lights = ["--top", "0", "--bottom", "255"] if i % 2 else []
        subprocess.run([os.path.join(bindir, "zeta900-sim"), "render", "--scene", sp, "--x", "100", "--y", "80",
                        "--seed", str(100 + i), "-o", bmp] + lights, check=True, capture_output=True)
        frames.append(bmp)
    return frames


def write_data_file(path, records):
    """A current-revision data file of `records` mixed records (48 integers, 30 decimals, two texts)."""
    kinds = [1, 101, 11, 111, 21, 31, 121, 24, 211, 41]

    def line(i):
        ints = [kinds[i % 10], 0, 0, 1 if kinds[i % 10] == 24 else 0, i + 1, 0]
        ints += [0] * 6 + [0, 1 + i % 30000, 2, 0, 0, 0] + [0] * 6 + [0] * 6  # lights
        ints += [1] * 6 + [250000] * 6 + [0] * 6  # aid shapes and sizes
        dbl = [0.0] * 6 + [123456.789 + i * 2540.0 + k for k in range(6)]
        dbl += [-98765.4321 + (i % 300) * 2540.0] * 6 + [0.0] * 6
        dbl += [800.0, 5.0, -5.0, 800.0 + i % 7 + 0.123456, 0.0, 0.0]
        return ",".join(map(str, ints)) + "," + ",".join(f"{v:.6f}" for v in dbl) + f",H{i % 1000}  \n"

    with open(path, "w", encoding="latin-1") as f:
        f.write("#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 100.000000\n")
        for i in range(3):
            f.write(line(0))
        for i in range(records):
            f.write(line(i))
        f.write("#END\n")


def farm(a, b, runs):
    cmd = ["farm-bench", "-n", str(runs), "--timeout", "600", "--vs", b, "--"] + a
    print(f"$ farm-bench -n {runs} --vs '{b[:60]}...' -- {' '.join(a[:4])} ...", flush=True)
    subprocess.run(cmd, check=False)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bindir")
    ap.add_argument("--frames", type=int, default=120)
    ap.add_argument("--records", type=int, default=100000)
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--python", default="/usr/bin/python3")
    args = ap.parse_args()
    cli = os.path.join(args.bindir, "zeta900-cli")
    tmp = tempfile.mkdtemp(prefix="z9-file-speed-")
    frames = render_frames(args.bindir, tmp, args.frames)
    data = os.path.join(tmp, "list.txt")
    write_data_file(data, args.records)
    ours = subprocess.run([cli, "detect", "circle"] + frames, capture_output=True, text=True).stdout.split("\n")
    print(f"{args.frames} frames in {tmp}; zeta900-cli failed on {ours.count('fail')}", flush=True)
    farm([cli, "detect", "circle"] + frames,
         " ".join([args.python, os.path.join(HERE, "opencv_circle_batch.py")] + frames), args.runs)
    farm([cli, "convert", data, "-o", os.path.join(tmp, "out.txt")],
         f"{args.python} {os.path.join(HERE, 'split_parse.py')} {data}", args.runs)


if __name__ == "__main__":
    main()
