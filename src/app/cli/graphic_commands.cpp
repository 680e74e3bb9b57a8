// zeta900-cli dxf / graphic: the graphic view of a data file and its DXF export without a window.
//   dxf FILE.ORG [--from-graphic] -o OUT.dxf [--unit U] [--shift X,Y] [--delete A-B]... [--add A-B]...
//   graphic FILE.ORG -o OUT.png|OUT.pdf [--unit U] [--shift X,Y] [--delete A-B]... [--add A-B]...
//           [--revert] [--select N] [--pick PX,PY] [--show-point 0|1] [--show-num 0|1] [--view]
// The element list is built as the tab builds it, then the --delete ranges (element numbers), the
// --add ranges (record numbers) and the --shift (the origin command) are applied in that order.
// `dxf` prints "entities N LINE a CIRCLE b ARC c POINT d skipped k"; `graphic` prints the element
// list's lines and writes the view (PNG, 680 x 590) or the printed page (PDF, A4 landscape).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_registry.h"
#include "list_file.h"
#include "data/data_file.h"
#include "graphic/dxf_writer.h"
#include "graphic/element_list.h"
#include "graphic/graphic_drawing.h"
#include "paint/paint_files.h"
#include "shell/atomic_file.h"
#include "shell/texts.h"
#include "shell/units.h"

namespace {

using namespace z9;
using namespace z9::graphic;

// The title printed on each PDF page that graphic writes.
constexpr const char* kPrintTitle = "VORTANE DORI ZA., LTD. ZETA900 SYSTEM";

// Options that dxf and graphic share. --shift and the ranges are still text or raw numbers here.
struct Steps {
    std::string file, out, unit = "um", home;
    std::vector<double> shift;
    std::vector<std::string> deletes, adds;
};

void addSteps(CLI::App& app, Steps& s) {
    app.add_option("FILE", s.file, "data file (any revision)")->required();
    app.add_option("-o,--output", s.out, "file to write")->required();
    app.add_option("--unit", s.unit, "unit of the numbers: mm, um (default), inch or mil");
    // Exactly two values, in --unit. applySteps multiplies them by the unit factor.
    app.add_option("--shift", s.shift, "moves the drawing origin to X,Y (in --unit)")->delimiter(',')->expected(2);
    app.add_option("--delete", s.deletes, "removes elements A-B of the view (1-based; repeatable)");
    app.add_option("--add", s.adds, "appends the elements of records A-B (1-based; repeatable)");
    app.add_option("--home", s.home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
}

// "A-B" or "A"; false for anything else, for A < 1 or for A > B.
bool parseRange(const std::string& text, int& a, int& b) {
    const auto dash = text.find('-');
    const std::string first = text.substr(0, dash);
    const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
    return parseWholeInt(first, a) && parseWholeInt(last, b) && a >= 1 && a <= b;
}

struct Ranges {
    std::vector<std::pair<int, int>> deletes, adds;
};

// Every range is checked before the data file is read, so a bad one is a usage error. Checking
// stops at the first bad range. Deletions and additions each keep their command-line order.
bool parseRanges(const Steps& s, Ranges& r, const char* command) {
    for (const auto* list : {&s.deletes, &s.adds}) {
        for (const auto& text : *list) {
            int a = 0, b = 0;
            if (!parseRange(text, a, b)) {
                std::fprintf(stderr, "%s: bad range \"%s\" (A-B with 1 <= A <= B)\n", command, text.c_str());
                return false;
            }
            (list == &s.deletes ? r.deletes : r.adds).emplace_back(a, b);
        }
    }
    return true;
}

// Builds the view as the tab does, then the deletions, additions and the origin shift.
void applySteps(const MeasureList& list, const Ranges& r, const std::vector<double>& shift, double unitFactor,
                ElementList& view) {
    view.rebuild(list);
    // clampRange gets view.count() again for each deletion, so a later range is clamped against
    // the view as earlier removals left it. A range that yields nothing is skipped.
    for (const auto& [a, b] : r.deletes)
        if (const auto range = clampRange(a, b, view.count())) view.removeElements(range->first, range->last);
    // Additions are record numbers, so they are clamped against the list's record count, not the
    // view's.
    for (const auto& [a, b] : r.adds)
        if (const auto range = clampRange(a, b, list.count())) view.addRecords(list, range->first, range->last);
    // The shift comes last, after deletions and additions, converted from --unit by unitFactor.
    if (shift.size() == 2) view.setOrigin(shift[0] * unitFactor, shift[1] * unitFactor);
}

// to_chars without a precision writes the shortest text that reads back to the same double, for
// example 0.1 gives "0.1". 64 bytes hold any double.
std::string shortest(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Takes s by value and lowercases the copy, so "OUT.PNG" matches ".png".
bool lowerEndsWith(std::string s, const std::string& tail) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int runDxf(int argc, char** argv) {
    CLI::App app{"Writes the records of a data file, or its graphic view's elements, as a DXF drawing.", "dxf"};
    Steps s;
    bool fromGraphic = false;
    addSteps(app, s);
    app.add_flag("--from-graphic", fromGraphic, "write the graphic view's elements (with its origin shift)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    Unit unit{};
    // --unit has no member check in addSteps, so an unknown word is caught here as a usage error.
    if (!parseUnit(s.unit, unit)) {
        std::fprintf(stderr, "dxf: unknown unit \"%s\" (mm, um, inch, mil)\n", s.unit.c_str());
        return app::kExitUsage;
    }
    Ranges ranges;
    if (!parseRanges(s, ranges, "dxf")) return app::kExitUsage;
    const double f = unitFactorOf(unit);
    MeasureList list;
    if (!app::readListFile(s.file, list)) return app::kExitRefused;

    DxfCounts counts;
    std::string dxf;
    if (fromGraphic) {
        ElementList view;
        // An empty list skips the steps and leaves the view empty, which the next test refuses.
        if (!list.empty()) applySteps(list, ranges, s.shift, f, view);
        if (view.empty()) {
            std::fprintf(stderr, "%s\n", text(6028).c_str());
            return app::kExitRefused;
        }
        dxf = dxfOfElements(view.elements(), f, &counts);
        // Elements left out while building the view are added to the DXF writer's own count, so
        // the printed "skipped k" covers both.
        counts.skipped += view.skipped();
    } else {
        if (list.empty()) {
            std::fprintf(stderr, "%s\n", text(6011).c_str());
            return app::kExitRefused;
        }
        dxf = dxfOfRecords(list.records(), f, &counts);
    }
    std::string why;
    if (!writeDxfFile(s.out, dxf, &why)) {
        std::fprintf(stderr, "%s: %s (%s)\n", s.out.c_str(), fromGraphic ? "Can't open DXF file." : "Can't open this file.",
                     why.c_str());
        return app::kExitRefused;
    }
    std::printf("%s\n", countsText(counts).c_str());
    return app::kExitOk;
}

int runGraphic(int argc, char** argv) {
    CLI::App app{"Draws the graphic view of a data file (PNG) or its printed page (PDF) and lists its elements.",
                 "graphic"};
    Steps s;
    bool revert = false, view = false;
    int select = 0, showPoint = 0, showNum = 0;
    std::vector<double> pick;
    addSteps(app, s);
    app.add_flag("--revert", revert, "moves the drawing back to its own origin after the steps");
    app.add_option("--select", select, "element drawn red (1-based)");
    app.add_option("--pick", pick, "view pixel PX,PY clicked: selects the element there")->delimiter(',')->expected(2);
    app.add_option("--show-point", showPoint, "crosses at the element points (0 or 1)")->check(CLI::Range(0, 1));
    app.add_option("--show-num", showNum, "element numbers (0 or 1)")->check(CLI::Range(0, 1));
    app.add_flag("--view", view, "first lines: the view transform and the list's unit cell");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    Unit unit{};
    if (!parseUnit(s.unit, unit)) {
        std::fprintf(stderr, "graphic: unknown unit \"%s\" (mm, um, inch, mil)\n", s.unit.c_str());
        return app::kExitUsage;
    }
    // The extension chooses the output. Anything but .pdf or .png is refused before the data file
    // is read.
    const bool pdf = lowerEndsWith(s.out, ".pdf");
    if (!pdf && !lowerEndsWith(s.out, ".png")) {
        std::fprintf(stderr, "graphic: %s: the output is a .png picture or a .pdf page\n", s.out.c_str());
        return app::kExitUsage;
    }
    Ranges ranges;
    if (!parseRanges(s, ranges, "graphic")) return app::kExitUsage;
    const double f = unitFactorOf(unit);
    MeasureList list;
    if (!app::readListFile(s.file, list)) return app::kExitRefused;
    // Graphic refuses an empty list before the steps run. An empty view after the steps is still
    // drawn.
    if (list.empty()) {
        std::fprintf(stderr, "%s\n", text(6028).c_str());
        return app::kExitRefused;
    }
    ElementList elements;
    applySteps(list, ranges, s.shift, f, elements);
    // The revert comes after the steps, so it can undo a --shift.
    if (revert) elements.revert();
    elements.showPoint = showPoint != 0;
    elements.showNum = showNum != 0;
    // 0 means no selection. A 1-based number is checked against the view after the steps and then
    // made 0-based.
    if (select != 0) {
        if (select < 1 || select > elements.count()) {
            std::fprintf(stderr, "graphic: --select %d: the view holds %d elements\n", select, elements.count());
            return app::kExitRefused;
        }
        elements.select(select - 1);
    }
    int picked = -1;
    // The pick runs after --select, so a hit replaces that selection. A miss (-1) keeps it.
    if (pick.size() == 2) {
        picked = elements.pick(pick[0], pick[1]);
        if (picked >= 0) elements.select(picked);
    }

    std::string why;
    bool written;
    if (pdf) {
        PdfSetup page;
        // A4 landscape, 297 x 210 mm, with 10 mm margins.
        page.pageWidthMm = 297.0;
        page.pageHeightMm = 210.0;
        page.marginMm = 10.0;
        page.title = kPrintTitle;
        // The PDF draws into a frame fitted to the page canvas. The PNG draws at kViewWidth x
        // kViewHeight.
        written = writePdf(s.out, page, [&](Canvas& c) { drawElements(c, elements, pageFrame(c.width(), c.height())); }, &why);
    } else {
        written = writePng(s.out, kViewWidth, kViewHeight, [&](Canvas& c) { drawElements(c, elements); }, &why);
    }
    if (!written) {
        std::fprintf(stderr, "%s: Can't open this file. (%s)\n", s.out.c_str(), why.c_str());
        return app::kExitRefused;
    }

    // The listing is built only after the picture is written, so a failed write prints no element
    // lines.
    std::string out;
    if (view) {
        const ViewTransform& v = elements.view();
        out += "view " + shortest(v.x0) + " " + shortest(v.y0) + " " + shortest(v.scale) + "\n";
        out += ElementList::headerText(f) + "\n";
    }
    for (int i = 0; i < elements.count(); ++i) out += elements.rowText(i, f) + "\n";
    if (pick.size() == 2) {
        // Both numbers are 1-based, and 0 means none. Example: picked 2 and record 5 give "pick 3
        // 6". A miss gives "pick 0 0".
        const int record = picked >= 0 ? elements.recordPosition(list, picked) : -1;
        out += "pick " + std::to_string(picked + 1) + " " + std::to_string(picked >= 0 && record >= 0 ? record + 1 : 0) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return app::kExitOk;
}

// Two commands are registered from this unit, each with its own run function.
const app::Registrar dxfRegistrar{{"dxf", "a data file's records or graphic view as a DXF drawing", runDxf}};
const app::Registrar graphicRegistrar{{"graphic", "a data file's graphic view as a picture or printed page", runGraphic}};

}  // namespace
