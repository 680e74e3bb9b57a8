// Printed reports at list sizes: the measurement report of 10 000 and 100 000 records to a PDF
// (A4, 600 dpi, six columns, 12 pt), the spreadsheet of 10 000 records × 11 columns, 1 000 labels,
// and the basic-data reader on 1 MB of garbage.
//   build/bin/bench_print_report --benchmark_min_time=1x
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/grid_model.h"
#include "data/measure_list.h"
#include "paint/paint_files.h"
#include "paint/qpainter_canvas.h"
#include "reports/basic_data.h"
#include "reports/labels.h"
#include "reports/measurement_report.h"
#include "reports/print_fonts.h"
#include "reports/spreadsheet.h"

namespace {

using namespace z9;
namespace fs = std::filesystem;

// Builds n records on a grid 500 wide: x steps by 1000 per record and y by 700 per row of 500. For
// example, i = 1234 gives x = 234000, y = 1400 and value1 = 2070 (1234 % 97 = 70). value1 runs
// from 0 to 96 above nominal against an upper tolerance of 50, and every seventh record, starting
// at 0, gets a name.
MeasureList circles(int n) {
    MeasureList list;
    list.reserveRecords(n);
    for (int i = 0; i < n; ++i) {
        MeasureRecord r = MeasureRecord::zero();
        r.kind = 1;
        r.x[0] = 1000.0 * (i % 500);
        r.y[0] = 700.0 * (i / 500);
        r.value1 = 2000.0 + (i % 97);
        r.nominal = 2000.0;
        r.upperTol = 50;
        r.lowerTol = -50;
        if (i % 7 == 0) r.setName("hole " + std::to_string(i));
        list.appendCopy(r);
    }
    return list;
}

// Switches on each listed item number in a default ReportFormat; the item numbers go straight to
// switchItem.
ReportFormat columns(std::initializer_list<int> items) {
    ReportFormat f;
    for (int i : items) f.switchItem(i, true);
    return f;
}

// The process id keeps concurrent runs from sharing a file, and the same name is used to write,
// measure and remove each output.
fs::path out(const char* name) { return fs::temp_directory_path() / (std::string("z9_bench_") + std::to_string(::getpid()) + name); }

// ru_maxrss is a peak, so it never falls; the before/after difference in the report counts only
// growth past the peak reached while the list was built.
long peakKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_PrintReportPdf(benchmark::State& state) {
    const MeasureList list = circles(static_cast<int>(state.range(0)));
    reports::MeasurementReportSetup setup;
    setup.format = columns({1, 2, 3, 4, 5, 6});
    setup.display.setUnit(Unit::Millimetre);
    setup.basic[reports::Value::Company] = "ACME";
    // 600 dpi as dots per millimetre: 600 / 25.4 ≈ 23.62.
    setup.dotsPerMm = 600 / 25.4;
    int pages = 0;
    const long before = peakKb();
    for (auto _ : state) {
        PdfSetup a4;
        a4.marginMm = 5;
        PdfDocument doc(out("report.pdf"), a4);
        reports::MeasurementReport report(list, setup);
        // layout has to run before printPages, because it returns the page count that sets the
        // printed range 1..pages.
        pages = report.layout(doc.canvas());
        reports::printPages(report, doc.canvas(), {1, pages});
        if (!doc.finish()) state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["peak_growth_MB"] = static_cast<double>(peakKb() - before) / 1024.0;
    // Reads the file from the last iteration before it is removed below.
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(out("report.pdf"))) / (1 << 20);
    fs::remove(out("report.pdf"));
}
BENCHMARK(BM_PrintReportPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SpreadsheetXlsx(benchmark::State& state) {
    const MeasureList list = circles(10000);
    const ReportFormat f = columns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    for (auto _ : state) {
        const auto r = reports::writeSpreadsheet(out("list.xlsx"), list, f, d, {});
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    fs::remove(out("list.xlsx"));
}
BENCHMARK(BM_SpreadsheetXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Labels(benchmark::State& state) {
    MeasureList list = circles(1000);
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    // Indices 0..999, so every record of the list gets a label.
    std::vector<int> all(1000);
    for (int i = 0; i < 1000; ++i) all[static_cast<std::size_t>(i)] = i;
    int pages = 0;
    for (auto _ : state) {
        const Font font = reports::fixedFont(reports::kLabelFontPoints);
        // The line height and the dot pitch (203 / 25.4 ≈ 7.99 dots per mm) both follow the 203
        // dpi that the paper below uses.
        const double h = fontLineHeight(font, 203);
        const reports::LabelLayout layout = reports::layoutLabels(list, all, h, 203 / 25.4, 0);
        PdfSetup paper;
        paper.pageWidthMm = reports::kLabelPaperWidthMm;
        // The page length comes from the layout, so one page is as long as its labels need.
        paper.pageHeightMm = layout.paperLengthMm();
        paper.dpi = 203;
        PdfDocument doc(out("labels.pdf"), paper);
        doc.canvas().setFont(font);
        const GridModel grid(list, d);
        reports::drawLabels(doc.canvas(), grid, list, layout);
        if (!doc.finish()) state.SkipWithError("PDF not written");
        pages = static_cast<int>(layout.pages.size());
    }
    state.counters["pages"] = pages;
    fs::remove(out("labels.pdf"));
}
BENCHMARK(BM_Labels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BasicDataGarbage(benchmark::State& state) {
    // 1 << 20 = 1048576 bytes from a generator seeded with 7, so each run parses the same garbage;
    // the cast keeps each value's low byte.
    std::string bytes(1 << 20, '\0');
    std::mt19937 rng(7);
    for (auto& c : bytes) c = static_cast<char>(rng());
    for (auto _ : state) {
        reports::BasicData d;
        reports::parseBasicData(bytes, d);
        // Keeps the parsed result alive, so the parse is not optimised away.
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_BasicDataGarbage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
