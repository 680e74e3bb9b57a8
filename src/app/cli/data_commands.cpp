// zeta900-cli list / report / convert: the measurement data files without a window.
//   list FILE [--unit mm|um|inch|mil] [--decimals N] [--view 0|1]   grid rows, tab-separated
//   report FILE [--fmd FMDFILE] [--unit ...] [--decimals N] [-o OUT] the report file
//   convert FILE -o OUT [--cal PX_PER_MM]                            any revision -> current data file
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "command_registry.h"
#include "display_options.h"
#include "list_file.h"
#include "data/data_file.h"
#include "data/file_ops.h"
#include "data/grid_model.h"
#include "data/report_file.h"
#include "data/report_format.h"
#include "shell/atomic_file.h"
#include "shell/atomic_writer.h"
#include "shell/home_folder.h"
#include "shell/units.h"

namespace {

using namespace z9;

bool writeOut(const std::string& out, const std::string& text) {
    // An empty path or "-" means standard output; a file is replaced through writeFileAtomic, and
    // a failure prints one line and returns false, which callers turn into kExitRefused.
    if (out.empty() || out == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return true;
    }
    std::string why;
    if (!writeFileAtomic(out, text, &why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return false;
    }
    return true;
}

int runList(int argc, char** argv) {
    CLI::App app{"Prints the measurement grid of a data file: one line per record, nine tab-separated columns.", "list"};
    app::DisplayOptions o;
    std::string file;
    int view = 0;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app::addDisplayOptions(app, o);
    app.add_option("--view", view, "grid view mode: 0 positions, 1 nominal and tolerances")->check(CLI::Range(0, 1));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    MeasureList list;
    DataFileInfo info;
    if (!app::readListFile(file, list, &info)) return app::kExitRefused;
    DisplayState d = app::displayOf(o);
    // Set after displayOf so --view wins over whatever view mode that state carried.
    d.gridViewMode = view;
    GridModel grid(list, d);
    // The grid is filled here; cellText below reads the cells this call prepared.
    grid.refreshGrid();
    std::string out;
    // A capacity hint only, about 96 bytes per row: 1000 records reserve 96000 bytes and the
    // string still grows if rows are longer.
    out.reserve(static_cast<std::size_t>(list.count()) * 96);
    // Rows run from 1 to count inclusive; tabs go only between columns, so each line has kColumns
    // - 1 tabs, and an empty list prints nothing.
    for (int row = 1; row <= list.count(); ++row) {
        for (int c = 0; c < GridModel::kColumns; ++c) {
            if (c) out += '\t';
            out += grid.cellText(row, c);
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return app::kExitOk;
}

int runReport(int argc, char** argv) {
    CLI::App app{"Writes the report file of a data file with the report format of an FMD file.", "report"};
    app::DisplayOptions o;
    std::string file, fmd, out;
    bool valueType = false;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--fmd", fmd, "report format file (default: DataForm.FMD of the home folder)");
    app.add_option("-o,--output", out, "report file to write (default: standard output)");
    app.add_flag("--value-type", valueType, "labelled value texts (D:, L:, ...) in the Value column");
    app::addDisplayOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    ReportSettings settings;
    settings.options.valueType = valueType;
    std::string fmdPath = fmd;
    if (fmdPath.empty()) {
        const HomeFolder home = HomeFolder::resolve(o.home);
        fmdPath = reportFormatPath(home).string();
    }
    std::string content, why;
    // The limit is 1 << 20 bytes. A default FMD that can't be read is only a warning and the
    // report goes out with the format settings left unparsed; an FMD named by --fmd that can't be
    // read refuses.
    if (!readFileLimited(fmdPath, content, 1 << 20, &why)) {
        if (!fmd.empty()) {
            std::fprintf(stderr, "%s: Can't Load Data Format on Report.\n", fmdPath.c_str());
            return app::kExitRefused;
        }
        std::fprintf(stderr, "%s: no report format file; no column is on\n", fmdPath.c_str());
    } else if (!parseReportFormat(content, settings.format, &why)) {
        // why reads "line N: reason".
        std::string line = why.substr(5, why.find(':') - 5);
        std::fprintf(stderr, "%s:%s:%s\n", fmdPath.c_str(), line.c_str(), why.substr(why.find(':') + 1).c_str());
        return app::kExitRefused;
    }
    MeasureList list;
    DataFileInfo info;
    if (!app::readListFile(file, list, &info)) return app::kExitRefused;
    const DisplayState d = app::displayOf(o);
    GridModel grid(list, d);
    grid.refreshGrid();  // origin-dependent kinds follow their origin, as after opening
    return writeOut(out, reportText(list, settings.format, d, settings.options)) ? app::kExitOk : app::kExitRefused;
}

int runConvert(int argc, char** argv) {
    CLI::App app{"Reads a data file of any revision and writes it as a current data file.", "convert"};
    std::string file, out, home;
    double cal = 0.0;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("-o,--output", out, "data file to write")->required();
    app.add_option("--cal", cal, "magnification M in pixels per mm for files without one (aid sizes)")
        ->check(CLI::PositiveNumber);
    app.add_option("--home", home, "home folder (accepted for symmetry; not used)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    // Record line by record line into the new text: the list itself is never built.
    app::MappedFile mapped;
    if (!app::mapDataFile(file, mapped)) return app::kExitRefused;
    // The new file goes out in pieces: to a temporary file that replaces the target only when whole.
    const bool toStdout = out.empty() || out == "-";
    // The writer is built even for standard output but is opened and committed only for a file
    // target.
    AtomicFileWriter writer(out);
    std::string why;
    if (!toStdout && !writer.open(&why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    // convertDataFileText passes each finished piece to the callback as soon as it is made; for a
    // file target writer.write sets why when a piece fails.
    const DataFileInfo info = convertDataFileText(mapped.bytes(), cal, [&](std::string_view piece) {
        if (toStdout) return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        return writer.write(piece, &why);
    });
    // The checks run in order: write error, refused record line, missing magnification, then
    // commit; for a file target every earlier exit returns before commit, so the target is not
    // replaced.
    if (!why.empty()) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    if (app::reportRefusedLine(file, info)) return app::kExitRefused;
    // A file with no stored magnification converts only when --cal gives one; otherwise this is a
    // usage error.
    if (info.calibration == 0.0 && cal <= 0.0) {
        std::fprintf(stderr, "%s: the file stores no magnification; give --cal PX_PER_MM to convert its aid sizes\n",
                     file.c_str());
        return app::kExitUsage;
    }
    if (!toStdout && !writer.commit(&why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    return app::kExitOk;
}

// Each Registrar pairs a command name and its help line with the function that runs it.
const app::Registrar regList{{"list", "print the grid rows of a data file (list FILE [--unit U] [--decimals N] [--view 0|1])", runList}};
const app::Registrar regReport{{"report", "write the report file of a data file (report FILE [--fmd F] [-o OUT])", runReport}};
const app::Registrar regConvert{{"convert", "convert a data file of any revision (convert FILE -o OUT [--cal M])", runConvert}};

}  // namespace
