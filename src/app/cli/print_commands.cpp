// zeta900-cli print / xlsx / labels: the printed report, the spreadsheet and the labels of a data
// file, without a window.
//   print FILE [--kind 8] [--basic F] [--pages A-B] [--fmd F] [--unit U] [--decimals N] [--now T] -o OUT.pdf
//   print FILE --kind 1..7|12 --std F.STD [--xy-tol UP,LOW] [--tool NAME=UP,LOW]... [--rings T0,...,T5] ...
//   print FILE --kind 31 --name NAME [--sample N] [--spc-std F.std] ...      the SPC and hole reports
//   xlsx FILE [--unit U] [--decimals N] [--fmd F] [--value-type] -o OUT.xlsx
//   labels FILE [--ng-only] [--from A --to B] [--view 0|1] [--dpi D] -o OUT.pdf
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_registry.h"
#include "display_options.h"
#include "chart_sources.h"
#include "list_file.h"
#include "data/file_ops.h"
#include "data/grid_model.h"
#include "data/report_format.h"
#include "paint/paint_files.h"
#include "paint/qpainter_canvas.h"
#include "reports/basic_data.h"
#include "reports/labels.h"
#include "reports/measurement_report.h"
#include "reports/print_fonts.h"
#include "reports/spreadsheet.h"
#include "shell/atomic_file.h"
#include "shell/home_folder.h"
#include "shell/system_config.h"
#include "shell/units.h"

namespace {

using namespace z9;

// The report format: `fmd`, or the home's DataForm.FMD (missing: no column, with a note).
bool loadFormat(const std::string& fmd, const HomeFolder& home, ReportFormat& format) {
    // Without --fmd the home folder's report format path is used.
    const std::string path = fmd.empty() ? reportFormatPath(home).string() : fmd;
    std::string content, why;
    // The file is read only up to 1 << 20 bytes, i.e. 1048576.
    if (!readFileLimited(path, content, 1 << 20, &why)) {
        // An unreadable file named by --fmd is an error, while a missing default file is only a
        // note: format stays as constructed, with no column on, and the command goes on.
        if (!fmd.empty()) {
            std::fprintf(stderr, "%s: Can't Load Data Format on Report.\n", path.c_str());
            return false;
        }
        std::fprintf(stderr, "%s: no report format file; no column is on\n", path.c_str());
        return true;
    }
    // A file that cannot be parsed is refused whether it was named or found in the home folder.
    if (!parseReportFormat(content, format, &why)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// The list of FILE with origin-dependent records recomputed, as after opening it in the window.
bool readList(const std::string& file, MeasureList& list, const DisplayState& d) {
    // readListFile has already printed the stderr line when it fails.
    if (!app::readListFile(file, list)) return false;
    GridModel grid(list, d);
    // The grid exists only to recompute the list's origin-dependent records with display state d;
    // the list is the result.
    grid.refreshGrid();
    return true;
}

int runPrint(int argc, char** argv) {
    CLI::App app{"Prints the measurement report of a data file to a PDF file (A4, 600 dpi).", "print"};
    app::DisplayOptions o;
    app::ChartOptions chart;
    std::string file, pages, fmd, now, out;
    // A reference, so --basic as registered by addBasicOption and the code below share one string.
    std::string& basic = chart.basic;
    int kind = reports::kMeasurementReportKind;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--kind", kind, "report kind: 8 measurement report (default); 1, 2, 12 hole reports; 3-7 hole charts; 31 SPC chart");
    app::addBasicOption(app, chart);
    app::addStdOption(app, chart, false);
    app::addXyTolOption(app, chart);
    app::addToolOption(app, chart);
    app::addRingsOption(app, chart);
    app::addNameOptions(app, chart);
    app::addSpcStdOption(app, chart);
    app.add_option("--pages", pages, "page range: A-B, A- or A");
    app.add_option("--fmd", fmd, "report format file (default: DataForm.FMD of the home folder)");
    app.add_option("--now", now, "date and time of the footers, \"YYYY-MM-DD HH:MM:SS\"");
    app.add_option("-o,--output", out, "PDF file to write")->required();
    app::addDisplayOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    // Hole reports, hole charts and the SPC chart go through printChartReport; kind 31 needs
    // --name, the others need --std.
    if (reports::isChartKind(kind)) {
        if (kind == 31 ? chart.name.empty() : chart.stdPath.empty()) {
            std::fprintf(stderr, kind == 31 ? "print --kind 31: give --name NAME\n" : "print --kind %d: give --std FILE.STD\n", kind);
            return app::kExitUsage;
        }
        return app::printChartReport(kind, file, pages, chart, o.home, app::displayOf(o), out);
    }
    // Of the non-chart kinds only the measurement report can be printed here.
    if (kind != reports::kMeasurementReportKind) {
        std::fprintf(stderr, "report kind %d can't be printed from the command line\n", kind);
        return app::kExitUsage;
    }
    reports::PageRange range;
    // Without --pages the range keeps its default and is clamped to the page count after layout.
    if (!pages.empty() && !reports::parsePageRange(pages, range)) {
        std::fprintf(stderr, "--pages %s: expected A-B, A- or A with 1 <= A <= B\n", pages.c_str());
        return app::kExitUsage;
    }
    reports::MeasurementReportSetup setup;
    // A fixed --now gives the same footers on every run; otherwise the current time is used.
    if (!now.empty()) {
        const auto t = reports::PrintTime::parse(now);
        if (!t) {
            std::fprintf(stderr, "--now %s: expected \"YYYY-MM-DD HH:MM:SS\"\n", now.c_str());
            return app::kExitUsage;
        }
        setup.time = *t;
    } else {
        setup.time = reports::PrintTime::now();
    }
    const HomeFolder home = HomeFolder::resolve(o.home);
    // Without --basic the basic data file named in the report-kind table is taken from the home
    // folder.
    const std::string basicPath = basic.empty() ? home.file(reports::reportKind(kind).file).string() : basic;
    std::string why;
    const reports::ReadResult read = reports::readBasicDataFile(basicPath, setup.basic, &why);
    // A missing default basic data file is tolerated and setup.basic keeps its defaults; a missing
    // --basic file or an unreadable one refuses the command.
    if (read == reports::ReadResult::Unreadable || (read == reports::ReadResult::Missing && !basic.empty())) {
        std::fprintf(stderr, "%s: %s\n", basicPath.c_str(), reports::kCantReadBasicData);
        return app::kExitRefused;
    }
    if (!loadFormat(fmd, home, setup.format)) return app::kExitRefused;
    SystemConfig config;
    // The size summary is switched on only when the configuration exists, reads and has printRange
    // nonzero.
    if (std::filesystem::exists(home.file(kConfigFileName)) && readSystemConfig(home.file(kConfigFileName), config, nullptr))
        setup.sizeSummary = config.printRange != 0;
    setup.display = app::displayOf(o);
    // The value-type texts follow the basic data file here, not a flag as in xlsx.
    setup.options.valueType = setup.basic.showValueType;
    MeasureList list;
    // The list is read with the same display state the report uses, so recomputed records match
    // the printed units.
    if (!readList(file, list, setup.display)) return app::kExitRefused;

    PdfSetup page;
    page.marginMm = 5.0;
    page.dpi = 600;
    page.title = reports::kJobTitle;
    // At 600 dpi this is 600 / 25.4, about 23.62 dots per mm.
    setup.dotsPerMm = page.dpi / 25.4;
    PdfDocument doc(out, page);
    if (!doc.ok()) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), doc.error().c_str());
        return app::kExitRefused;
    }
    reports::MeasurementReport report(list, setup);
    // Layout must come before clampRange and printPages because it yields the page count both
    // need.
    const int count = report.layout(doc.canvas());
    if (!report.warning().empty()) std::fprintf(stderr, "%s\n", report.warning().c_str());
    range = reports::clampRange(range, count);
    reports::printPages(report, doc.canvas(), range);
    if (!doc.finish(&why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    // The summary goes to stdout: total pages, the range actually printed, and the record count.
    std::printf("pages %d\nprinted %d-%d\nrecords %d\n", count, range.from, range.to, report.records());
    return app::kExitOk;
}

int runXlsx(int argc, char** argv) {
    CLI::App app{"Writes the measurement list of a data file as a spreadsheet (.xlsx).", "xlsx"};
    app::DisplayOptions o;
    std::string file, fmd, out;
    bool valueType = false;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_option("--fmd", fmd, "report format file (default: DataForm.FMD of the home folder)");
    app.add_flag("--value-type", valueType, "labelled value texts (D:, L:, ...) in the Value column");
    app.add_option("-o,--output", out, "spreadsheet to write")->required();
    app::addDisplayOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    const HomeFolder home = HomeFolder::resolve(o.home);
    ReportFormat format;
    if (!loadFormat(fmd, home, format)) return app::kExitRefused;
    const DisplayState d = app::displayOf(o);
    MeasureList list;
    if (!readList(file, list, d)) return app::kExitRefused;
    ReportOptions options;
    // Unlike print, xlsx takes the value-type texts from --value-type only.
    options.valueType = valueType;
    const reports::SpreadsheetResult r = reports::writeSpreadsheet(out, list, format, d, options);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return app::kExitRefused;
    }
    std::printf("rows %d\n", r.rows);
    return app::kExitOk;
}

int runLabels(int argc, char** argv) {
    CLI::App app{"Prints the labels of a data file's records to a PDF file, one page of label paper.", "labels"};
    std::string file, out;
    bool ngOnly = false;
    std::optional<int> from, to;
    int view = 0, dpi = 203;
    std::string unit = "mm";
    int decimals = 3;
    app.add_option("FILE", file, "data file (any revision)")->required();
    app.add_flag("--ng-only", ngOnly, "only the records out of tolerance");
    app.add_option("--from", from, "first record number (from 1)")->check(CLI::PositiveNumber);
    app.add_option("--to", to, "last record number")->check(CLI::PositiveNumber);
    app.add_option("--view", view, "grid view mode: 0 positions, 1 nominal and tolerances")->check(CLI::Range(0, 1));
    app.add_option("--dpi", dpi, "printer resolution in dots per inch (default 203)")->check(CLI::Range(72, 1200));
    app.add_option("--unit", unit, "display unit: mm (default), um, inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("--decimals", decimals, "digits after the decimal point (0-7)")->check(CLI::Range(0, 7));
    app.add_option("-o,--output", out, "PDF file to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    // Labels default to mm with three decimals, unlike the shared display options of print and
    // xlsx.
    DisplayState d = app::displayOf(unit, decimals);
    d.gridViewMode = view;
    MeasureList list;
    if (!readList(file, list, d)) return app::kExitRefused;
    // Record numbers are 1-based on the command line and 0-based here: --from 3 --to 5 gives first
    // 2 and last 4; without them the whole list is covered.
    const int first = from.value_or(1) - 1;
    const int last = to.value_or(list.count()) - 1;
    std::vector<int> positions;
    // labelRange picks the positions between first and last; --ng-only then keeps only the
    // out-of-tolerance records.
    for (int p : reports::labelRange(list, first, last))
        if (!ngOnly || GridModel::outOfTolerance(list.at(p))) positions.push_back(p);
    // An empty selection, for instance --ng-only on a list with every record in tolerance, writes
    // no PDF.
    if (positions.empty()) {
        std::fprintf(stderr, "%s\n", reports::kNoMeasuredData);
        return app::kExitRefused;
    }
    const Font font = reports::fixedFont(reports::kLabelFontPoints);
    // The line height is in printer dots, and dpi / 25.4 converts millimetres to dots for the
    // layout.
    const double h = fontLineHeight(font, dpi);
    const reports::LabelLayout layout = reports::layoutLabels(list, positions, h, dpi / 25.4, 0);
    PdfSetup page;
    page.pageWidthMm = reports::kLabelPaperWidthMm;
    // The page is as long as the laid-out labels need, on paper of fixed width.
    page.pageHeightMm = layout.paperLengthMm();
    page.dpi = dpi;
    page.title = reports::kJobTitle;
    PdfDocument doc(out, page);
    if (!doc.ok()) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), doc.error().c_str());
        return app::kExitRefused;
    }
    Canvas& c = doc.canvas();
    c.setPen(Pen{Color{0, 0, 0}, 1.0});
    c.setFont(font);
    // The grid formats the label texts with the chosen unit, decimals and view mode.
    const GridModel grid(list, d);
    reports::drawLabels(c, grid, list, layout);
    std::string why;
    if (!doc.finish(&why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return app::kExitRefused;
    }
    std::printf("labels %zu\npaper %.1f x %.1f mm\n", positions.size(), reports::kLabelPaperWidthMm, layout.paperLengthMm());
    // The pages line is printed only when the labels take more than one page.
    if (layout.pages.size() > 1) std::printf("pages %zu\n", layout.pages.size());
    return app::kExitOk;
}

// Constructed during static initialisation, before main runs; each pairs a command word with its
// help text and run function.
const app::Registrar printReg{{"print", "print the measurement report of a data file to PDF", runPrint}};
const app::Registrar xlsxReg{{"xlsx", "write a data file's list as a spreadsheet (.xlsx)", runXlsx}};
const app::Registrar labelsReg{{"labels", "print a data file's labels to PDF", runLabels}};

}  // namespace
