// zeta900-cli edit: the range operations and copy connect of the record editor on a data file.
//   edit FILE -o OUT --op N [--from A] [--to B] [--dx V] [--dy V] [--angle DEG] [--copies N] [--origin N]
//        [--unit mm|um|inch|mil]
//   edit FILE -o OUT --connect --from A --to B --base N --x V --y V [--angle 0|90|180|270]
//        [--mirror none|lr|tb] [--new-origin]
// --dx/--dy carry what the dialog's offset fields carry: offsets, expansion factors, tolerances or the
// two record numbers of a relation (211-220). Dependants of deleted records go without a question.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "command_registry.h"
#include "list_file.h"
#include "data/data_file.h"
#include "data/edit_ops.h"
#include "data/grid_model.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "shell/units.h"

namespace {

using namespace z9;

int runEdit(int argc, char** argv) {
    CLI::App app{"Applies a range operation or copy connect to a data file and writes the result.", "edit"};
    std::string file, out, home, unit = "um", mirror = "none";
    int op = 0;
    bool connect = false, newOrigin = false;
    std::string from, to, dx, dy, angle, copies, origin, base, x, y;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("-o,--output", out, "data file to write")->required();
    app.add_option("--op", op, "range operation: 1, 2, 4-11, 211-220");
    app.add_flag("--connect", connect, "copy connect instead of a range operation");
    app.add_option("--from", from, "first record number (1-based)");
    app.add_option("--to", to, "last record number");
    app.add_option("--dx", dx, "the dialog's first offset field");
    app.add_option("--dy", dy, "the dialog's second offset field");
    app.add_option("--angle", angle, "rotation in degrees");
    app.add_option("--copies", copies, "number of copies (operation 1)");
    app.add_option("--origin", origin, "origin record number (operations 1 and 10)");
    app.add_option("--base", base, "base record (copy connect)");
    app.add_option("--x", x, "target base point X (copy connect)");
    app.add_option("--y", y, "target base point Y (copy connect)");
    app.add_option("--mirror", mirror, "none, lr or tb (copy connect)")->check(CLI::IsMember({"none", "lr", "tb"}));
    app.add_flag("--new-origin", newOrigin, "the first copied record becomes the copies' origin (copy connect)");
    app.add_option("--unit", unit, "unit of offsets and positions: mm, um (default), inch or mil")
        ->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("--home", home, "home folder (accepted; not used)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    const bool opAllowed = op == 1 || op == 2 || (op >= 4 && op <= 11) || (op >= 211 && op <= 220);
    if (connect == opAllowed || (!connect && op == 0)) {
        std::fprintf(stderr, "edit: give either --op N (1, 2, 4-11, 211-220) or --connect\n");
        return app::kExitUsage;
    }
    MeasureList list;
    DataFileInfo info;
    if (!app::readListFile(file, list, &info)) return app::kExitRefused;
    std::string why;
    DisplayState d;
    Unit u = Unit::Micrometre;
    parseUnit(unit, u);
    d.setUnit(u);
    ScriptedHost host;  // answers Yes: dependants are deleted without a question
    bool ok = false;
    if (connect) {
        CopyConnectRequest q;
        q.from = from.empty() ? "1" : from;
        q.to = to.empty() ? std::to_string(list.count()) : to;
        q.base = base.empty() ? "1" : base;
        q.x = x.empty() ? "0" : x;
        q.y = y.empty() ? "0" : y;
        if (!angle.empty()) {
            try {
                q.rotation = std::stoi(angle);
            } catch (...) {
                q.rotation = -1;
            }
        }
        q.mirror = mirror == "lr" ? ConnectMirror::LeftRight : mirror == "tb" ? ConnectMirror::TopDown : ConnectMirror::None;
        q.newOrigin = newOrigin;
        ok = applyCopyConnect(list, q, d, host).ok;
    } else {
        const RangeDialogSetup preset = rangeDialogSetup(op, list, d);
        RangeRequest q;
        q.op = op;
        q.from = from.empty() ? preset.from : from;
        q.to = to.empty() ? preset.to : to;
        q.offsetX = dx.empty() ? preset.offsetX : dx;
        q.offsetY = dy.empty() ? preset.offsetY : dy;
        q.rotation = angle.empty() ? preset.rotation : angle;
        q.copies = copies.empty() ? preset.copies : copies;
        q.origin = origin.empty() ? preset.origin : origin;
        ok = applyRangeOperation(list, q, d, host).ok;
    }
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), host.messages.empty() ? "refused" : host.messages.back().c_str());
        return app::kExitRefused;
    }
    // Origin-dependent kinds follow their origin, as after the grid refresh of the dialog.
    GridModel grid(list, d);
    grid.refreshGrid();
    if (!writeFileAtomic(out, dataFileText(list, info.calibration), &why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    return app::kExitOk;
}

const app::Registrar reg{{"edit", "edit records of a data file (edit FILE -o OUT --op N ... | --connect ...)", runEdit}};

}  // namespace
