// zeta900-cli spc: the control-chart figures of one characteristic of a data file.
//   spc FILE.ORG --name NAME [--sample N] [--spc-std FILE.std] [--unit U]
// Prints "key value" lines (total, n, subgroups, usl, lsl, max, min, mean, rbar, ucl_x, lcl_x,
// ucl_r, lcl_r, sigma, cp, cpk, ca) in the display unit; a figure the data cannot give is "n/a".
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "command_registry.h"
#include "list_file.h"
#include "reports/spc_sample.h"
#include "reports/spc_statistics.h"
#include "reports/spc_std_file.h"
#include "shell/atomic_file.h"
#include "shell/line_reader.h"
#include "shell/units.h"

namespace {

using namespace z9;
using namespace z9::reports;

void printFigure(const char* key, const std::optional<double>& v) {
    if (v) std::printf("%s %.12g\n", key, *v);
    else std::printf("%s n/a\n", key);
}

int runSpc(int argc, char** argv) {
    CLI::App app{"Prints the X-bar/R chart figures of one characteristic of a data file.", "spc"};
    std::string file, name, stdFile, unit = "um";
    int sample = 0;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--name", name, "the characteristic: one word of the records' names")->required();
    app.add_option("--sample", sample, "subgroup size (0 or none: chosen from the number of values)");
    app.add_option("--spc-std", stdFile, "SPC standard file with the limits (default: the table built from the list)");
    app.add_option("--unit", unit, "display unit: mm, um (default), inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    if (sample < 0) {
        std::fprintf(stderr, "spc: --sample must not be negative\n");
        return app::kExitUsage;
    }
    DisplayState display;
    Unit u = Unit::Micrometre;
    parseUnit(unit, u);
    display.setUnit(u);

    MeasureList list;
    if (!app::readListFile(file, list)) return app::kExitRefused;
    const SpcAngleTest isAngle = [&](std::string_view n) { return spcIsAngle(list, n); };

    std::vector<SpcStandardRow> rows;
    if (stdFile.empty()) {
        rows = buildSpcStandardTable(list);
    } else {
        std::string text, why;
        if (!readFileLimited(stdFile, text, kMaxTextFileBytes, &why)) {
            std::fprintf(stderr, "%s: %s\n", stdFile.c_str(), why.c_str());
            return app::kExitRefused;
        }
        SpcStdRead read = readSpcStdText(text, display, isAngle);
        if (read.error) {
            std::fprintf(stderr, "%s\n", lineErrorText(stdFile, *read.error).c_str());
            return app::kExitRefused;
        }
        rows = std::move(read.rows);
    }
    const SpcStandardRow* row = findSpcRow(rows, name);
    if (!row) {
        std::fprintf(stderr, "%s: no standard row named \"%s\"\n", stdFile.empty() ? file.c_str() : stdFile.c_str(),
                     name.c_str());
        return app::kExitRefused;
    }

    // Everything in the display unit, angles as they are.
    const double factor = spcIsAngle(list, name) ? 1.0 : display.unitFactor;
    std::vector<double> values = spcSample(list, name);
    for (double& v : values) v /= factor;
    const SpcFigures f = computeSpc(values, sample, {row->upper / factor, row->lower / factor});

    std::printf("total %d\n", f.total);
    if (f.total > 0) {
        std::printf("n %d\nsubgroups %d\n", f.subgroupSize, f.subgroupCount);
    } else {
        std::printf("n n/a\nsubgroups n/a\n");
    }
    if (f.total > 0) {
        printFigure("usl", f.usl);
        printFigure("lsl", f.lsl);
    } else {
        printFigure("usl", std::nullopt);
        printFigure("lsl", std::nullopt);
    }
    printFigure("max", f.max);
    printFigure("min", f.min);
    printFigure("mean", f.mean);
    printFigure("rbar", f.rangeMean);
    printFigure("ucl_x", f.uclX);
    printFigure("lcl_x", f.lclX);
    printFigure("ucl_r", f.uclR);
    printFigure("lcl_r", f.lclR);
    printFigure("sigma", f.sigma);
    printFigure("cp", f.cp);
    printFigure("cpk", f.cpk);
    printFigure("ca", f.ca);
    return app::kExitOk;
}

const app::Registrar kSpc{{"spc", "X-bar/R chart figures of one characteristic: spc FILE.ORG --name NAME", runSpc}};

}  // namespace
