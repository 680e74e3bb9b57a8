// zeta900-cli chart: the SPC and hole charts of a data file as the chart tab shows them (PNG,
// 840 x 1188 at 4 dots/mm, white) or as they print (PDF, A4 at 600 dpi inside 5 mm margins).
//   chart xr FILE.ORG --name NAME [--sample N] [--basic F] [--unit U] -o OUT.png|OUT.pdf   (kind 31)
//   chart xr FILE.ORG --std FILE.STD [--xy-tol UP,LOW] [--sample N] ... -o OUT             (kind 3)
//   chart radar|histogram FILE.ORG --std FILE.STD [--rings T0,...,T5] ...                   (kinds 4, 5)
//   chart deviation FILE.ORG --std FILE.STD [--circles] ...                                 (kinds 6, 7)
// Prints what is drawn: the spc lines (prefixed "x." and "y." for the two axes), "bin I COUNT"
// (radar), "xbin B COUNT", "ybin B COUNT", "count_scale C" (histogram), "scale S" in dots per µm and
// "out K" (deviation).
//   holes FILE.ORG --std FILE.STD [--kind 1|2|12] [--xy-tol UP,LOW] [--tool NAME=UP,LOW]... [--pages A-B]
//         [--basic F] -o OUT.pdf    the hole-position reports, printed as the print command prints.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_registry.h"
#include "display_options.h"
#include "list_file.h"
#include "paint/paint_files.h"
#include "programs/cnc_standard.h"
#include "reports/basic_data.h"
#include "reports/hole_charts.h"
#include "reports/hole_reports.h"
#include "reports/measurement_report.h"
#include "reports/spc_chart.h"
#include "reports/spc_sample.h"
#include "shell/atomic_file.h"
#include "shell/home_folder.h"
#include "shell/line_reader.h"
#include "shell/units.h"

namespace {

using namespace z9;
using namespace z9::reports;

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && std::equal(t.rbegin(), t.rend(), s.rbegin(),
                                              [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The standard file of a measured list: read whole, and as long as the list.
bool readStandards(const MeasureList& list, const std::string& stdPath, programs::CncStandardList& standards) {
    std::string text, why;
    if (!readFileLimited(stdPath, text, kMaxTextFileBytes, &why)) {
        std::fprintf(stderr, "%s: %s\n", stdPath.c_str(), why.c_str());
        return false;
    }
    if (const auto error = programs::readStdFile(text, standards)) {
        std::fprintf(stderr, "%s\n", lineErrorText(stdPath, *error).c_str());
        return false;
    }
    if (standards.count() != list.count()) {
        std::fprintf(stderr, "%s\n", programs::kStdMismatchMessage);
        return false;
    }
    return true;
}

// The measured holes beside their standard entries (record i with entry i).
bool holePairs(const MeasureList& list, const std::string& stdPath, std::vector<HolePair>& holes) {
    programs::CncStandardList standards;
    if (!readStandards(list, stdPath, standards)) return false;
    for (int i = 0; i < list.count(); ++i) {
        const auto& s = standards.entries[static_cast<std::size_t>(i)];
        const MeasureRecord& r = list.at(i);
        holes.push_back({r.x[0], r.y[0], r.value1, s.x, s.y, s.diameter});
    }
    return true;
}

// The basic data of report `kind`: `basic`, or the kind's file in the home folder (which may not
// exist yet: an empty header). False, with the message, when it can't be read.
bool readBasic(const std::string& basic, const std::string& home, int kind, BasicData& out) {
    const std::string path = basic.empty() ? HomeFolder::resolve(home).file(reportKind(kind).file).string() : basic;
    const ReadResult read = readBasicDataFile(path, out);
    if (read == ReadResult::Unreadable || (read == ReadResult::Missing && !basic.empty())) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), kCantReadBasicData);
        return false;
    }
    return true;
}

void printPrefixed(const char* prefix, const SpcFigures& f) {
    for (const std::string& l : spcKeyValueLines(f)) std::printf("%s%s\n", prefix, l.c_str());
}

int runChart(int argc, char** argv) {
    CLI::App app{"Draws a chart of a data file to a PNG (the chart tab) or PDF (the print) file.", "chart"};
    std::string type, file, name, stdPath, basic, home, out, unit = "um";
    int sample = 0;
    std::vector<double> xyTol, rings;
    bool circles = false;
    app.add_option("TYPE", type, "chart: xr, radar, histogram or deviation")
        ->required()
        ->check(CLI::IsMember({"xr", "radar", "histogram", "deviation"}));
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--name", name, "characteristic of the SPC chart (kind 31)");
    app.add_option("--std", stdPath, "CNC standard file: the hole-position chart (kind 3)");
    app.add_option("--sample", sample, "subgroup size (0 or none: chosen from the number of values)")->check(CLI::NonNegativeNumber);
    app.add_option("--xy-tol", xyTol, "X,Y tolerance UP,LOW in the display unit (default +10,-10 um)")->delimiter(',')->expected(2);
    app.add_option("--rings", rings, "the six ring thresholds T0,...,T5 in the display unit")->delimiter(',')->expected(6);
    app.add_flag("--circles", circles, "deviation chart 2: circles instead of arrows");
    app.add_option("--basic", basic, "basic data file (default: the kind's file in the home folder)");
    app.add_option("--home", home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    app.add_option("--unit", unit, "display unit: mm, um (default), inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("-o,--output", out, "PNG or PDF file to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    const bool png = endsWith(out, ".png"), pdf = endsWith(out, ".pdf");
    if (!png && !pdf) {
        std::fprintf(stderr, "%s: the output must be a .png or a .pdf file\n", out.c_str());
        return app::kExitUsage;
    }
    if (type == "xr" ? name.empty() == stdPath.empty() : stdPath.empty() || !name.empty()) {
        std::fprintf(stderr, type == "xr" ? "chart xr: give --name NAME (SPC chart) or --std FILE.STD (hole chart)\n"
                                          : "chart %s: give --std FILE.STD\n",
                     type.c_str());
        return app::kExitUsage;
    }
    const DisplayState display = app::displayOf(unit, 3);
    const bool holes = !stdPath.empty();
    const int kind = type == "radar" ? 4 : type == "histogram" ? 5 : type == "deviation" ? (circles ? 7 : 6) : holes ? 3 : 31;

    ChartSetup setup;
    if (!readBasic(basic, home, kind, setup.basic)) return app::kExitRefused;

    MeasureList list;
    if (!app::readListFile(file, list)) return app::kExitRefused;
    if (list.empty()) {
        std::fprintf(stderr, "There is no data in measured area.\n");
        return app::kExitRefused;
    }

    HoleChartInput input;
    input.unitFactor = display.unitFactor;
    input.sample = sample;
    if (holes) {
        input.xyUp = xyTol.empty() ? 10.0 / display.unitFactor : xyTol[0];
        input.xyLow = xyTol.empty() ? -10.0 / display.unitFactor : xyTol[1];
        if (input.xyUp == input.xyLow) {
            std::fprintf(stderr, "Tolerance are wrong.\n");
            return app::kExitRefused;
        }
        if (!rings.empty()) {
            std::copy(rings.begin(), rings.end(), input.rings.begin());
            for (int i = 0; i < 6; ++i) input.rings = normaliseRings(input.rings, i);
        }
        if (!holePairs(list, stdPath, input.holes)) return app::kExitRefused;
    }

    std::unique_ptr<ChartPage> chart;
    DeviationChart* deviation = nullptr;
    if (kind == 31) {
        const std::optional<SpcInput> in = spcInput(list, buildSpcStandardTable(list), name, display.unitFactor);
        if (!in) {
            std::fprintf(stderr, "%s: no record is named \"%s\"\n", file.c_str(), name.c_str());
            return app::kExitRefused;
        }
        const SpcFigures f = computeSpc(in->values, sample, in->limits);
        printPrefixed("", f);
        chart = std::make_unique<XRChart>(setup, name, f);
    } else if (kind == 3) {
        std::vector<double> dx, dy;
        for (const HolePair& h : input.holes) {
            dx.push_back(h.dx() / display.unitFactor);
            dy.push_back(h.dy() / display.unitFactor);
        }
        const SpcLimits limits{input.xyUp, input.xyLow};
        const SpcFigures fx = computeSpc(dx, sample, limits), fy = computeSpc(dy, sample, limits);
        printPrefixed("x.", fx);
        printPrefixed("y.", fy);
        chart = std::make_unique<XRChart>(setup, fx, fy);
    } else if (kind == 4) {
        auto radar = std::make_unique<RadarChart>(setup, input);
        for (int i = 0; i < 7; ++i) std::printf("bin %d %d\n", i, radar->bins()[static_cast<std::size_t>(i)]);
        chart = std::move(radar);
    } else if (kind == 5) {
        auto histogram = std::make_unique<HistogramChart>(setup, input);
        printPrefixed("x.", histogram->xFigures());
        printPrefixed("y.", histogram->yFigures());
        for (int b = 0; b < 14; ++b) std::printf("xbin %d %d\n", b, histogram->xBins()[static_cast<std::size_t>(b)]);
        for (int b = 0; b < 14; ++b) std::printf("ybin %d %d\n", b, histogram->yBins()[static_cast<std::size_t>(b)]);
        std::printf("count_scale %.12g\n", histogram->countScale());
        chart = std::move(histogram);
    } else {
        auto dev = std::make_unique<DeviationChart>(setup, input, kind == 6);
        deviation = dev.get();
        chart = std::move(dev);
    }

    std::string why;
    bool written = false;
    if (png) {
        // The chart tab's page.
        written = writePng(out, kChartTabWidth, kChartTabHeight, [&](Canvas& c) {
            chart->setDotsPerMm(kChartTabDotsPerMm);
            chart->layout(c);
            chart->drawPage(c, 1);
        }, &why);
    } else {
        PdfSetup page;
        page.marginMm = 5.0;
        page.dpi = 600;
        page.title = kJobTitle;
        written = writePdf(out, page, [&](Canvas& c) {
            chart->setDotsPerMm(page.dpi / 25.4);
            chart->layout(c);
            chart->drawPage(c, 1);
        }, &why);
    }
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    if (deviation) std::printf("scale %.12g\nout %d\n", deviation->scale(), deviation->outOfTolerance());
    return app::kExitOk;
}

int runHoles(int argc, char** argv) {
    CLI::App app{"Prints a hole-position report of a measured drill program to a PDF file (A4, 600 dpi).", "holes"};
    std::string file, stdPath, pages, basic, home, out, unit = "um";
    int kind = 2;
    std::vector<double> xyTol;
    std::vector<std::string> toolTols;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--std", stdPath, "CNC standard file")->required();
    app.add_option("--kind", kind, "1 tool summary, 2 hole report (default), 12 inspection list")->check(CLI::IsMember({1, 2, 12}));
    app.add_option("--xy-tol", xyTol, "X,Y tolerance UP,LOW in the display unit (default +10,-10 um)")->delimiter(',')->expected(2);
    app.add_option("--tool", toolTols, "diameter tolerance of one tool, NAME=UP,LOW in the display unit (repeatable)");
    app.add_option("--pages", pages, "page range: A-B, A- or A");
    app.add_option("--basic", basic, "basic data file (default: the kind's file in the home folder)");
    app.add_option("--home", home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    app.add_option("--unit", unit, "display unit: mm, um (default), inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("-o,--output", out, "PDF file to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    PageRange range;
    if (!pages.empty() && !parsePageRange(pages, range)) {
        std::fprintf(stderr, "--pages %s: expected A-B, A- or A with 1 <= A <= B\n", pages.c_str());
        return app::kExitUsage;
    }
    HoleReportSetup setup;
    setup.kind = kind;
    setup.display = app::displayOf(unit, 3);
    const double f = setup.display.unitFactor;

    programs::CncTolerance tol;
    if (!xyTol.empty()) {
        tol.xyUp = xyTol[0] * f;
        tol.xyLow = xyTol[1] * f;
    }
    if (tol.xyUp == tol.xyLow) {
        std::fprintf(stderr, "Tolerance are wrong.\n");
        return app::kExitRefused;
    }
    if (!readBasic(basic, home, kind, setup.basic)) return app::kExitRefused;
    MeasureList list;
    if (!app::readListFile(file, list)) return app::kExitRefused;
    programs::CncStandardList standards;
    if (!list.empty() && !readStandards(list, stdPath, standards)) return app::kExitRefused;
    tol.toolsFrom(standards);
    for (const std::string& t : toolTols) {
        const std::size_t eq = t.find('='), comma = t.find(',', eq == std::string::npos ? 0 : eq);
        double up = 0, low = 0;
        if (eq == std::string::npos || comma == std::string::npos || !parseWholeNumber(t.substr(eq + 1, comma - eq - 1), up) ||
            !parseWholeNumber(t.substr(comma + 1), low)) {
            std::fprintf(stderr, "--tool %s: expected NAME=UP,LOW\n", t.c_str());
            return app::kExitUsage;
        }
        const std::string name = t.substr(0, eq);
        auto row = std::find_if(tol.tools.begin(), tol.tools.end(), [&](const auto& r) { return r.tool == name; });
        if (row == tol.tools.end()) {
            std::fprintf(stderr, "%s: no tool \"%s\" in the standard file\n", stdPath.c_str(), name.c_str());
            return app::kExitRefused;
        }
        row->up = up * f;
        row->low = low * f;
    }
    programs::Comparison comparison;
    if (const auto why = comparison.build(list, standards, tol)) {
        std::fprintf(stderr, "%s\n", why->c_str());
        return app::kExitRefused;
    }

    PdfSetup page;
    page.marginMm = 5.0;
    page.dpi = 600;
    page.title = kJobTitle;
    setup.dotsPerMm = page.dpi / 25.4;
    PdfDocument doc(out, page);
    if (!doc.ok()) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), doc.error().c_str());
        return app::kExitRefused;
    }
    HoleReport report(comparison, list, setup);
    const int count = report.layout(doc.canvas());
    range = clampRange(range, count);
    printPages(report, doc.canvas(), range);
    std::string why;
    if (!doc.finish(&why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    std::printf("pages %d\nprinted %d-%d\nrecords %d\n", count, range.from, range.to, list.count());
    return app::kExitOk;
}

const app::Registrar kHoles{{"holes", "hole-position reports of a drill program: holes FILE.ORG --std FILE.STD -o OUT.pdf", runHoles}};
const app::Registrar kChart{{"chart", "SPC and hole charts of a data file: chart xr|radar|histogram|deviation FILE.ORG ... -o OUT", runChart}};

}  // namespace
