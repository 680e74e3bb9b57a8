// zeta900-cli chart xr: the X-bar/R control chart of a data file as the chart tab shows it (PNG,
// 840 x 1188 at 4 dots/mm, white) or as it prints (PDF, A4 at 600 dpi inside 5 mm margins).
//   chart xr FILE.ORG --name NAME [--sample N] [--basic F] [--unit U] -o OUT.png|OUT.pdf   (kind 31)
//   chart xr FILE.ORG --std FILE.STD [--xy-tol UP,LOW] [--sample N] ... -o OUT             (kind 3)
// Prints the figures drawn: the spc lines, prefixed "x." and "y." for the two axes of kind 3.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_registry.h"
#include "list_file.h"
#include "paint/paint_files.h"
#include "programs/cnc_standard.h"
#include "reports/basic_data.h"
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

constexpr int kTabWidth = 840, kTabHeight = 1188;
constexpr double kTabDotsPerMm = 4.0;

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && std::equal(t.rbegin(), t.rend(), s.rbegin(),
                                              [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The deviations of the holes from their standard places, in the display unit.
bool holeDeviations(const MeasureList& list, const std::string& stdPath, double unitFactor, std::vector<double>& dx,
                    std::vector<double>& dy) {
    std::string text, why;
    if (!readFileLimited(stdPath, text, kMaxTextFileBytes, &why)) {
        std::fprintf(stderr, "%s: %s\n", stdPath.c_str(), why.c_str());
        return false;
    }
    programs::CncStandardList standards;
    if (const auto error = programs::readStdFile(text, standards)) {
        std::fprintf(stderr, "%s\n", lineErrorText(stdPath, *error).c_str());
        return false;
    }
    if (standards.count() != list.count()) {
        std::fprintf(stderr, "%s\n", programs::kStdMismatchMessage);
        return false;
    }
    for (int i = 0; i < list.count(); ++i) {
        const auto& s = standards.entries[static_cast<std::size_t>(i)];
        dx.push_back((list.at(i).x[0] - s.x) / unitFactor);
        dy.push_back((list.at(i).y[0] - s.y) / unitFactor);
    }
    return true;
}

int runChart(int argc, char** argv) {
    CLI::App app{"Draws a chart of a data file to a PNG (the chart tab) or PDF (the print) file.", "chart"};
    std::string type, file, name, stdPath, basic, home, out, unit = "um";
    int sample = 0;
    std::vector<double> xyTol;
    app.add_option("TYPE", type, "chart: xr")->required()->check(CLI::IsMember({"xr"}));
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--name", name, "characteristic of the SPC chart (kind 31)");
    app.add_option("--std", stdPath, "CNC standard file: the hole-position chart (kind 3)");
    app.add_option("--sample", sample, "subgroup size (0 or none: chosen from the number of values)")->check(CLI::NonNegativeNumber);
    app.add_option("--xy-tol", xyTol, "X,Y tolerance UP,LOW in the display unit (default +10,-10 um)")->delimiter(',')->expected(2);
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
    if (name.empty() == stdPath.empty()) {
        std::fprintf(stderr, "chart xr: give --name NAME (SPC chart) or --std FILE.STD (hole chart)\n");
        return app::kExitUsage;
    }
    DisplayState display;
    Unit u = Unit::Micrometre;
    parseUnit(unit, u);
    display.setUnit(u);
    const bool holes = !stdPath.empty();

    const HomeFolder homeFolder = HomeFolder::resolve(home);
    XRChartSetup setup;
    const std::string basicPath = basic.empty() ? homeFolder.file(reportKind(holes ? 3 : 31).file).string() : basic;
    const ReadResult read = readBasicDataFile(basicPath, setup.basic);
    if (read == ReadResult::Unreadable || (read == ReadResult::Missing && !basic.empty())) {
        std::fprintf(stderr, "%s: %s\n", basicPath.c_str(), kCantReadBasicData);
        return app::kExitRefused;
    }

    MeasureList list;
    if (!app::readListFile(file, list)) return app::kExitRefused;
    if (list.empty()) {
        std::fprintf(stderr, "There is no data in measured area.\n");
        return app::kExitRefused;
    }

    std::optional<XRChart> chart;
    if (holes) {
        const double up = xyTol.empty() ? 10.0 / display.unitFactor : xyTol[0];
        const double low = xyTol.empty() ? -10.0 / display.unitFactor : xyTol[1];
        if (up == low) {
            std::fprintf(stderr, "Tolerance are wrong.\n");
            return app::kExitRefused;
        }
        std::vector<double> dx, dy;
        if (!holeDeviations(list, stdPath, display.unitFactor, dx, dy)) return app::kExitRefused;
        const SpcFigures fx = computeSpc(dx, sample, {up, low}), fy = computeSpc(dy, sample, {up, low});
        for (const std::string& l : spcKeyValueLines(fx)) std::printf("x.%s\n", l.c_str());
        for (const std::string& l : spcKeyValueLines(fy)) std::printf("y.%s\n", l.c_str());
        chart.emplace(setup, fx, fy);
    } else {
        const std::optional<SpcInput> in = spcInput(list, buildSpcStandardTable(list), name, display.unitFactor);
        if (!in) {
            std::fprintf(stderr, "%s: no record is named \"%s\"\n", file.c_str(), name.c_str());
            return app::kExitRefused;
        }
        const SpcFigures f = computeSpc(in->values, sample, in->limits);
        for (const std::string& l : spcKeyValueLines(f)) std::printf("%s\n", l.c_str());
        chart.emplace(setup, name, f);
    }

    std::string why;
    bool written = false;
    if (png) {
        // The chart tab's page.
        written = writePng(out, kTabWidth, kTabHeight, [&](Canvas& c) {
            chart->setDotsPerMm(kTabDotsPerMm);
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
    return app::kExitOk;
}

const app::Registrar kChart{{"chart", "control charts of a data file: chart xr FILE.ORG --name NAME | --std FILE.STD -o OUT", runChart}};

}  // namespace
