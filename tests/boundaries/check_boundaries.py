#!/usr/bin/env python3
"""Module boundaries of src/, checked against cmake/module_deps.txt (the table the build links by).

For every folder under src/ with sources:
  - it has a line in the table, and every line names a folder that exists;
  - each #include "<module>/..." names a module its line lists (own module excepted), and each
    module its line lists is included by at least one of its files: the link dependencies equal
    the includes;
  - Qt headers (#include <QFoo>, <QtGui/QFoo>) come from a Qt library its line lists, or one built
    on it (Qt6::Widgets brings Gui and Core);
  - the layers hold: draw and shell depend on nothing above them, no core module lists station,
    ui or Qt widgets, and the module graph has no cycle.

usage: check_boundaries.py TABLE SRC_DIR [QT_INCLUDE_DIR]   exit 0 clean, 1 with one line per fault
       check_boundaries.py --self-test                       the checker finds planted faults
"""
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
BOTTOM = {"draw", "shell"}
TOP = {"ui", "app"}  # and every folder below app/
STATION = "station"
WIDGET_LIBS = {"Qt6::Widgets", "Qt6::PrintSupport"}
# Qt libraries and the Qt libraries each is built on.
QT_BASES = {
    "Core": set(),
    "Gui": {"Core"},
    "Widgets": {"Gui", "Core"},
    "PrintSupport": {"Widgets", "Gui", "Core"},
    "Test": {"Core"},
}

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z0-9_/]*)>")


def read_table(path):
    """{folder: [items]} and a list of faults in the table itself."""
    table, faults = {}, []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"([a-z0-9_/]+):(.*)", line)
            if not m:
                faults.append(f"{path}:{number}: not a '<folder>: <modules>' line")
                continue
            folder, items = m.group(1), m.group(2).split()
            if folder in table:
                faults.append(f"{path}:{number}: second line for {folder}")
            table[folder] = items
    return table, faults


def source_folders(src):
    """{folder relative to src: [source files directly in it]}."""
    folders = {}
    for root, _, files in os.walk(src):
        rel = os.path.relpath(root, src).replace(os.sep, "/")
        sources = sorted(os.path.join(root, f) for f in files if f.endswith(SOURCE_SUFFIXES))
        if rel != "." and sources:
            folders[rel] = sources
    return folders


def qt_library_of(header, qt_root):
    """'Gui' for QImage or QtGui/QImage; None when it is not a Qt header."""
    first = header.split("/", 1)[0]
    if first.startswith("Qt") and first[2:] in QT_BASES:
        return first[2:]
    if qt_root:
        for lib in QT_BASES:
            if os.path.isfile(os.path.join(qt_root, "Qt" + lib, header)):
                return lib
        return None
    return "Core" if re.fullmatch(r"Q[A-Z]\w*", header) else None


def is_top(folder):
    return folder in TOP or folder.startswith("app/")


def find_cycle(graph):
    """One cycle of the module graph as a list of names, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in graph.get(node, ()):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def check(table_path, src, qt_root=None):
    table, faults = read_table(table_path)
    folders = source_folders(src)
    modules = {f for f in table if "/" not in f}
    table_name = os.path.basename(table_path)

    for folder in sorted(set(folders) - set(table)):
        faults.append(f"src/{folder} has sources but no line in {table_name}")
    for folder in sorted(set(table) - set(folders) - modules):
        faults.append(f"{table_name}: {folder} is not a folder with sources")
    for folder in sorted(set(table) & modules):
        if not os.path.isdir(os.path.join(src, folder)):
            faults.append(f"{table_name}: {folder} is not a folder under src")

    for folder, files in sorted(folders.items()):
        if folder not in table:
            continue
        listed = set(table[folder])
        own = folder.split("/", 1)[0]
        qt_allowed = set()
        for item in listed:
            if item.startswith("Qt6::"):
                lib = item[len("Qt6::"):]
                qt_allowed |= {lib} | QT_BASES.get(lib, {"Core"})
        used = set()
        for path in files:
            rel = os.path.relpath(path, os.path.dirname(src)).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = QUOTED.match(line)
                    if m and "/" in m.group(1):
                        target = m.group(1).split("/", 1)[0]
                        if target in modules and target != own:
                            used.add(target)
                            if target not in listed:
                                faults.append(f"{rel}:{number}: includes {m.group(1)} but the line of "
                                              f"{folder} in {table_name} does not list {target}")
                    m = ANGLED.match(line)
                    if m:
                        lib = qt_library_of(m.group(1), qt_root)
                        if lib and lib not in qt_allowed:
                            faults.append(f"{rel}:{number}: includes <{m.group(1)}> from Qt{lib} but the "
                                          f"line of {folder} in {table_name} does not list Qt6::{lib}")
        for target in sorted((listed & modules) - used - {own}):
            faults.append(f"{table_name}: {folder} lists {target} but includes nothing from it")

    graph = {f: [d for d in table[f] if d in modules] for f in table if f in modules}
    for folder, deps in sorted(table.items()):
        mods = [d for d in deps if d in modules]
        if folder in BOTTOM:
            for d in mods:
                if d not in BOTTOM:
                    faults.append(f"{table_name}: {folder} is at the bottom but lists {d}")
        if not is_top(folder):
            for d in mods:
                if is_top(d):
                    faults.append(f"{table_name}: {folder} lists {d}, which is above every core module")
            for lib in sorted(set(deps) & WIDGET_LIBS):
                faults.append(f"{table_name}: {folder} lists {lib}: widgets belong in ui and app")
            if folder != STATION and STATION in mods:
                faults.append(f"{table_name}: core module {folder} lists {STATION}")
    cycle = find_cycle(graph)
    if cycle:
        faults.append(f"{table_name}: modules depend on each other in a circle: {' -> '.join(cycle)}")
    return faults


def self_test():
    """Plants one fault at a time in a small tree and expects the checker to name it."""
    clean_table = """# test table
draw:
shell:
geometry: draw
paint: draw Qt6::Gui
measure: geometry shell
station: measure
ui: station paint Qt6::Widgets
app/cli: station
"""
    clean_files = {
        "draw/canvas.h": "#pragma once\n",
        "shell/units.h": "#pragma once\n",
        "geometry/fit.cpp": '#include "geometry/fit.h"\n#include "draw/canvas.h"\n',
        "geometry/fit.h": "#pragma once\n",
        "paint/canvas.cpp": '#include "draw/canvas.h"\n#include <QImage>\n#include <QtCore/QString>\n',
        "measure/scan.cpp": '#include "geometry/fit.h"\n#include "shell/units.h"\n#include <vector>\n',
        "station/station.cpp": '#include "measure/scan.h"\n',
        "ui/window.cpp": '#include "station/station.h"\n#include "paint/canvas.h"\n#include <QWidget>\n#include <QImage>\n',
        "app/cli/main.cpp": '#include "station/station.h"\n#include "command_registry.h"\n',
    }
    qt_headers = {"QtCore/QString", "QtGui/QImage", "QtWidgets/QWidget"}
    cases = [
        ("clean tree", {}, {}, None),
        ("include of an unlisted module", {}, {"measure/scan.cpp": '#include "geometry/fit.h"\n#include "shell/units.h"\n#include "station/station.h"\n'},
         "src/measure/scan.cpp:3: includes station/station.h but the line of measure"),
        ("listed module never included", {"measure": "geometry shell draw"}, {},
         "measure lists draw but includes nothing from it"),
        ("core module on station", {"geometry": "draw station"}, {"geometry/fit.cpp": '#include "draw/canvas.h"\n#include "station/x.h"\n'},
         "core module geometry lists station"),
        ("bottom module on a core one", {"shell": "geometry"}, {"shell/units.h": '#include "geometry/fit.h"\n'},
         "shell is at the bottom but lists geometry"),
        ("core module on ui", {"measure": "geometry shell ui"}, {"measure/scan.cpp": '#include "geometry/fit.h"\n#include "shell/units.h"\n#include "ui/w.h"\n'},
         "measure lists ui, which is above every core module"),
        ("circle", {"geometry": "draw measure"}, {"geometry/fit.cpp": '#include "draw/canvas.h"\n#include "measure/scan.h"\n'},
         "in a circle: geometry -> measure -> geometry"),
        ("widget header in a Gui module", {}, {"paint/canvas.cpp": '#include "draw/canvas.h"\n#include <QWidget>\n'},
         "src/paint/canvas.cpp:2: includes <QWidget> from QtWidgets"),
        ("widgets listed in core", {"paint": "draw Qt6::Widgets"}, {}, "paint lists Qt6::Widgets"),
        ("Qt in a module without Qt", {}, {"measure/scan.cpp": '#include "geometry/fit.h"\n#include "shell/units.h"\n#include <QtCore/QString>\n'},
         "includes <QtCore/QString> from QtCore"),
        ("folder without a line", {}, {"laser/gauge.cpp": "\n"}, "src/laser has sources but no line"),
        ("line without a folder", {"reports": ""}, {}, "reports is not a folder under src"),
    ]
    failures = []
    for name, lines, files, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            table = dict(re.findall(r"^([a-z/]+):(.*)$", clean_table, re.M))
            table.update(lines)
            table_path = os.path.join(tmp, "module_deps.txt")
            with open(table_path, "w") as f:
                f.write("".join(f"{k}: {v.strip()}\n" for k, v in table.items()))
            src = os.path.join(tmp, "src")
            for rel, text in {**clean_files, **files}.items():
                os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
                with open(os.path.join(src, rel), "w") as f:
                    f.write(text)
            qt_root = os.path.join(tmp, "qt")
            for header in qt_headers:
                os.makedirs(os.path.dirname(os.path.join(qt_root, header)), exist_ok=True)
                open(os.path.join(qt_root, header), "w").close()
            faults = check(table_path, src, qt_root)
            if expected is None and faults:
                failures.append(f"{name}: unexpected {faults}")
            elif expected is not None and not any(expected in f for f in faults):
                failures.append(f"{name}: expected '{expected}', got {faults}")
    for f in failures:
        print(f)
    print(f"{len(cases) - len(failures)} of {len(cases)} cases found")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    qt_root = argv[3] if len(argv) == 4 and os.path.isdir(argv[3]) else None
    faults = check(argv[1], argv[2], qt_root)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
