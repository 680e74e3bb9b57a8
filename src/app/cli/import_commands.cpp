// zeta900-cli import / std / compare: drill, DXF and DTR files into data files, CNC standard files,
// and the comparison of measured holes with their standards, without a window.
//   import drill FILE [--unit mm|inch] [--zeros lead|trail|point] [--coord abs|inc] [--format N]
//               [--manual] [--too FILE.too] [--tool-unit mm|um|inch|mil] [--std OUT.STD] -o OUT.ORG
//   import drill-n FILE [same options] -o OUT.ORG
//   import dxf FILE [--circle-method 1|2|101|102] [--cal PX[,PY]] [--drawing-unit mm|inch] -o OUT.ORG
//   import dtr FILE -o OUT.ORG
//   std save FILE.ORG -o FILE.STD [--unit U] [--decimals N]
//   compare MEASURED.ORG --std FILE.STD [--xy-tol UP,LOW] [--tool LABEL=UP,LOW]... [--report dia|xy] [-o REPORT]
// A refused input prints one line "file:line: reason" on stderr, writes nothing and exits 1.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "command_registry.h"
#include "display_options.h"
#include "data/data_file.h"
#include "programs/cnc_standard.h"
#include "programs/cnc_tools.h"
#include "programs/drill_import.h"
#include "programs/dtr_import.h"
#include "programs/dxf_import.h"
#include "programs/import_common.h"
#include "shell/atomic_file.h"
#include "shell/ccd_calibration.h"
#include "shell/home_folder.h"
#include "shell/system_config.h"
#include "shell/units.h"

namespace {

using namespace z9;
using namespace z9::programs;

// Prints the refusal line as given and returns kExitRefused, so callers can refuse in one return
// statement.
int refused(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return app::kExitRefused;
}

// refusalText builds the "file:line: reason" line from the file name and the LineError.
int refusedAt(const std::string& file, const LineError& e) { return refused(refusalText(file, e)); }

// On failure, the reader's message is printed as it is, with no file name added.
bool readInput(const std::string& file, std::string& text) {
    std::string why;
    if (readImportFile(file, text, why)) return true;
    std::fprintf(stderr, "%s\n", why.c_str());
    return false;
}

// A missing calibration file leaves the default CcdCalibration. exists takes an error_code, so a
// failed check counts as absent instead of throwing. The read's result is not looked at.
CcdCalibration homeCalibration(const std::string& home) {
    CcdCalibration cal;
    const auto path = HomeFolder::resolve(home).file(kCcdCalibrationFileName);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) readCcdCalibration(path, cal, nullptr);
    return cal;
}

bool writeOrFail(const std::string& path, const std::string& text) {
    std::string why;
    if (writeFileAtomic(path, text, &why)) return true;
    std::fprintf(stderr, "%s\n", why.c_str());
    return false;
}

// Replace mode fills the list from the file alone. Any line error refuses it with its file and
// line.
bool readList(const std::string& file, MeasureList& list) {
    std::string text;
    if (!readInput(file, text)) return false;
    const DataFileInfo info = readDataFileText(text, list, LoadMode::Replace);
    if (info.error) {
        refusedAt(file, *info.error);
        return false;
    }
    return true;
}

// Empty strings and format -1 mean "not given" and leave the DrillSettings defaults in place.
struct DrillOptions {
    std::string file, out, unit = "inch", zeros, coord, too, toolUnit, std, home;
    int format = -1;
    bool manual = false;
};

int runDrill(const DrillOptions& o, bool numbered) {
    DrillSettings s;
    // 0 is mm and 1 is inch. The default word is "inch", and the option accepts only mm or inch.
    s.unit = o.unit == "mm" ? 0 : 1;
    // Any word other than lead or trail selects Point, but the option's check allows only the
    // three words.
    if (!o.zeros.empty()) s.zeros = o.zeros == "lead" ? DrillZeros::Leading : o.zeros == "trail" ? DrillZeros::Trailing : DrillZeros::Point;
    if (!o.coord.empty()) s.incremental = o.coord == "inc";
    if (o.format >= 0) s.format = o.format;
    s.manual = o.manual;
    std::string text;
    if (!readInput(o.file, text)) return app::kExitRefused;
    MeasureList list;
    DrillInfo info;
    // Drill-n uses the numbered-line reader. Both fill the same list and info.
    const auto e = numbered ? readDrillFileN(text, s, list, info) : readDrillFile(text, s, list, info);
    if (e) return refusedAt(o.file, *e);
    // The tool rows come from the list read so far. The tool file fills them, and they are applied
    // with the tool unit's factor.
    if (!o.too.empty()) {
        std::string tooText;
        if (!readInput(o.too, tooText)) return app::kExitRefused;
        auto rows = toolRowsOf(list);
        if (auto te = readToolFile(tooText, rows)) return refusedAt(o.too, *te);
        // The tool unit defaults to the drill file's unit. parseUnit's result is unused because
        // the option's member check already limited the word.
        Unit tu = s.unit == 0 ? Unit::Millimetre : Unit::Inch;
        if (!o.toolUnit.empty()) parseUnit(o.toolUnit, tu);
        if (auto why = applyToolTable(rows, unitFactorOf(tu), list)) return refused(o.too + ": " + *why);
    }
    const CcdCalibration cal = homeCalibration(o.home);
    // The data file stores the home calibration's magnification.
    const std::string data = dataFileText(list, cal.magnification);
    std::string stdText;
    // The standard file uses the drill file's unit word and 3 decimals.
    if (!o.std.empty()) stdText = stdFileText(list, app::displayOf(std::string(unitWord(s.unit)), 3));
    // The data file is written first, so it stays on disk even if writing the standard file fails.
    if (!writeOrFail(o.out, data)) return app::kExitRefused;
    if (!o.std.empty() && !writeOrFail(o.std, stdText)) return app::kExitRefused;
    // Notes reach stderr only after both writes succeed.
    for (const std::string& note : info.notes) std::fprintf(stderr, "%s:%s\n", o.file.c_str(), note.c_str());
    // Reports the settings as s holds them after the read. Kind is 101 with --manual and 1
    // otherwise.
    std::printf("# settings unit=%s zeros=%s coord=%s format=%d kind=%d holes=%d tools=%d\n",
                std::string(unitWord(s.unit)).c_str(), std::string(zerosWord(s.zeros)).c_str(),
                s.incremental ? "inc" : "abs", s.format, s.manual ? 101 : 1, info.holes, info.tools);
    return app::kExitOk;
}

int runDxf(const std::string& file, const std::string& out, int circleMethod, const std::vector<double>& calArg,
           const std::string& drawingUnit, const std::string& home) {
    DxfOptions o;
    SystemConfig config;
    const auto sys = HomeFolder::resolve(home).file(kConfigFileName);
    std::error_code ec;
    if (std::filesystem::exists(sys, ec)) readSystemConfig(sys, config, nullptr);
    // --circle-method wins when given, meaning above 0. Otherwise the system config's method is
    // used, and the config is read only when the file exists.
    o.circleMethod = circleMethod > 0 ? circleMethod : config.circleMeasureMethod;
    CcdCalibration cal = homeCalibration(home);
    if (!calArg.empty()) {
        // One value serves both axes: "--cal 50" gives px = py = 50.
        const double px = calArg[0], py = calArg.size() > 1 ? calArg[1] : calArg[0];
        // The negated comparisons also reject NaN, and isfinite rejects infinity. So --cal 0 or
        // --cal -3 is a usage error.
        if (!(px > 0) || !(py > 0) || !std::isfinite(px) || !std::isfinite(py)) {
            std::fprintf(stderr, "import dxf: --cal takes PX[,PY], pixels per mm above 0\n");
            return app::kExitUsage;
        }
        cal = CcdCalibration::from(px, py);
    }
    o.calX = cal.calX;
    o.calY = cal.calY;
    o.inchDrawing = drawingUnit == "inch";
    std::string text;
    if (!readInput(file, text)) return app::kExitRefused;
    MeasureList list;
    DxfInfo info;
    if (auto e = readDxf(text, o, list, info)) return refusedAt(file, *e);
    // The magnification written is the geometric mean of the two calibrations, e.g. 40 and 90 give
    // 60.
    if (!writeOrFail(out, dataFileText(list, std::sqrt(o.calX * o.calY)))) return app::kExitRefused;
    // Skipped entities and notes go to stderr only after the data file is written.
    if (info.skipped > 0) std::fprintf(stderr, "%s: skipped %s\n", file.c_str(), skippedText(info).c_str());
    for (const std::string& note : info.notes) std::fprintf(stderr, "%s: %s\n", file.c_str(), note.c_str());
    std::printf("# dxf circle=%d arc=%d line=%d point=%d records=%d skipped=%d\n", info.circles, info.arcs, info.lines,
                info.points, info.records(), info.skipped);
    return app::kExitOk;
}

int runDtr(const std::string& file, const std::string& out, const std::string& home) {
    std::string text;
    if (!readInput(file, text)) return app::kExitRefused;
    MeasureList list;
    DtrInfo info;
    if (auto e = readDtr(text, list, info)) return refusedAt(file, *e);
    // DTR output also takes its magnification from the home calibration.
    if (!writeOrFail(out, dataFileText(list, homeCalibration(home).magnification))) return app::kExitRefused;
    std::printf("# dtr lines=%d records=%d\n", info.lines, info.records);
    return app::kExitOk;
}

int runImport(int argc, char** argv) {
    CLI::App app{"Drill, DXF and DTR files into a data file.", "import"};
    app.require_subcommand(1);
    DrillOptions d;
    // Drill and drill-n fill one shared DrillOptions. Only one of them parses.
    auto addDrill = [&](CLI::App* c) {
        c->add_option("file", d.file, "drill file")->required();
        c->add_option("-o", d.out, "data file to write")->required();
        c->add_option("--unit", d.unit, "the file's unit: inch (default) or mm")->check(CLI::IsMember({"mm", "inch"}));
        c->add_option("--zeros", d.zeros, "lead, trail or point")->check(CLI::IsMember({"lead", "trail", "point"}));
        c->add_option("--coord", d.coord, "abs or inc")->check(CLI::IsMember({"abs", "inc"}));
        c->add_option("--format", d.format, "digit format 0-4")->check(CLI::Range(0, 4));
        c->add_flag("--manual", d.manual, "holes measured by hand (kind 101)");
        c->add_option("--too", d.too, "tool file giving the diameters");
        c->add_option("--tool-unit", d.toolUnit, "unit of the tool file: mm, um, inch, mil (default: the file's)")
            ->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
        c->add_option("--std", d.std, "CNC standard file to write");
        c->add_option("--home", d.home, "home folder");
    };
    auto* drill = app.add_subcommand("drill", "general drill file");
    addDrill(drill);
    auto* drillN = app.add_subcommand("drill-n", "numbered-line drill file");
    addDrill(drillN);
    // Dxf and dtr share file, out and home. Only one subcommand parses, so they never clash.
    std::string file, out, drawingUnit = "mm", home;
    int circleMethod = 0;
    std::vector<double> cal;
    auto* dxf = app.add_subcommand("dxf", "ASCII DXF drawing");
    dxf->add_option("file", file, "DXF file")->required();
    dxf->add_option("-o", out, "data file to write")->required();
    dxf->add_option("--circle-method", circleMethod, "kind of the circles: 1, 2, 101, 102 (default Circle_Measure_Method)")
        ->check(CLI::IsMember({1, 2, 101, 102}));
    // One or two comma-separated values. runDxf checks them again for range.
    dxf->add_option("--cal", cal, "CCD calibration PX[,PY] in pixels per mm (default: the home's)")->delimiter(',')->expected(1, 2);
    dxf->add_option("--drawing-unit", drawingUnit, "mm (default) or inch")->check(CLI::IsMember({"mm", "inch"}));
    dxf->add_option("--home", home, "home folder");
    auto* dtr = app.add_subcommand("dtr", "DTR element list");
    dtr->add_option("file", file, "DTR file")->required();
    dtr->add_option("-o", out, "data file to write")->required();
    dtr->add_option("--home", home, "home folder");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    if (drill->parsed()) return runDrill(d, false);
    if (drillN->parsed()) return runDrill(d, true);
    if (dxf->parsed()) return runDxf(file, out, circleMethod, cal, drawingUnit, home);
    // With one subcommand required, dtr is the only one left here.
    return runDtr(file, out, home);
}

int runStd(int argc, char** argv) {
    CLI::App app{"CNC standard files.", "std"};
    app.require_subcommand(1);
    // Std defaults to mm, while compare defaults to um.
    std::string file, out, unit = "mm";
    int decimals = 3;
    auto* save = app.add_subcommand("save", "the standard file of a data file");
    save->add_option("file", file, "data file")->required();
    save->add_option("-o", out, "standard file to write")->required();
    save->add_option("--unit", unit, "mm (default), um, inch, mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    // The help text says at least 0.1 um is kept whatever the decimals.
    save->add_option("--decimals", decimals, "digits after the point (0-7; at least 0.1 um is kept)")->check(CLI::Range(0, 7));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    MeasureList list;
    if (!readList(file, list)) return app::kExitRefused;
    // The standard text is built with the chosen unit and decimals, then written atomically.
    if (!writeOrFail(out, stdFileText(list, app::displayOf(unit, decimals)))) return app::kExitRefused;
    std::printf("# std records=%d\n", list.count());
    return app::kExitOk;
}

// Example: "10,-10" gives up = 10·factor and low = -10·factor. A missing comma or a side that
// fails parseWholeNumber leaves the call false.
bool parsePair(const std::string& text, double factor, double& up, double& low) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    if (!parseWholeNumber(text.substr(0, comma), up) || !parseWholeNumber(text.substr(comma + 1), low)) return false;
    up *= factor;
    low *= factor;
    return true;
}

// A deviation as the output lines show it: "-0.000" reads as a sign, so a value that rounds to zero is
// shown without one.
std::string shown(const DisplayState& d, double um) {
    // Example: "-0.000" becomes "0.000" because it has no nonzero digit. "-0.001" keeps its sign.
    std::string t = d.toDisplay(um);
    if (!t.empty() && t[0] == '-' && t.find_first_of("123456789") == std::string::npos) t.erase(0, 1);
    return t;
}

int runCompare(int argc, char** argv) {
    CLI::App app{"Measured holes against their CNC standard.", "compare"};
    std::string file, stdFile, xyTol, report = "dia", out, unit = "um";
    std::vector<std::string> tools;
    int decimals = 3;
    app.add_option("file", file, "measured data file")->required();
    app.add_option("--std", stdFile, "CNC standard file")->required();
    app.add_option("--xy-tol", xyTol, "X,Y tolerance UP,LOW (default 10,-10 um)");
    app.add_option("--tool", tools, "diameter tolerance of a tool LABEL=UP,LOW (default from the standard, +-100 um)");
    app.add_option("--report", report, "dia (default) or xy")->check(CLI::IsMember({"dia", "xy"}));
    app.add_option("-o", out, "report file to append to");
    app.add_option("--unit", unit, "um (default), mm, inch, mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("--decimals", decimals, "digits after the point (0-7)")->check(CLI::Range(0, 7));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    const DisplayState d = app::displayOf(unit, decimals);
    CncTolerance tol;
    // Without --xy-tol, the CncTolerance defaults stay in place. Values given are scaled by the
    // display unit's factor.
    if (!xyTol.empty() && !parsePair(xyTol, d.unitFactor, tol.xyUp, tol.xyLow)) {
        std::fprintf(stderr, "compare: --xy-tol takes UP,LOW\n");
        return app::kExitUsage;
    }
    std::map<std::string, std::pair<double, double>> toolTol;
    for (const std::string& t : tools) {
        const std::size_t eq = t.find('=');
        double up = 0, low = 0;
        if (eq == std::string::npos || !parsePair(t.substr(eq + 1), d.unitFactor, up, low)) {
            std::fprintf(stderr, "compare: --tool takes LABEL=UP,LOW\n");
            return app::kExitUsage;
        }
        // A label given twice keeps its last tolerance.
        toolTol[t.substr(0, eq)] = {up, low};
    }
    MeasureList list;
    if (!readList(file, list)) return app::kExitRefused;
    std::string stdText;
    if (!readInput(stdFile, stdText)) return app::kExitRefused;
    CncStandardList standards;
    if (auto e = readStdFile(stdText, standards)) return refusedAt(stdFile, *e);
    // Tool tolerances start from the standard. --tool entries then replace matching labels, and
    // labels the standard lacks are appended.
    tol.toolsFrom(standards);
    for (ToolTolerance& t : tol.tools)
        if (auto it = toolTol.find(t.tool); it != toolTol.end()) std::tie(t.up, t.low) = it->second;
    for (const auto& [label, ul] : toolTol)
        if (std::none_of(tol.tools.begin(), tol.tools.end(), [&](const ToolTolerance& t) { return t.tool == label; }))
            tol.tools.push_back({label, 0.0, ul.first, ul.second});
    Comparison c;
    // A comparison that cannot be built refuses the whole command with the measured file's name.
    if (auto why = c.build(list, standards, tol)) return refused(file + ": " + *why);
    // The report is appended before any row is printed. A failed append refuses and prints nothing
    // to stdout.
    if (!out.empty()) {
        const std::string text = report == "xy" ? xyCoordReport(c, d) : dataComparisonReport(c, d);
        std::string why;
        if (!appendReportFile(out, text, &why)) return refused(why);
    }
    int ng = 0;
    std::string lines;
    // One line per row: a 1-based number, dx, dy and dd in the display unit, then OK or NG.
    for (int i = 0; i < c.count(); ++i) {
        const ComparisonRow r = c.row(i);
        ng += !r.ok();
        lines += std::to_string(i + 1) + " " + shown(d, r.dx) + " " + shown(d, r.dy) + " " + shown(d, r.dd) +
                 (r.ok() ? " OK\n" : " NG\n");
    }
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    // The summary line gives the total, the OK count and the NG count. NG rows do not change the
    // exit code.
    std::printf("summary %d %d %d\n", c.count(), c.count() - ng, ng);
    return app::kExitOk;
}

// Three commands are registered from this unit, each with its own run function.
const app::Registrar importRegistrar{{"import", "drill, numbered drill, DXF and DTR files into a data file", runImport}};
const app::Registrar stdRegistrar{{"std", "CNC standard file of a data file", runStd}};
const app::Registrar compareRegistrar{{"compare", "measured holes against their CNC standard file", runCompare}};

}  // namespace
