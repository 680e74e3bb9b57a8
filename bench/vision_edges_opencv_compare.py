#!/usr/bin/env python3
"""Sub-pixel straight edges against OpenCV's classic pipelines on the same simulated frames.

Renders frames with zeta900-sim (exact edge coverage, blur 1 px, noise 2 gray levels, both
polarities, turned -10..10 degrees): board edges, stripes 8-150 px wide and rectangles. Measures
them with `zeta900-cli detect line|line-width|rect` (one batch each) and with OpenCV: Canny +
fitLine for edges and stripe widths, Otsu + contours + minAreaRect for rectangles. Prints the RMS
errors against the scene's truth. Needs python3-opencv (Debian package).

usage: bench/vision_edges_opencv_compare.py BUILD_BIN_DIR [COUNT]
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

CAL = 200.0


def mm(px, py):
    return 100 + (px - 351) / CAL, 80 - (py - 239) / CAL


def render(bindir, tmp, name, features, seed):
    scene = {"machine": {"type": 4, "start_mm": [100, 80, 0]},
             "camera": {"px_per_mm": [CAL, CAL], "blur_px": 1.0, "noise": 2.0, "seed": 1},
             "features": features}
    sp = os.path.join(tmp, name + ".json")
    with open(sp, "w") as f:
        json.dump(scene, f)
    bmp = os.path.join(tmp, name + ".bmp")
    subprocess.run([os.path.join(bindir, "zeta900-sim"), "render", "--scene", sp, "--x", "100", "--y", "80",
                    "--seed", str(seed), "-o", bmp], check=True, capture_output=True)
    return bmp


def gray(bmp):
    im = cv2.imread(bmp).astype(np.int32)
    return ((2 * im[:, :, 2] + 4 * im[:, :, 1] + im[:, :, 0]) // 7).astype(np.uint8)


def run(bindir, kind, frames, window):
    return subprocess.run([os.path.join(bindir, "zeta900-cli"), "detect", kind] + frames + ["--window", window],
                          capture_output=True, text=True).stdout.splitlines()


def rms(v):
    return math.sqrt(sum(x * x for x in v) / len(v)) if v else float("nan")


def line_of(px, py, deg):
    a = math.radians(deg)
    return (px, py), (math.cos(a), -math.sin(a))


def offset(line, q):
    (px, py), (dx, dy) = line
    return (q[1] - py) * dx - (q[0] - px) * dy


def cv_fitline(pts):
    vx, vy, x0, y0 = cv2.fitLine(pts.astype(np.float32), cv2.DIST_L2, 0, 0.01, 0.01).flatten()
    return (float(x0), float(y0)), (float(vx), float(vy))


def main():
    bindir = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    rng = random.Random(7)
    tmp = tempfile.mkdtemp(prefix="z9-cv-edges-")

    # Board edges crossing the rows; window 120 x 200 around the centre.
    frames, truth = [], []
    for i in range(count):
        deg = 90 + rng.uniform(-10, 10)
        l = line_of(352 + rng.uniform(-3, 3), 240 + rng.uniform(-3, 3), deg)
        a = (l[0][0] - 600 * l[1][0], l[0][1] - 600 * l[1][1])
        b = (l[0][0] + 600 * l[1][0], l[0][1] + 600 * l[1][1])
        if i % 2:
            a, b = b, a
        (x1, y1), (x2, y2) = mm(*a), mm(*b)
        frames.append(render(bindir, tmp, f"e{i}", [{"type": "edge", "x1": x1, "y1": y1, "x2": x2, "y2": y2}], 100 + i))
        truth.append(l)
    out = run(bindir, "line", frames, "0,60,100")
    ours, cv = [], []
    for k, (bmp, l) in enumerate(zip(frames, truth)):
        for j in range(2):
            x, y = map(float, out[2 * k + j].split())
            ours.append(offset(l, (x, y)))
        g = gray(bmp)[140:340, 292:412]
        e = cv2.Canny(g, 15, 40)
        pts = cv2.findNonZero(e)
        if pts is None:
            continue
        pts = pts.reshape(-1, 2) + np.array([292, 140])
        fl = cv_fitline(pts)
        for y in (140 + 33, 140 + 166):
            (x0, y0), (vx, vy) = fl
            cv.append(offset(l, (x0 + (y - y0) * vx / vy, y)))
    print(f"edge position RMS (px): ours {rms(ours):.4f}  OpenCV Canny+fitLine {rms(cv):.4f}  ({len(frames)} frames)")

    # Stripes 8-150 px wide, turned -10..10 degrees; window 240 x 200.
    frames, truth = [], []
    for i in range(count):
        w = rng.uniform(8, 150)
        deg = rng.uniform(-10, 10)
        l = line_of(352 + rng.uniform(-2, 2), 240 + rng.uniform(-2, 2), deg)
        (x1, y1) = mm(l[0][0] - 600 * l[1][0], l[0][1] - 600 * l[1][1])
        (x2, y2) = mm(l[0][0] + 600 * l[1][0], l[0][1] + 600 * l[1][1])
        f = {"type": "trace", "x1": x1, "y1": y1, "x2": x2, "y2": y2, "w": w / CAL}
        if i % 2:
            f["material"] = "black"
        frames.append(render(bindir, tmp, f"s{i}", [f], 200 + i))
        truth.append((l, w))
    out = run(bindir, "line-width", frames, "0,120,100")
    ours_w, ours_c, cv_w = [], [], []
    for k, (bmp, (l, w)) in enumerate(zip(frames, truth)):
        v = [list(map(float, s.split())) for s in out[5 * k:5 * k + 5]]
        ours_w.append(v[0][0] - w)
        c = ((v[1][0] + v[2][0] + v[3][0] + v[4][0]) / 4, (v[1][1] + v[2][1] + v[3][1] + v[4][1]) / 4)
        ours_c.append(offset(l, c))
        g = gray(bmp)[140:340, 232:472]
        e = cv2.Canny(g, 15, 40)
        pts = cv2.findNonZero(e)
        if pts is None:
            continue
        pts = pts.reshape(-1, 2).astype(np.float64) + np.array([232, 140])
        side = np.array([offset(l, p) for p in pts])
        a, b = pts[side < 0], pts[side > 0]
        if len(a) < 10 or len(b) < 10:
            continue
        la, lb = cv_fitline(a), cv_fitline(b)
        cv_w.append(abs(offset(la, lb[0])) - w)
    print(f"line width RMS (px): ours {rms(ours_w):.4f}  OpenCV Canny+fitLine {rms(cv_w):.4f};  "
          f"line centre offset RMS: ours {rms(ours_c):.4f}  ({len(frames)} frames)")

    # Rectangles 60-150 x 40-100 px, turned -10..10 degrees.
    frames, truth = [], []
    for i in range(count):
        w, h = rng.uniform(60, 150), rng.uniform(40, 100)
        deg = rng.uniform(-10, 10)
        cx, cy = 352 + rng.uniform(-2, 2), 240 + rng.uniform(-2, 2)
        x, y = mm(cx, cy)
        f = {"type": "pad", "x": x, "y": y, "w": w / CAL, "h": h / CAL, "angle": deg}
        if i % 2:
            f["material"] = "black"
        frames.append(render(bindir, tmp, f"r{i}", [f], 300 + i))
        truth.append((w, h, deg))
    out = run(bindir, "rect", frames, "0,100,80")
    ours_s, ours_a, cv_s, cv_a = [], [], [], []
    for bmp, line, (w, h, deg) in zip(frames, out, truth):
        if line != "fail":
            _, _, L, W, ang = map(float, line.split())
            ours_s += [L - w, W - h]
            ours_a.append(math.remainder(ang - deg, 180.0))
        g = gray(bmp)
        inv = cv2.THRESH_BINARY_INV if g[240, 352] < g[10, 10] else cv2.THRESH_BINARY
        _, bw = cv2.threshold(g, 0, 255, inv + cv2.THRESH_OTSU)
        cs, _ = cv2.findContours(bw, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_NONE)
        c = max(cs, key=cv2.contourArea)
        (_, _), (rw, rh), ra = cv2.minAreaRect(c)
        # minAreaRect's sides and angle up to a quarter turn: match them to the truth.
        best = min(((rw, rh, -ra), (rh, rw, -ra + 90)), key=lambda t: abs(t[0] - w) + abs(t[1] - h))
        cv_s += [best[0] - w, best[1] - h]
        cv_a.append(math.remainder(best[2] - deg, 90.0))
    print(f"rectangle sides RMS (px): ours {rms(ours_s):.4f}  OpenCV Otsu+minAreaRect {rms(cv_s):.4f};  "
          f"angle RMS (deg): ours {rms(ours_a):.4f}  OpenCV {rms(cv_a):.4f}  ({len(frames)} frames)")


if __name__ == "__main__":
    main()
