#!/usr/bin/python3
"""Reads a DXF file written by ZETA900 with ezdxf, audits it and prints its entities.

For every file named: a line "FILE <path>", then one line per entity of its model space, in file
order:
    LINE x1 y1 x2 y2 | CIRCLE cx cy r | ARC cx cy r start end | POINT x y
Exit 1 (with the reasons) when ezdxf cannot read the file or its audit finds errors.
Run it with Debian's own python3, which has python3-ezdxf.
"""
import sys

import ezdxf
from ezdxf import recover


def main(path):
    try:
        doc, auditor = recover.readfile(path)
    except (IOError, ezdxf.DXFStructureError) as e:
        print(f"unreadable: {e}")
        return 1
    if auditor.has_errors:
        for err in auditor.errors:
            print(f"audit: {err.message}")
        return 1
    # The strict reader must take it as well.
    ezdxf.readfile(path)
    for e in doc.modelspace():
        t = e.dxftype()
        if t == "LINE":
            s, n = e.dxf.start, e.dxf.end
            print(f"LINE {s.x:.9f} {s.y:.9f} {n.x:.9f} {n.y:.9f}")
        elif t == "CIRCLE":
            c = e.dxf.center
            print(f"CIRCLE {c.x:.9f} {c.y:.9f} {e.dxf.radius:.9f}")
        elif t == "ARC":
            c = e.dxf.center
            print(f"ARC {c.x:.9f} {c.y:.9f} {e.dxf.radius:.9f} {e.dxf.start_angle:.9f} {e.dxf.end_angle:.9f}")
        elif t == "POINT":
            p = e.dxf.location
            print(f"POINT {p.x:.9f} {p.y:.9f}")
        else:
            print(f"unexpected: {t}")
            return 1
    return 0


if __name__ == "__main__":
    status = 0
    for name in sys.argv[1:]:
        print(f"FILE {name}")
        status = max(status, main(name))
    sys.exit(status)
