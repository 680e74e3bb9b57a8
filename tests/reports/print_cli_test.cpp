// zeta900-cli print / xlsx / labels run as a user would: the PDF read back with pdftotext and
// pdfinfo, the workbook with openpyxl; page ranges, refused options and unwritable targets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "command_output.h"
#include "../app/tool_run.h"
#include "data/file_ops.h"
#include "data/measure_list.h"
#include "data/report_format.h"
#include "paint/qpainter_canvas.h"
#include "reports/basic_data.h"
#include "reports/labels.h"
#include "reports/print_fonts.h"
#include "shell/atomic_file.h"

namespace z9::reports {
namespace {

namespace fs = std::filesystem;
using z9::testing::commandOutput;
using z9::testing::runTool;

// Reads the count from pdfinfo's "Pages:" line. Gives -1 when pdfinfo fails or prints no such
// line, so a page-count EXPECT fails instead of throwing. pdfinfo's stderr is discarded.
int pdfPages(const fs::path& pdf) {
    std::smatch m;
    const std::string info = commandOutput("pdfinfo " + pdf.string() + " 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// An empty pages argument extracts the whole document; otherwise the caller passes pdftotext
// options such as "-f 2 -l 3".
std::string pdfText(const fs::path& pdf, const std::string& pages = "") {
    return z9::testing::pdfText(pdf.string(), "-layout " + pages);
}

// A home folder with a report format (NO., Brief, Value, Up Tol., Remark) and a data file of `n`
// circles of diameter 1.000 + i/1000 mm; record 3 (index 2) excluded, record 2 named "=A1".
struct Fixture {
    // Per-process home folder that holds the format, the data file and every output of the test.
    fs::path dir;
    // The measurement data file passed to the CLI as its input.
    fs::path org;
    // The report format file, written into the home folder so the CLI finds it through --home.
    fs::path fmd;
    Fixture(int n, const std::string& name = "print") {
        // The name suffix and the process id keep each test's folder apart; remove_all first
        // clears a folder left by a crashed run.
        dir = fs::temp_directory_path() / ("z9_print_cli_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ReportFormat f;
        for (int item : {1, 2, 5, 8, 6}) f.switchItem(item, true);
        fmd = dir / "DataForm.FMD";
        writeFileAtomic(fmd, reportFormatText(f));
        MeasureList list;
        for (int i = 0; i < n; ++i) {
            MeasureRecord r = MeasureRecord::zero();
            r.kind = 1;
            // Positions are in micrometres: record 0 sits at X 0, Y 500, which the labels test
            // reads as "X:0.000" and "Y:0.500" in mm.
            r.x[0] = 1000.0 * i;
            r.y[0] = 500.0;
            // The deviation from nominal is 0.25 for every record, well inside the ±10 tolerance
            // below; labels --ng-only depends on that and finds nothing to print.
            r.value1 = 1000.0 + i + 0.25;
            r.upperTol = 10;
            r.lowerTol = -10;
            r.nominal = 1000.0 + i;
            r.excluded = i == 2 ? 1 : 0;
            if (i == 1) r.setName("=A1");
            list.appendCopy(r);
        }
        org = dir / "list.ORG";
        writeDataFile(org, list, 100.0, nullptr);
    }
    // Removes the whole folder, including any PDF or workbook a test wrote there.
    ~Fixture() { fs::remove_all(dir); }
    // The arguments that print and xlsx share: input file, home folder and millimetre unit.
    std::string common() const { return org.string() + " --home " + dir.string() + " --unit mm"; }
};

TEST(PrintCli, ReportPdfHoldsEveryIncludedRecordAndItsFooters) {
    Fixture fx(12);
    BasicData basic;
    basic[Value::Company] = "ACME 公司";
    basic[Value::Name] = "P-17";
    // Written under kind 8's file name in the home folder, so the print command finds the company
    // and name without a --basic option.
    ASSERT_TRUE(writeBasicDataFile(fx.dir / "ZETA900MD.Dat", basic, 8));
    const fs::path pdf = fx.dir / "r.pdf";
    const auto r = runTool("zeta900-cli", "print " + fx.common() + " --now \"2026-05-06 07:08:09\" -o " + pdf.string());
    ASSERT_EQ(r.code, 0) << r.err;
    // Twelve records minus the excluded one give 11 records, which fit on one page.
    EXPECT_EQ(r.out, "pages 1\nprinted 1-1\nrecords 11\n");
    EXPECT_EQ(pdfPages(pdf), 1);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("ACME 公司"), std::string::npos) << text;
    EXPECT_NE(text.find("Name P-17"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Page 1/1 +2026/05/06 +07:08:09 +VORTANE ZETA900 SYSTEM\\.\\.\\.")))
        << text;
    // Each record's running number and value, in the fixed columns; the excluded one is missing.
    for (int i = 0, line = 0; i < 12; ++i) {
        // The excluded record's value, 1.002, must not appear anywhere in the text, and it takes
        // no running number.
        if (i == 2) {
            EXPECT_EQ(text.find("1.002"), std::string::npos);
            continue;
        }
        // line counts only printed records, so record index 3 prints as number 3 with value 1.003.
        ++line;
        char want[96];
        // Matches a line start, the running number, one non-blank field, the value to three
        // decimals, and the +10 µm upper tolerance shown as +0.010 mm.
        std::snprintf(want, sizeof want, "(^|\n) *%d +\\S+ +%.3f +\\+0\\.010", line, 1.00025 + i / 1000.0);
        EXPECT_TRUE(std::regex_search(text, std::regex(want))) << want << "\n" << text;
    }
}

TEST(PrintCli, PageRangesAndRefusals) {
    // 400 records with index 2 excluded give the 399 records the output must report.
    Fixture fx(400, "range");
    const fs::path full = fx.dir / "full.pdf", part = fx.dir / "part.pdf";
    const std::string now = " --now \"2026-05-06 07:08:09\"";
    const auto a = runTool("zeta900-cli", "print " + fx.common() + now + " -o " + full.string());
    ASSERT_EQ(a.code, 0) << a.err;
    std::smatch m;
    // The printed range of a full print must end at the last page.
    ASSERT_TRUE(std::regex_search(a.out, m, std::regex("pages (\\d+)\nprinted 1-(\\d+)\nrecords 399\n")));
    const int pages = std::stoi(m[1]);
    // At least five pages, so that "2-3" and "4-" both pick pages inside the report.
    ASSERT_GE(pages, 5);
    EXPECT_EQ(pdfPages(full), pages);
    const std::string lastFooter = "Page " + std::to_string(pages) + "/" + std::to_string(pages);
    EXPECT_NE(pdfText(full).find(lastFooter), std::string::npos);

    const auto b = runTool("zeta900-cli", "print " + fx.common() + now + " --pages 2-3 -o " + part.string());
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_NE(b.out.find("printed 2-3\n"), std::string::npos);
    EXPECT_EQ(pdfPages(part), 2);
    // A range print must draw pages 2 and 3 exactly as the full print draws them, not as a fresh
    // report starting at page 2.
    EXPECT_EQ(pdfText(part), pdfText(full, "-f 2 -l 3"));

    // Accepted forms: a single page, an open end running to the last page, and a page past the end
    // that is clamped to the last one. Zero, a reversed range, a non-number, three parts and a
    // leading dash exit with code 2.
    const struct {
        const char* pages;
        int code;
        std::string printed;
    } cases[] = {{"3", 0, "printed 3-3"},   {"4-", 0, "printed 4-" + std::to_string(pages)},
                 {"999", 0, "printed " + std::to_string(pages) + "-" + std::to_string(pages)},
                 {"0", 2, ""}, {"5-2", 2, ""}, {"x", 2, ""}, {"1-2-3", 2, ""}, {"-3", 2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        // The old output is removed first, so the exists check on a refused case only sees a file
        // this run might have written.
        fs::remove(part);
        const auto r = runTool("zeta900-cli", "print " + fx.common() + " --pages " + c.pages + " -o " + part.string());
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) EXPECT_NE(r.out.find(c.printed + "\n"), std::string::npos) << r.out;
        else EXPECT_FALSE(fs::exists(part));
    }
    // A named basic-data file that is missing; an output that can't be written.
    auto r = runTool("zeta900-cli", "print " + fx.common() + " --basic " + (fx.dir / "none.Dat").string() + " -o " + part.string());
    // A --basic file that is named but missing is an error (exit 1), not a silent default.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Can't open Input Basic Data file."), std::string::npos) << r.err;
    r = runTool("zeta900-cli", "print " + fx.common() + " -o " + (fx.dir / "no" / "x.pdf").string());
    EXPECT_EQ(r.code, 1);
    // The missing output folder is not created on the way.
    EXPECT_FALSE(fs::exists(fx.dir / "no"));
}

TEST(PrintCli, EveryRecordExcludedPrintsPageOneOfOne) {
    // The fixture writes an empty list; the file is then replaced by one that holds a single
    // excluded record.
    Fixture fx(0, "empty");
    MeasureList list;
    MeasureRecord rec = MeasureRecord::zero();
    rec.kind = 1;
    rec.excluded = 1;
    list.appendCopy(rec);
    writeDataFile(fx.org, list, 100.0, nullptr);
    const fs::path pdf = fx.dir / "e.pdf";
    const auto r = runTool("zeta900-cli", "print " + fx.common() + " -o " + pdf.string());
    ASSERT_EQ(r.code, 0) << r.err;
    // With no record to print, the report still has one page with its footer, and reports zero
    // records.
    EXPECT_EQ(r.out, "pages 1\nprinted 1-1\nrecords 0\n");
    EXPECT_NE(pdfText(pdf).find("Page 1/1"), std::string::npos);
    const auto x = runTool("zeta900-cli", "xlsx " + fx.common() + " -o " + (fx.dir / "e.xlsx").string());
    EXPECT_EQ(x.code, 0) << x.err;
    // Three rows with no record included; the xlsx test below gets seven rows for four included
    // records.
    EXPECT_EQ(x.out, "rows 3\n");
}

TEST(XlsxCli, NumberCellsEqualTheValuesAndTextsStayText) {
    Fixture fx(5, "xlsx");
    const fs::path xlsx = fx.dir / "l.xlsx";
    const auto r = runTool("zeta900-cli", "xlsx " + fx.common() + " --decimals 2 -o " + xlsx.string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "rows 7\n");
    // Z9_PYTHON and Z9_REPORTS_TESTS come from the build. The script prints one line per cell:
    // row, column, then the cell type, number format and value separated by tabs.
    const std::string dump = commandOutput(std::string(Z9_PYTHON) + " " + Z9_REPORTS_TESTS + "/dump_xlsx.py " + xlsx.string() + " 2>&1");
    std::map<std::pair<int, int>, std::string> cells;
    // operator[] inserts an empty entry for a cell that is absent, so count checks on a position
    // must come before any cell() call on it.
    auto cell = [&](int row, int column) { return cells[{row, column}]; };
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Lines that don't have the row-tab-column shape, such as a Python error, are skipped; the
        // ASSERT below then fails and prints the dump.
        if (std::regex_match(line, m, std::regex("(\\d+)\t(\\d+)\t(.*)"))) cells[{std::stoi(m[1]), std::stoi(m[2])}] = m[3];
    }
    ASSERT_FALSE(cells.empty()) << dump;
    EXPECT_EQ(cell(1, 1), "s\tGeneral\t'ZETA900 Measurement Data.'");
    EXPECT_EQ(cell(2, 1), "s\tGeneral\t'Unit = mm'");
    EXPECT_EQ(cell(4, 3), "s\tGeneral\t'Value'");
    // Row 5 is left empty between the column titles and the first record.
    EXPECT_EQ(cells.count(std::make_pair(5, 1)), 0u);
    // Row 6: record 1; row 7: record 2 named "=A1"; record 3 excluded, so record 4 is in row 8, numbered 3.
    EXPECT_EQ(cell(6, 1), "n\t0\t1");
    // The cell shows two decimals through its 0.00 format but holds the full value, 1.00025.
    EXPECT_EQ(cell(6, 3), "n\t0.00\t1.00025");
    // The +10 µm tolerance is stored as 0.01 mm with a format that always shows the sign.
    EXPECT_EQ(cell(6, 4), "n\t+0.00;-0.00\t0.01");
    // A name that starts with "=" is written as a string cell, not as a formula.
    EXPECT_EQ(cell(7, 5), "s\tGeneral\t'=A1'");
    EXPECT_EQ(cell(8, 1), "n\t0\t3");
    EXPECT_EQ(cell(8, 3), "n\t0.00\t1.00325");
    // The four included records fill rows 6 to 9, and nothing follows them.
    EXPECT_EQ(cells.count(std::make_pair(10, 1)), 0u);

    // A data file that doesn't exist is an error.
    const auto empty = runTool("zeta900-cli", "xlsx " + (fx.dir / "none.ORG").string() + " -o " + xlsx.string());
    EXPECT_EQ(empty.code, 1);
    const auto bad = runTool("zeta900-cli", "xlsx " + fx.common() + " -o " + (fx.dir / "no" / "x.xlsx").string());
    EXPECT_EQ(bad.code, 1);
}

TEST(LabelsCli, LabelsAndPaperOfTwoRecords) {
    Fixture fx(2, "labels");
    const fs::path pdf = fx.dir / "labels.pdf";
    const auto r = runTool("zeta900-cli", "labels " + fx.org.string() + " -o " + pdf.string());
    ASSERT_EQ(r.code, 0) << r.err;
    // 13 lines (the second record has a name, the first none); at 203 dpi, 7.99 dots per mm.
    const double h = fontLineHeight(fixedFont(kLabelFontPoints), 203);
    // The expected paper length is computed with the same functions the CLI uses, for 13 lines at
    // 203 dpi.
    const int tenths = labelPaperLength(h, 13, 203 / 25.4);
    char paper[64];
    // Labels have a fixed width of 210.0 mm; the length comes in tenths of a millimetre and is
    // printed with one decimal.
    std::snprintf(paper, sizeof paper, "paper 210.0 x %.1f mm\n", tenths / 10.0);
    EXPECT_EQ(r.out, std::string("labels 2\n") + paper);
    EXPECT_EQ(pdfPages(pdf), 1);
    const std::string text = pdfText(pdf);
    // Running numbers, the first record's coordinates in mm, the second record's name after "R:",
    // and the 20-dash separator.
    for (const char* want : {"0001", "0002", "X:0.000", "Y:0.500", "R:=A1", "--------------------"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;

    const auto ng = runTool("zeta900-cli", "labels " + fx.org.string() + " --ng-only -o " + pdf.string());
    EXPECT_EQ(ng.code, 1);  // every record inside its tolerance
    EXPECT_NE(ng.err.find("There is no data in measured area."), std::string::npos);
    // --from 2 --to 9 over two records is clamped to record 2 alone, so one label prints.
    const auto range = runTool("zeta900-cli", "labels " + fx.org.string() + " --from 2 --to 9 -o " + pdf.string());
    EXPECT_EQ(range.code, 0);
    // rfind with position 0 only tests whether the output starts with "labels 1".
    EXPECT_EQ(range.out.rfind("labels 1\n", 0), 0u);
}

}  // namespace
}  // namespace z9::reports
