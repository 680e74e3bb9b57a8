#!/usr/bin/env python3
"""The OpenCV peer of `zeta900-cli detect circle` over a batch of frame files: read each file as
gray, Otsu threshold, outer contours, the largest one off the border, minimum enclosing circle.
Prints "cx cy r" per frame ("fail" when no contour qualifies).

usage: bench/opencv_circle_batch.py FRAME...
"""
import sys

import cv2


def main():
    out = []
    for path in sys.argv[1:]:
        g = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
        _, bw = cv2.threshold(g, 0, 255, cv2.THRESH_BINARY + cv2.THRESH_OTSU)
        if bw[240, 352] == 0:
            bw = 255 - bw
        contours, _ = cv2.findContours(bw, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_NONE)
        best, best_area = None, -1.0
        for c in contours:
            x0, y0, w, h = cv2.boundingRect(c)
            if x0 == 0 or y0 == 0 or x0 + w >= g.shape[1] or y0 + h >= g.shape[0]:
                continue
            a = cv2.contourArea(c)
            if a > best_area:
                best, best_area = c, a
        if best is None:
            out.append("fail")
        else:
            (x, y), r = cv2.minEnclosingCircle(best)
            out.append(f"{x:.4f} {y:.4f} {r:.4f}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
