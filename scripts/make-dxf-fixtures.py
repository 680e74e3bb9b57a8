#!/usr/bin/python3
"""Writes the DXF import fixtures with ezdxf, a DXF writer independent of ours.

One drawing, saved as R12, R2000, R2004, R2007, R2010, R2013 and R2018 (ASCII) and once as binary
DXF, plus truth.json: the records the import must build from it (circle method 101, calibration
1 px/mm) and what it must skip, per file.

    /usr/bin/python3 scripts/make-dxf-fixtures.py [OUTDIR]   (default tests/fixtures/dxf)
"""
import json
import math
import os
import sys

import ezdxf
from ezdxf.math import OCS, Vec3

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
MIRROR = (0, 0, -1)


def drawing(version):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4  # millimetres
    doc.layers.add("40", color=10)
    block = doc.blocks.new(name="HOLEPAIR")
    block.add_circle((0, 0), 0.5)
    block.add_circle((2, 0), 0.5)
    msp = doc.modelspace()
    msp.add_circle((10.0, 20.0), 0.4, dxfattribs={"layer": "40", "color": 10})
    msp.add_circle((12.5, 20.125), 0.6)
    msp.add_circle((-3.25, 7.5, 1.0), 0.4)  # with a Z
    msp.add_arc((5.0, 5.0), 2.0, 350.0, 10.0)
    msp.add_line((0.0, 0.0), (3.0, 4.0))
    msp.add_point((1.5, -2.5))
    msp.add_circle((4.0, 6.0), 0.75, dxfattribs={"extrusion": MIRROR})
    msp.add_arc((8.0, 1.0), 1.5, 30.0, 120.0, dxfattribs={"extrusion": MIRROR})
    msp.add_circle((1.0, 1.0), 0.3, dxfattribs={"extrusion": (0, 1, 0)})  # skipped: not in the drawing plane
    msp.add_blockref("HOLEPAIR", (50.0, 50.0))
    msp.add_text("HOLES", dxfattribs={"height": 2.5})
    if version != "R12":
        msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)])
    doc.layouts.get("Layout1").add_circle((100.0, 100.0), 5.0)  # paper space
    return doc


def world(center, extrusion):
    p = Vec3(OCS(extrusion).to_wcs(center))
    return p.x * 1000.0, p.y * 1000.0


def truth_records():
    recs = []
    names = {}

    def circle(cx, cy, r, extrusion=(0, 0, 1)):
        x, y = world((cx, cy, 0), extrusion)
        d = round(2 * r * 1000.0, 6)
        names.setdefault(round(d * 10), len(names) + 1)
        recs.append({"kind": 101, "x": x, "y": y, "value1": d, "name": "T%d" % names[round(d * 10)],
                     "aid": round(r * 1000.0 * 1000.0)})

    def arc(cx, cy, r, s, e, extrusion=(0, 0, 1)):
        x, y = world((cx, cy, 0), extrusion)
        ps = world((cx + r * math.cos(math.radians(s)), cy + r * math.sin(math.radians(s)), 0), extrusion)
        pe = world((cx + r * math.cos(math.radians(e)), cy + r * math.sin(math.radians(e)), 0), extrusion)
        if extrusion[2] < 0:  # counter-clockwise in the world: from the OCS end to the OCS start
            ps, pe = pe, ps
        span = (e - s) % 360.0
        recs.append({"kind": 103, "x": x, "y": y, "value1": r * 1000.0, "value2": span, "start": ps, "end": pe,
                     "name": ""})

    circle(10.0, 20.0, 0.4)
    circle(12.5, 20.125, 0.6)
    circle(-3.25, 7.5, 0.4)
    arc(5.0, 5.0, 2.0, 350.0, 10.0)
    recs.append({"kind": 111, "x": 1500.0, "y": 2000.0, "value1": 5000.0, "start": [0.0, 0.0], "end": [3000.0, 4000.0],
                 "name": ""})
    recs.append({"kind": 101, "x": 1500.0, "y": -2500.0, "value1": 0.0, "name": ""})
    circle(4.0, 6.0, 0.75, MIRROR)
    arc(8.0, 1.0, 1.5, 30.0, 120.0, MIRROR)
    return recs


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "dxf")
    os.makedirs(out, exist_ok=True)
    files = {}
    for v in VERSIONS:
        name = "drawing_%s.dxf" % v.lower()
        drawing(v).saveas(os.path.join(out, name))
        skipped = {"INSERT": 1, "TEXT": 1, "paper space": 1, "CIRCLE extruded": 1}
        if v != "R12":
            skipped["LWPOLYLINE"] = 1
        files[name] = {"version": v, "skipped": skipped}
    drawing("R2010").saveas(os.path.join(out, "drawing_binary.dxf"), fmt="bin")
    truth = {"circleMethod": 101, "calibration": 1.0, "records": truth_records(), "files": files,
             "binary": "drawing_binary.dxf"}
    with open(os.path.join(out, "truth.json"), "w") as f:
        json.dump(truth, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
