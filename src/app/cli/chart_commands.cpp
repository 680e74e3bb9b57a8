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
#include "chart_sources.h"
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

void printPrefixed(const char* prefix, const SpcFigures& f) {
    for (const std::string& l : spcKeyValueLines(f)) std::printf("%s%s\n", prefix, l.c_str());
}

// What a chart shows besides its picture, as the command prints it.
void printDrawn(int kind, const PagedDocument& doc) {
    if (const auto* xr = dynamic_cast<const XRChart*>(&doc)) {
        printPrefixed(kind == 3 ? "x." : "", xr->firstFigures());
        if (kind == 3) printPrefixed("y.", xr->secondFigures());
    } else if (const auto* radar = dynamic_cast<const RadarChart*>(&doc)) {
        for (int i = 0; i < 7; ++i) std::printf("bin %d %d\n", i, radar->bins()[static_cast<std::size_t>(i)]);
    } else if (const auto* histogram = dynamic_cast<const HistogramChart*>(&doc)) {
        printPrefixed("x.", histogram->xFigures());
        printPrefixed("y.", histogram->yFigures());
        for (int b = 0; b < 14; ++b) std::printf("xbin %d %d\n", b, histogram->xBins()[static_cast<std::size_t>(b)]);
        for (int b = 0; b < 14; ++b) std::printf("ybin %d %d\n", b, histogram->yBins()[static_cast<std::size_t>(b)]);
        std::printf("count_scale %.12g\n", histogram->countScale());
    }
}

int runChart(int argc, char** argv) {
    CLI::App app{"Draws a chart of a data file to a PNG (the chart tab) or PDF (the print) file.", "chart"};
    app::ChartOptions o;
    std::string type, file, home, out, unit = "um";
    bool circles = false;
    app.add_option("TYPE", type, "chart: xr, radar, histogram or deviation")
        ->required()
        ->check(CLI::IsMember({"xr", "radar", "histogram", "deviation"}));
    app.add_option("FILE", file, "data file (any revision)")->required();
    app::addNameOptions(app, o);
    app::addStdOption(app, o, false);
    app::addXyTolOption(app, o);
    app::addRingsOption(app, o);
    app.add_flag("--circles", circles, "deviation chart 2: circles instead of arrows");
    app::addBasicOption(app, o);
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
    if (type == "xr" ? o.name.empty() == o.stdPath.empty() : o.stdPath.empty() || !o.name.empty()) {
        std::fprintf(stderr, type == "xr" ? "chart xr: give --name NAME (SPC chart) or --std FILE.STD (hole chart)\n"
                                          : "chart %s: give --std FILE.STD\n",
                     type.c_str());
        return app::kExitUsage;
    }
    const DisplayState display = app::displayOf(unit, 3);
    const bool holes = !o.stdPath.empty();
    const int kind = type == "radar" ? 4 : type == "histogram" ? 5 : type == "deviation" ? (circles ? 7 : 6) : holes ? 3 : 31;

    MeasureList list;
    if (!app::readListFile(file, list)) return app::kExitRefused;
    app::ChartSources sources;
    if (const int code = app::loadChartSources(o, kind, home, list, display, sources); code != app::kExitOk) return code;
    programs::Comparison comparison;
    std::string why;
    ChartRequest request = app::chartRequest(kind, list, sources, o, display);
    request.dotsPerMm = png ? kChartTabDotsPerMm : 600 / 25.4;
    const std::unique_ptr<PagedDocument> chart = buildChartDocument(request, comparison, why);
    if (!chart) {
        std::fprintf(stderr, "%s%s\n", kind == 31 && !list.empty() ? (file + ": ").c_str() : "", why.c_str());
        return app::kExitRefused;
    }
    printDrawn(kind, *chart);

    bool written = false;
    if (png) {
        // The chart tab's page.
        written = writePng(out, kChartTabWidth, kChartTabHeight, [&](Canvas& c) {
            chart->layout(c);
            chart->drawPage(c, 1);
        }, &why);
    } else {
        PdfSetup page;
        page.marginMm = 5.0;
        page.dpi = 600;
        page.title = kJobTitle;
        written = writePdf(out, page, [&](Canvas& c) {
            chart->layout(c);
            chart->drawPage(c, 1);
        }, &why);
    }
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    if (const auto* deviation = dynamic_cast<const DeviationChart*>(chart.get()))
        std::printf("scale %.12g\nout %d\n", deviation->scale(), deviation->outOfTolerance());
    return app::kExitOk;
}

int runHoles(int argc, char** argv) {
    CLI::App app{"Prints a hole-position report of a measured drill program to a PDF file (A4, 600 dpi).", "holes"};
    app::ChartOptions o;
    std::string file, pages, home, out, unit = "um";
    int kind = 2;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app::addStdOption(app, o, true);
    app.add_option("--kind", kind, "1 tool summary, 2 hole report (default), 12 inspection list")->check(CLI::IsMember({1, 2, 12}));
    app::addXyTolOption(app, o);
    app::addToolOption(app, o);
    app.add_option("--pages", pages, "page range: A-B, A- or A");
    app::addBasicOption(app, o);
    app.add_option("--home", home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    app.add_option("--unit", unit, "display unit: mm, um (default), inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("-o,--output", out, "PDF file to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    return app::printChartReport(kind, file, pages, o, home, app::displayOf(unit, 3), out);
}

const app::Registrar kHoles{{"holes", "hole-position reports of a drill program: holes FILE.ORG --std FILE.STD -o OUT.pdf", runHoles}};
const app::Registrar kChart{{"chart", "SPC and hole charts of a data file: chart xr|radar|histogram|deviation FILE.ORG ... -o OUT", runChart}};

}  // namespace
