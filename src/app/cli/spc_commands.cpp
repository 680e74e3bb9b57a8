// zeta900-cli spc: the control-chart figures of one characteristic of a data file.
//   spc FILE.ORG --name NAME [--sample N] [--spc-std FILE.std] [--unit U]
// Prints "key value" lines (total, n, subgroups, usl, lsl, max, min, mean, rbar, ucl_x, lcl_x,
// ucl_r, lcl_r, sigma, cp, cpk, ca) in the display unit; a figure the data cannot give is "n/a".
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "command_registry.h"
#include "display_options.h"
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

// Reads the data file, takes the limits table from --spc-std or builds it from the list, picks the
// row named --name and prints the computed figures as key/value lines.
int runSpc(int argc, char** argv) {
    CLI::App app{"Prints the X-bar/R chart figures of one characteristic of a data file.", "spc"};
    std::string file, name, stdFile, unit = "um";
    int sample = 0;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--name", name, "the characteristic: one word of the records' names")->required();
    // 0 is passed through to computeSpc, which then chooses the size from the number of values.
    app.add_option("--sample", sample, "subgroup size (0 or none: chosen from the number of values)");
    app.add_option("--spc-std", stdFile, "SPC standard file with the limits (default: the table built from the list)");
    app.add_option("--unit", unit, "display unit: mm, um (default), inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    // The option has no range check, so a negative size is refused here.
    if (sample < 0) {
        std::fprintf(stderr, "spc: --sample must not be negative\n");
        return app::kExitUsage;
    }
    // Its unitFactor scales both the limits read from a standard file and the values handed to the
    // computation.
    const DisplayState display = app::displayOf(unit, 3);

    MeasureList list;
    if (!app::readListFile(file, list)) return app::kExitRefused;
    // Captures list by reference, so the list must outlive every use of isAngle while the standard
    // file is read.
    const SpcAngleTest isAngle = [&](std::string_view n) { return spcIsAngle(list, n); };

    std::vector<SpcStandardRow> rows;
    if (stdFile.empty()) {
        rows = buildSpcStandardTable(list);
    } else {
        std::string text, why;
        // Files beyond kMaxTextFileBytes are refused, with the reason in why.
        if (!readFileLimited(stdFile, text, kMaxTextFileBytes, &why)) {
            std::fprintf(stderr, "%s: %s\n", stdFile.c_str(), why.c_str());
            return app::kExitRefused;
        }
        // Limits in the file are read in the chosen display unit; a bad line stops the command
        // with its position.
        SpcStdRead read = readSpcStdText(text, display, isAngle);
        if (read.error) {
            std::fprintf(stderr, "%s\n", lineErrorText(stdFile, *read.error).c_str());
            return app::kExitRefused;
        }
        rows = std::move(read.rows);
    }
    const std::optional<SpcInput> in = spcInput(list, rows, name, display.unitFactor);
    // The message names the standard file when one was given, otherwise the data file the table
    // was built from.
    if (!in) {
        std::fprintf(stderr, "%s: no standard row named \"%s\"\n", stdFile.empty() ? file.c_str() : stdFile.c_str(),
                     name.c_str());
        return app::kExitRefused;
    }
    const SpcFigures f = computeSpc(in->values, sample, in->limits);
    for (const std::string& l : spcKeyValueLines(f)) std::printf("%s\n", l.c_str());
    return app::kExitOk;
}

const app::Registrar kSpc{{"spc", "X-bar/R chart figures of one characteristic: spc FILE.ORG --name NAME", runSpc}};

}  // namespace
