#!/usr/bin/env python3
"""Automatic circle against OpenCV's classic pipeline on the same simulated frames.

Renders frames with zeta900-sim (exact edge coverage, blur 1 px, noise 2 gray levels, holes of
radius 15-200 px within 20 px of the image centre, dark and bright), then measures every frame
with `zeta900-cli detect circle` (one batch) and with OpenCV: Otsu threshold, the largest
contour not touching the border, minimum enclosing circle. Prints the RMS errors against the
renderer's truth. Needs python3-opencv (Debian package).

usage: bench/vision_opencv_compare.py BUILD_BIN_DIR [COUNT]
"""
import json
import math
import os
import random
import subprocess
import sys
import tempfile

import cv2
import numpy as np


def main():
    bindir = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    rng = random.Random(42)
    tmp = tempfile.mkdtemp(prefix="z9-cv-compare-")
    frames, truth = [], []
    for i in range(count):
        r = rng.uniform(15.0, 200.0)
        while True:
            dx, dy = rng.uniform(-20, 20), rng.uniform(-20, 20)
            if dx * dx + dy * dy <= 400:
                break
        cx, cy = 352 + dx, 240 + dy
        scene = {"machine": {"type": 4, "start_mm": [100, 80, 0]},
                 "camera": {"px_per_mm": [200, 200], "blur_px": 1.0, "noise": 2.0, "seed": 1},
                 "features": [{"type": "hole", "x": 100 + (cx - 351) / 200, "y": 80 - (cy - 239) / 200, "d": 2 * r / 200}]}
        sp = os.path.join(tmp, f"s{i}.json")
        with open(sp, "w") as f:
            json.dump(scene, f)
        bmp = os.path.join(tmp, f"f{i}.bmp")
        lights = ["--top", "0", "--bottom", "255"] if i % 2 else []
        out = subprocess.run([os.path.join(bindir, "zeta900-sim"), "render", "--scene", sp, "--x", "100", "--y", "80",
                              "--seed", str(100 + i), "--truth", "-o", bmp] + lights,
                             check=True, capture_output=True, text=True).stdout
        t = [l.split() for l in out.splitlines() if l.startswith("hole")][0]
        truth.append((float(t[2]), float(t[3]), float(t[4])))
        frames.append(bmp)
    res = subprocess.run([os.path.join(bindir, "zeta900-cli"), "detect", "circle"] + frames,
                         capture_output=True, text=True).stdout.splitlines()
    ours, cv = [], []
    for bmp, line, tr in zip(frames, res, truth):
        if line != "fail":
            x, y, r = map(float, line.split())
            ours.append((math.hypot(x - tr[0], y - tr[1]), r - tr[2]))
        im = cv2.imread(bmp).astype(np.int32)
        g = ((2 * im[:, :, 2] + 4 * im[:, :, 1] + im[:, :, 0]) // 7).astype(np.uint8)
        _, bw = cv2.threshold(g, 0, 255, cv2.THRESH_BINARY + cv2.THRESH_OTSU)
        if bw[240, 352] == 0:
            bw = 255 - bw
        contours, _ = cv2.findContours(bw, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_NONE)
        best = None
        for c in contours:
            x0, y0, w, h = cv2.boundingRect(c)
            if x0 == 0 or y0 == 0 or x0 + w >= g.shape[1] or y0 + h >= g.shape[0]:
                continue
            if best is None or cv2.contourArea(c) > cv2.contourArea(best):
                best = c
        if best is not None:
            (x, y), r = cv2.minEnclosingCircle(best)
            cv.append((math.hypot(x - tr[0], y - tr[1]), r - tr[2]))

    def rms(v, k):
        return math.sqrt(sum(e[k] ** 2 for e in v) / max(1, len(v)))

    print(f"{count} frames; ours: centre RMS {rms(ours, 0):.4f} px, radius RMS {rms(ours, 1):.4f} px, "
          f"{count - len(ours)} failed; OpenCV (Otsu, largest contour, minEnclosingCircle): centre RMS "
          f"{rms(cv, 0):.4f} px, radius RMS {rms(cv, 1):.4f} px, {count - len(cv)} failed")


if __name__ == "__main__":
    main()
