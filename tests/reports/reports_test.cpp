// Printed reports: the report-kind table, the basic-data file, paging and page ranges of the
// measurement report, the size summary, labels and the label printer, the spreadsheet's refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "data/big5.h"
#include "data/grid_model.h"
#include "data/measure_list.h"
#include "draw/recording_canvas.h"
#include "reports/basic_data.h"
#include "reports/labels.h"
#include "reports/measurement_report.h"
#include "reports/picture_print.h"
#include "reports/print_host.h"
#include "reports/spreadsheet.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"

namespace z9::reports {
namespace {

namespace fs = std::filesystem;

// Per-process scratch folder, created on construction and removed with all its contents on
// destruction.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("z9_reports_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Builds a kind 1 record with its diameter in value1 (micrometres) at position x, y; the default
// name is empty.
MeasureRecord circle(double diameterUm, double x = 1000, double y = 2000, const char* name = "") {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 1;
    r.x[0] = x;
    r.y[0] = y;
    r.value1 = diameterUm;
    r.setName(name);
    return r;
}

// n circles with diameters 1000 + i µm at positions (100i, 50i); the indexes listed in excluded
// are flagged as excluded.
MeasureList listOf(int n, std::initializer_list<int> excluded = {}) {
    MeasureList list;
    for (int i = 0; i < n; ++i) {
        MeasureRecord r = circle(1000 + i, 100.0 * i, 50.0 * i);
        r.excluded = std::find(excluded.begin(), excluded.end(), i) != excluded.end() ? 1 : 0;
        list.appendCopy(r);
    }
    return list;
}

// A format with only items 1 and 5 switched on, the running number and value columns, going by the
// record lines the tests below expect.
ReportFormat twoColumns() {
    ReportFormat f;
    f.switchItem(1, true);
    f.switchItem(5, true);
    return f;
}

// ---------------------------------------------------------------- report kinds and basic data

TEST(BasicData, KindTableGivesFileFirstLineAndCaption) {
    // Each report kind maps to its basic-data file, the first line of that file and a caption id;
    // kinds 13 and -4 both get the SPC input data file.
    const struct {
        int kind;
        const char* file;
        const char* first;
        int caption;
    } cases[] = {
        {1, "Repoet1B.Dat", "#SPC Report1 Basic Data", 6173},
        {7, "Deviat2B.Dat", "#SPC Deviation2 Basic Data", 6179},
        {8, "ZETA900MD.Dat", "#ZETA900 Measurement Data", 0},
        {9, "STD_TOL_MD.Dat", "#ZETA900 Standard, Tolerance and measurement Data", 0},
        {11, "MeasuredSize.Dat", "#Measured Size Data", 6186},
        {12, "Report12.Dat", "#Hole Position inspected report", 0},
        {31, "XRChartA.Dat", "#SPC XRChart Basic Data", 6182},
        {13, "SPCData.Dat", "#SPC Input Basic Data", 0},
        {-4, "SPCData.Dat", "#SPC Input Basic Data", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const ReportKind& k = reportKind(c.kind);
        EXPECT_STREQ(k.file, c.file);
        // Every kind's first line ends with the same suffix.
        EXPECT_EQ(std::string(k.firstLine), std::string(c.first) + " --- It's made by VORTANE ZETA900 SYSTEM.");
        EXPECT_EQ(k.captionId, c.caption);
    }
}

TEST(BasicData, WriterWritesEveryKeyInOrderAndReadsBack) {
    BasicData d;
    d[Value::Company] = "ACME 公司";
    d[Value::ProductLine] = "L7";
    d[Value::QcCharacter] = "12.5";
    d.labels[11] = "期間";
    // Font sizes go to the file as size indexes, not points: 14 points is written as ItemFontSize
    // 6.
    d.setPoints(Size::Item, 14);
    d.showValueType = true;
    const std::string text = basicDataText(d, 8);
    // The text opens with the kind's first line and "#Start", and CompanyName is the first key.
    EXPECT_EQ(text.rfind("#ZETA900 Measurement Data --- It's made by VORTANE ZETA900 SYSTEM.\n#Start\nCompanyName: ACME 公司\n", 0), 0u);
    // Keys with no value, such as RepoetBrief, are still written. ShowValueType is the last key
    // before "#END".
    for (const char* key : {"\nRepoetBrief: \n", "\nProductLine: L7\n", "\nQCCharacter: 12.5\n", "\nLabelPeried: 期間\n",
                            "\nItemFontSize: 6\n", "\nCompanyFontSize: 12\n", "\nShowValueType: 1\n#END\n"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    // The keys follow a fixed order, checked here at two places in it.
    EXPECT_LT(text.find("QCCharacter:"), text.find("LabelName:"));
    EXPECT_LT(text.find("LabelQCCharacter:"), text.find("BriefFontSize:"));
    // Big5 on disk.
    const std::string bytes = basicDataFileBytes(d, 8);
    EXPECT_NE(bytes.find(utf8ToBig5("ACME 公司")), std::string::npos);
    BasicData back;
    // Parsing the file bytes must give back every value, label and size index that was written.
    parseBasicData(bytes, back);
    EXPECT_EQ(back.values, d.values);
    EXPECT_EQ(back.labels, d.labels);
    EXPECT_EQ(back.sizeIndex, d.sizeIndex);
    EXPECT_TRUE(back.showValueType);
}

TEST(BasicData, TextsBig5LacksAndLineBreaksSurviveTheFile) {
    BasicData d;
    // One character Big5 lacks makes the whole file go out as UTF-8, and reading it back still
    // gives the original text.
    d[Value::Name] = "Ω ≠ 😀";          // not in Big5: the file goes out as UTF-8
    d.labels[0] = "two\nlines";          // kept on one line
    BasicData back;
    parseBasicData(basicDataFileBytes(d, 8), back);
    EXPECT_EQ(back[Value::Name], "Ω ≠ 😀");
    // A line break inside a label becomes a space, so the label stays on one line of the
    // line-based file.
    EXPECT_EQ(back.labels[0], "two lines");
    EXPECT_EQ(back[Value::PartsNo], "");  // the next key was not swallowed
}

TEST(BasicData, ReaderTakesDamagedFiles) {
    // 10000 characters, longer than the 4 KiB line limit the reader keeps.
    const std::string longValue(10000, 'v');
    const struct {
        const char* what;
        std::string bytes;
        std::string company;
        std::string name;
        int companyPoints;
        bool valueType;
    } cases[] = {
        {"no final line feed: the last character stays", "#x\nCompanyName: ACME\nName: N1", "ACME", "N1", 20, false},
        {"CRLF", "CompanyName: ACME\r\nName: N1\r\n#END\r\n", "ACME", "N1", 20, false},
        {"stops at #END", "CompanyName: A\n#END\nName: late\n", "A", "", 20, false},
        {"no #END", "Name: N\nShowValueType: 1", "", "N", 20, true},
        {"long line cut at 4 KiB", "CompanyName: " + longValue + "\nName: N\n", std::string(4096 - 13, 'v'), "N", 20, false},
        {"NUL inside", std::string("CompanyName: A\0B\nName: N\n", 25), std::string("A\0B", 3), "N", 20, false},
        {"size index below range", "CompanyFontSize: -5\n", "", "", 8, false},
        {"size index above range", "CompanyFontSize: 999\n", "", "", 72, false},
        {"no blank after the colon", "CompanyName:ACME\n", "ACME", "", 20, false},
        {"prefix of another key is not that key", "LabelName: L\nNameX: no\n", "", "", 20, false},
        {"empty file", "", "", "", 20, false},
        {"binary garbage", std::string("\xff\xfe\x00\x01\x80\x81\n", 7) + "Name: N\n", "", "N", 20, false},
    };
    // Each case gives the fields it expects; unknown or damaged lines leave the defaults: empty
    // texts, 20-point company font and ShowValueType off. The long line keeps 4096 bytes including
    // the 13 of "CompanyName: ". Out-of-range size indexes clamp to 8 or 72 points.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BasicData d;
        parseBasicData(c.bytes, d);
        EXPECT_EQ(d[Value::Company], c.company);
        EXPECT_EQ(d[Value::Name], c.name);
        EXPECT_EQ(d.points(Size::Company), c.companyPoints);
        EXPECT_EQ(d.showValueType, c.valueType);
    }
}

TEST(BasicData, FilesMissingUnreadableAndWritten) {
    TempDir dir;
    BasicData d;
    d[Value::Name] = "kept";
    // A missing file is reported as Missing and leaves the values already in d untouched.
    EXPECT_EQ(readBasicDataFile(dir.path / "ZETA900MD.Dat", d), ReadResult::Missing);
    EXPECT_EQ(d[Value::Name], "kept");
    std::string error;
    // Passing a folder instead of a file gives Unreadable.
    EXPECT_EQ(readBasicDataFile(dir.path, d, &error), ReadResult::Unreadable);  // a folder
    ASSERT_TRUE(writeBasicDataFile(dir.path / "ZETA900MD.Dat", d, 8));
    BasicData back;
    EXPECT_EQ(readBasicDataFile(dir.path / "ZETA900MD.Dat", back), ReadResult::Read);
    EXPECT_EQ(back[Value::Name], "kept");
    // Writing into a folder that doesn't exist fails and reports the error through the last
    // argument.
    EXPECT_FALSE(writeBasicDataFile(dir.path / "missing" / "x.Dat", d, 8, &error));
}

// ---------------------------------------------------------------- paging

TEST(MeasurementReport, PageCountFromLinesPerPage) {
    // lines records, l1 lines on page 1, l2 on each later page. Page 1 always exists. An l2 of
    // zero counts as one line per page, so {1, 0, 0} gives 2 pages and {3, 0, 1} gives 1 + 3.
    const struct {
        int lines, l1, l2, pages;
    } cases[] = {
        {0, 10, 20, 1},  {10, 10, 20, 1},  // exact fill of page 1: no empty page 2
        {11, 10, 20, 2}, {30, 10, 20, 2},  // exact fill of page 2
        {31, 10, 20, 3}, {5, 0, 20, 2},    // a header that takes page 1 whole
        {3, 0, 1, 4},    {1, 0, 0, 2},     // at least one line on the other pages
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasurementReport::pagesFor(c.lines, c.l1, c.l2), c.pages) << c.lines << " " << c.l1 << " " << c.l2;
}

// A report at 96 dpi, with dotsPerMm = 96 / 25.4, and a fixed print time, so the footers compare
// as exact strings.
MeasurementReportSetup setupFor(int textPoints = 12) {
    MeasurementReportSetup s;
    s.format = twoColumns();
    s.display.setUnit(Unit::Millimetre);
    s.basic[Value::Company] = "ACME";
    s.basic[Value::Name] = "N";
    s.basic.setPoints(Size::ReportText, textPoints);
    s.time = *PrintTime::parse("2026-03-04 05:06:07");
    s.dotsPerMm = 96 / 25.4;
    return s;
}

// The texts of a recorded print, page by page ("page" separates them).
std::vector<std::vector<std::string>> pagesOf(const RecordingCanvas& c) {
    // Starts with one page, so the ops drawn before the first "page" op count as page 1.
    std::vector<std::vector<std::string>> pages(1);
    for (const auto& op : c.ops) {
        if (op == "page") pages.emplace_back();
        else if (op.rfind("text ", 0) == 0) pages.back().push_back(op);
    }
    return pages;
}

TEST(MeasurementReport, LinesPerPageFollowTheCanvasAndTheCountIsExact) {
    // 12 pt at 96 dpi: h = 19.2; page 1000 high: L2 = 52 - 3 = 49.
    const MeasureList list = listOf(200, {3});
    RecordingCanvas c(800, 1000);
    MeasurementReport report(list, setupFor());
    // layout must run before the line counts and records() are read.
    const int pages = report.layout(c);
    EXPECT_DOUBLE_EQ(report.lineHeight(), 19.2);
    EXPECT_EQ(report.otherPageLines(), 49);
    EXPECT_EQ(report.records(), 199);
    // The page count matches pagesFor for 199 records, the measured first-page lines and 49 lines
    // on each later page.
    EXPECT_EQ(pages, MeasurementReport::pagesFor(199, report.firstPageLines(), 49));
    // The range runs from page 1 to the last page.
    printPages(report, c, {1, 9999 > pages ? pages : 9999});
    const auto drawn = pagesOf(c);
    ASSERT_EQ(static_cast<int>(drawn.size()), pages);
    int records = 0;
    for (int p = 0; p < pages; ++p) {
        // Every page ends with its footer.
        EXPECT_NE(drawn[static_cast<std::size_t>(p)].back().find("Page " + std::to_string(p + 1) + "/" + std::to_string(pages) +
                                                                 "  2026/03/04  05:06:07  VORTANE ZETA900 SYSTEM..."),
                  std::string::npos)
            << p;
        // Every value is a little over 1 mm, so "  1." appears only on record lines; each record
        // must be drawn once across all pages.
        for (const auto& t : drawn[static_cast<std::size_t>(p)]) records += t.find("  1.") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(records, 199);
    // The record lines are the report file's: running number skips the excluded record.
    EXPECT_NE(std::find_if(drawn[0].begin(), drawn[0].end(), [](const std::string& t) { return t.find("   4            1.004  ") != std::string::npos; }),
              drawn[0].end());
}

TEST(MeasurementReport, ExactFillHasNoEmptyLastPage) {
    // A one-record report laid out on the same page size gives the line counts of both page kinds.
    RecordingCanvas probe(800, 1000);
    MeasurementReport sizing(listOf(1), setupFor());
    sizing.layout(probe);
    // fill = L1 + L2 records fill pages 1 and 2 exactly.
    const int fill = sizing.firstPageLines() + sizing.otherPageLines();
    const MeasureList list = listOf(fill);
    MeasurementReport report(list, setupFor());
    RecordingCanvas c(800, 1000);
    EXPECT_EQ(report.layout(c), 2);
    printPages(report, c, {1, 2});
    const auto drawn = pagesOf(c);
    ASSERT_EQ(drawn.size(), 2u);
    // Page 2 holds L2 record lines and the footer.
    EXPECT_EQ(static_cast<int>(drawn[1].size()), sizing.otherPageLines() + 1);
}

TEST(MeasurementReport, RangePrintDrawsItsPagesWhereAFullPrintHasThem) {
    const MeasureList list = listOf(300);
    RecordingCanvas full(800, 1000), part(800, 1000);
    // Two reports on two canvases, so the range print starts from a report that has drawn nothing
    // before.
    MeasurementReport a(list, setupFor()), b(list, setupFor());
    const int pages = a.layout(full);
    ASSERT_GE(pages, 5);
    b.layout(part);
    printPages(a, full, {1, pages});
    printPages(b, part, clampRange({2, 3}, pages));
    const auto fullPages = pagesOf(full);
    const auto partPages = pagesOf(part);
    ASSERT_EQ(partPages.size(), 2u);
    EXPECT_EQ(partPages[0], fullPages[1]);
    EXPECT_EQ(partPages[1], fullPages[2]);
    // Neither the report header nor the column titles appear.
    for (const auto& t : partPages[0]) {
        EXPECT_EQ(t.find("ACME"), std::string::npos);
        EXPECT_EQ(t.find("====="), std::string::npos);
    }
}

TEST(MeasurementReport, RangeIsClamped) {
    const struct {
        int from, to, pages, wantFrom, wantTo;
    } cases[] = {{1, 9999, 5, 1, 5}, {0, 3, 5, 1, 3}, {7, 9, 5, 5, 5}, {4, 2, 5, 4, 4}, {2, 3, 1, 1, 1}};
    for (const auto& c : cases) {
        const PageRange r = clampRange({c.from, c.to}, c.pages);
        EXPECT_EQ(r.from, c.wantFrom);
        EXPECT_EQ(r.to, c.wantTo);
    }
}

TEST(MeasurementReport, EveryRecordExcludedGivesPageOneOfOne) {
    const MeasureList list = listOf(4, {0, 1, 2, 3});
    RecordingCanvas c(800, 1000);
    MeasurementReport report(list, setupFor());
    ASSERT_EQ(report.layout(c), 1);
    // drawPage on its own draws page 1 without printPages.
    report.drawPage(c, 1);
    const auto texts = pagesOf(c)[0];
    ASSERT_GE(texts.size(), 4u);  // company, the name row, titles, rule, footer
    // With no record lines, the column titles, the rule and the footer are the last three texts.
    EXPECT_NE(texts[texts.size() - 3].find(" NO. "), std::string::npos);
    EXPECT_NE(texts[texts.size() - 2].find("=====  =============="), std::string::npos);
    EXPECT_NE(texts.back().find("Page 1/1"), std::string::npos);
}

TEST(MeasurementReport, HeaderTallerThanThePageStillEnds) {
    MeasurementReportSetup s = setupFor();
    // 72-point company and report name on a canvas only 150 high, so the header fills page 1 and
    // leaves no record line.
    s.basic[Value::Company] = "BIG";
    s.basic.setPoints(Size::Company, 72);
    s.basic[Value::ReportTitle] = "BIG";
    s.basic.setPoints(Size::ReportName, 72);
    const MeasureList list = listOf(10);
    RecordingCanvas c(800, 150);
    MeasurementReport report(list, s);
    const int pages = report.layout(c);
    EXPECT_EQ(report.firstPageLines(), 0);
    EXPECT_GE(report.otherPageLines(), 1);
    // The header page plus ten records spread over later pages, rounded up: 1 + ceil(10 / L2).
    EXPECT_EQ(pages, 1 + (10 + report.otherPageLines() - 1) / report.otherPageLines());
    printPages(report, c, {1, pages});
    // One page break between each pair of pages.
    EXPECT_EQ(c.count("page"), pages - 1);
    int footers = 0;
    // Counts footers across all ops, so the header-only first page also has to end with one.
    for (const auto& op : c.ops) footers += op.find("VORTANE ZETA900 SYSTEM...") != std::string::npos ? 1 : 0;
    EXPECT_EQ(footers, pages);
}

TEST(MeasurementReport, HeaderRowsLeaveOutEmptyHalves) {
    MeasurementReportSetup s = setupFor();
    s.basic[Value::Company] = "";
    s.basic[Value::Name] = "";
    // With company and name empty, only the Unit half of the first header row is drawn.
    s.basic[Value::Unit] = "mm";  // right half of row 1 only
    RecordingCanvas c(800, 1000);
    MeasurementReport report(listOf(1), s);
    report.layout(c);
    report.drawPage(c, 1);
    const auto texts = pagesOf(c)[0];
    // 12 pt at 96 dpi: "Unit" is 4 × 0.6 × 16 = 38.4 wide, ending at 130 mm.
    const double x = 130 * 96 / 25.4 - 38.4;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].rfind("text ", 0), 0u);
    EXPECT_NE(texts[0].find(" 0 Unit mm"), std::string::npos) << texts[0];
    // The op reads "text", then x, then y 0 and the string; stod reads the x that follows "text ".
    EXPECT_NEAR(std::stod(texts[0].substr(5)), x, 0.01);
}

// ---------------------------------------------------------------- size summary

TEST(SizeSummary, FiveRecordsSplitByIndexParity) {
    MeasureList list;
    for (double v : {1000.0, 2000.0, 3000.0, 4000.0, 5000.0}) list.appendCopy(circle(v));
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    // The last two arguments are the reference values for the two rows; percent is average /
    // reference × 100, so 3 / 3 gives 100% and 3 / 2 gives 150%.
    const auto rows = sizeSummary(list, d, 3.0, 2.0);
    EXPECT_EQ(rows[0].count, 3);  // records 1, 3, 5
    EXPECT_DOUBLE_EQ(rows[0].max, 5.0);
    EXPECT_DOUBLE_EQ(rows[0].min, 1.0);
    EXPECT_DOUBLE_EQ(rows[0].average, 3.0);
    EXPECT_DOUBLE_EQ(rows[0].range, 4.0);
    EXPECT_DOUBLE_EQ(rows[0].percent, 100.0);
    EXPECT_EQ(rows[1].count, 2);  // records 2 and 4
    EXPECT_DOUBLE_EQ(rows[1].average, 3.0);
    EXPECT_DOUBLE_EQ(rows[1].percent, 150.0);
    const auto lines = sizeSummaryLines(rows, 3);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], " Y 軸        5.000       1.000       3.000       4.000     100.000%");
    EXPECT_EQ(lines[5], " X 軸        4.000       2.000       3.000       2.000     150.000%");
}

TEST(SizeSummary, ExcludedRecordsKeepTheirParityAndAnEmptyRowShowsDashes) {
    MeasureList list;
    for (double v : {1000.0, 2000.0, 3000.0}) list.appendCopy(circle(v));
    // Excluding the middle record doesn't move later records between rows: records 1 and 3 stay in
    // row 0, averaging (1 + 3) / 2 = 2, and row 1 is empty.
    list.at(1).excluded = 1;
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    const auto rows = sizeSummary(list, d, 1.0, 1.0);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_DOUBLE_EQ(rows[0].average, 2.0);
    EXPECT_EQ(rows[1].count, 0);
    // An empty row prints dashes in place of every number.
    EXPECT_EQ(sizeSummaryLines(rows, 2)[5], " X 軸            -           -           -           -           -%");
}

TEST(SizeSummary, PagedWithTheRecordsOrRefusedForAZeroReference) {
    MeasurementReportSetup s = setupFor();
    s.sizeSummary = true;
    s.basic[Value::FormNo] = "2";
    // With the summary on and a QC character of 0, layout refuses the summary and sets the
    // zero-reference warning.
    s.basic[Value::QcCharacter] = "0";
    const MeasureList list = listOf(5);
    RecordingCanvas c(800, 1000);
    MeasurementReport refused(list, s);
    refused.layout(c);
    EXPECT_EQ(refused.warning(), kZeroReference);
    s.basic[Value::QcCharacter] = "2";
    // Records fill page 1 to one line short of the summary: the summary goes on to page 2.
    RecordingCanvas probe(800, 1000);
    MeasurementReport sizing(list, s);
    sizing.layout(probe);
    // Three lines short of a full first page, which the comment below fills with the blank lines
    // and the summary title.
    const MeasureList full = listOf(sizing.firstPageLines() - 3);
    MeasurementReport report(full, s);
    RecordingCanvas d(800, 1000);
    ASSERT_EQ(report.layout(d), 2);
    printPages(report, d, {1, 2});
    const auto pages = pagesOf(d);
    ASSERT_EQ(pages.size(), 2u);
    // Page 1: the two blank lines and the title; page 2: the rule, both rows and the footer.
    EXPECT_NE(pages[0][pages[0].size() - 2].find(" Item       Max"), std::string::npos);
    // Page 2 holds the rule, both rows and the footer, and nothing else.
    ASSERT_EQ(pages[1].size(), 4u);
    EXPECT_NE(pages[1][0].find("======  =========="), std::string::npos);
    EXPECT_NE(pages[1][1].find(" Y 軸"), std::string::npos);
    EXPECT_NE(pages[1][2].find(" X 軸"), std::string::npos);
}

// ---------------------------------------------------------------- labels

TEST(Labels, TwoRecordsOneUnnamedTakeThirteenLines) {
    MeasureList list;
    list.appendCopy(circle(1000, 1000, 2000, "hole A"));
    list.appendCopy(circle(2000));
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    const GridModel grid(list, d);
    const auto first = labelLines(grid, list, 0);
    // A named record takes seven lines; an unnamed one six, because it has no R: line.
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0], "0001");
    // The X field is padded with blanks to at least eight characters.
    EXPECT_EQ(first[2], "X:" + grid.cellText(1, 2) + std::string(8 - std::min<std::size_t>(8, grid.cellText(1, 2).size()), ' '));
    EXPECT_EQ(first[5], "R:hole A              ");
    EXPECT_EQ(first[6], "--------------------");
    EXPECT_EQ(labelLines(grid, list, 1).size(), 6u);
    const std::vector<int> both{0, 1};
    // 7 + 6 lines for the two records.
    EXPECT_EQ(labelLineCount(list, both), 13);
    // At 8 dots per mm the paper is round(1.4 × h × 17) tenths of a millimetre.
    RecordingCanvas c(1680, 4000);
    c.dpi = 203.2;
    Font f;
    f.pointSize = 12;
    c.setFont(f);
    const double h = c.textHeight();
    // The last argument is the top offset in lines, zero here; all 13 lines fit on one page.
    const LabelLayout layout = layoutLabels(list, both, h, 8.0, 0);
    EXPECT_EQ(layout.paperTenthsMm, static_cast<int>(std::lround(1.4 * h * 17)));
    EXPECT_EQ(layout.pages.size(), 1u);
    // Twice the dots per millimetre: the same paper.
    EXPECT_NEAR(layoutLabels(list, both, 2 * h, 16.0, 0).paperTenthsMm, layout.paperTenthsMm, 1);
    drawLabels(c, grid, list, layout);
    // Every label line is drawn at x = 10.
    EXPECT_EQ(c.count("text 10 "), 13);
    const std::string last = c.ops.back();
    EXPECT_EQ(last.substr(last.size() - 20), "--------------------");
    // The last line's y is 13 × h, one line height per line; "text 10 " is eight characters, so
    // stod reads the y.
    EXPECT_NEAR(std::stod(last.substr(8)), 13 * h, 1e-3);
}

TEST(Labels, ManyLabelsRunOnPagesOfWholeLabels) {
    const MeasureList list = listOf(1000);
    std::vector<int> all(1000);
    for (int i = 0; i < 1000; ++i) all[static_cast<std::size_t>(i)] = i;
    // 1000 labels with 20-dot lines at 8 dots per mm and a top offset of 3 lines need more than
    // one page.
    const LabelLayout layout = layoutLabels(list, all, 20, 8.0, 3);
    ASSERT_GT(layout.pages.size(), 1u);
    std::size_t total = 0;
    for (const auto& p : layout.pages) total += p.size();
    // Pages hold whole labels only: each label lands on exactly one page.
    EXPECT_EQ(total, 1000u);
    // No page's paper length exceeds the label maximum.
    EXPECT_LE(layout.paperTenthsMm, kLabelMaxPaperMm * 10);
}

TEST(Labels, PrinterChoice) {
    // index is the chosen printer's position in the list, -1 for none; offset is the top offset in
    // lines. "EZ" is matched case-sensitively, so "ez lower case" is never chosen.
    const struct {
        std::vector<std::string> printers;
        int index;
        int offset;
    } cases[] = {
        {{"Laser", "ZDesigner EZ-2P", "EZ-1000"}, 1, 3},  // the first EZ, with the 2P offset; the second never
        {{"EZ-1000", "EZ-2P"}, 0, 0},
        {{"Laser", "ez lower case"}, -1, 0},
        {{}, -1, 0},
    };
    for (const auto& c : cases) {
        const auto p = chooseLabelPrinter(c.printers);
        EXPECT_EQ(p ? p->index : -1, c.index);
        if (p) {
            EXPECT_EQ(p->topOffsetLines, c.offset);
        }
    }
}

TEST(Labels, RangePrintOnTheLabelPrinter) {
    TempDir dir;
    MeasureList list = listOf(5);
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    // PdfPrintHost lists the printers, writes each job to the next file in files and records the
    // job in jobs.
    PdfPrintHost printers;
    printers.printers = {"Office", "EZ-2P label", "EZ-1"};
    printers.dpi = 203;
    printers.files = {(dir.path / "labels.pdf").string()};
    ScriptedHost host;
    // From and to are record indexes; 99 is clamped to the last index, 4.
    const LabelOutcome out = printLabels(list, d, 3, 99, printers, host);  // clamped: records 4 and 5
    EXPECT_TRUE(out.printed) << out.error;
    EXPECT_EQ(out.labels, 2);
    EXPECT_EQ(out.printer, "EZ-2P label");
    ASSERT_EQ(printers.jobs.size(), 1u);
    // The job opens on the chosen printer with paper 210.0 mm wide.
    EXPECT_EQ(printers.jobs[0].rfind("open EZ-2P label 210.0x", 0), 0u) << printers.jobs[0];
    EXPECT_TRUE(fs::exists(dir.path / "labels.pdf"));
    EXPECT_TRUE(host.messages.empty());

    MeasureList empty;
    // An empty list prints nothing and posts the no-data message to the host.
    EXPECT_FALSE(printLabels(empty, d, 0, 10, printers, host).printed);
    EXPECT_EQ(host.messages.back(), kNoMeasuredData);
    printers.printers = {"Office"};
    // With no EZ printer in the list, nothing is sent: jobs still holds only the first job.
    const LabelOutcome none = printLabels(list, d, 0, 4, printers, host);
    EXPECT_TRUE(none.noPrinter);
    EXPECT_EQ(host.messages.back(), kNoLabelPrinter);
    EXPECT_EQ(printers.jobs.size(), 1u);
}

// ---------------------------------------------------------------- spreadsheet

TEST(Spreadsheet, RefusesAnEmptyListAndAnUnwritableTarget) {
    TempDir dir;
    DisplayState d;
    MeasureList empty;
    // An empty list is refused before anything is written, so no file is created.
    const auto r = writeSpreadsheet(dir.path / "a.xlsx", empty, twoColumns(), d, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, kNoMeasuredData);
    EXPECT_FALSE(fs::exists(dir.path / "a.xlsx"));
    const auto bad = writeSpreadsheet(dir.path / "no" / "a.xlsx", listOf(2), twoColumns(), d, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
    // A list whose records are all excluded is not refused: it gets the three rows a sheet has
    // with no record rows.
    const auto allOut = writeSpreadsheet(dir.path / "b.xlsx", listOf(2, {0, 1}), twoColumns(), d, {});
    EXPECT_TRUE(allOut.ok) << allOut.error;
    EXPECT_EQ(allOut.rows, 3);
    // Only b.xlsx is in the folder: the refused writes left no file and no temporary behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);  // no temporary left
}

TEST(Spreadsheet, NumberCellsHoldTheFullValue) {
    MeasureList list;
    list.appendCopy(circle(1234.5678));
    list.at(0).upperTol = 12.34;
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    d.decimals = 2;
    const struct {
        int item;
        std::string text;
        bool number;
        double value;
    } cases[] = {
        {1, "1", true, 1},       {5, "1.23", true, 1.2345678}, {8, "+0.01", true, 0.01234},
        {3, "1.00", true, 1.0},  {5, "D:1.23", false, 0},       {6, "=A1", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        // Returns whether the cell goes out as a number and, when it does, sets v to the
        // full-precision value.
        EXPECT_EQ(reportCellNumber(list, 0, c.item, 1, d, c.text, v), c.number) << c.item;
        if (c.number) {
            EXPECT_NEAR(v, c.value, 1e-12) << c.item;
        }
    }
}

}  // namespace
}  // namespace z9::reports

namespace z9::reports {
namespace {

TEST(PicturePrint, WholeFactorThatFitsTheWidthOrShrunkToIt) {
    const struct {
        int page, picture;
        double scale;
    } cases[] = {{4724, 704, 6}, {680, 704, 680.0 / 704}, {704, 704, 1}, {1407, 704, 1}, {500, 0, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(pictureScale(c.page, c.picture), c.scale) << c.page;
    Image24 picture(704, 480);
    PicturePrint print(picture);
    RecordingCanvas c(4724, 6000);
    EXPECT_EQ(print.layout(c), 1);
    print.drawPage(c, 1);
    // Factor 6 on the 704 × 480 picture draws it 4224 × 2880 at the top left corner.
    EXPECT_EQ(c.ops.back(), "image 0 0 4224 2880 704x480");
}

}  // namespace
}  // namespace z9::reports
