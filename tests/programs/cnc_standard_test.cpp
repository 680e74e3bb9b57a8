// Tool table, CNC standard list and files, tolerances, comparison and its reports.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/cnc_standard.h"
#include "programs/cnc_tools.h"
#include "programs/import_common.h"
#include "shell/atomic_file.h"

using namespace z9;
using namespace z9::programs;

namespace {

// Tests the CNC tool table, the standard file's writer and reader, tolerance setup, the
// hole-by-hole comparison against limits, and the two text reports with saving by append. holes()
// builds a measurement list of kind-1 records from a name, x, y and diameter in micrometres: each
// slot is reset with importRecord(), and its id is read from nextId before appendRecord() files
// it. display() makes a DisplayState for a unit and a decimal count. Most tests build a nominal
// list, turn it into a CncStandardList with rebuild(), then check a second, measured list against
// it with Comparison::build or printChecks.
MeasureList holes(const std::vector<std::tuple<const char*, double, double, double>>& h) {
    MeasureList list;
    for (const auto& [name, x, y, d] : h) {
        MeasureRecord& r = list.nextSlot();
        r = importRecord();
        r.kind = 1;
        r.setName(name);
        r.x[0] = x;
        r.y[0] = y;
        r.value1 = d;
        r.id = list.nextId;
        list.appendRecord();
    }
    return list;
}

// Decimals default to 3, which gives the mm reports below their three-decimal columns.
DisplayState display(Unit u, int decimals = 3) {
    DisplayState d;
    d.setUnit(u);
    d.decimals = decimals;
    return d;
}

}  // namespace

// Five records with four distinct labels give four rows, because the duplicate T2 merges. T2 sorts
// before T02 and T10 comes last, so this is not plain text order, which would put T02 first.
TEST(CncTools, RowsSortedAndAppliedOnlyWhenAllRead) {
    MeasureList list = holes({{"T10", 0, 0, 0}, {"T2", 0, 0, 0}, {"T02", 0, 0, 0}, {"T2", 0, 0, 0}, {"T1", 0, 0, 0}});
    auto rows = toolRowsOf(list);
    std::vector<std::string> order;
    for (const auto& r : rows) order.push_back(r.tool);
    EXPECT_EQ(order, (std::vector<std::string>{"T1", "T2", "T02", "T10"}));

    // Tool file: DIA= and C; C only with a number after it; unknown labels ignored.
    int filled = 0;
    // Three of the seven lines fill a row: T1 by DIA=, T2 by C, and T10 by DIA= with its comment
    // dropped. T10C has no number, T99 has no row, and the ;T1C9 and X lines are skipped, so the
    // T02 row stays empty. A falsy result means no error.
    ASSERT_FALSE(readToolFile("T1 DIA=0.500\nT2C0.800\nT10 DIA=1.2 ;COMMENT\nT10C\nT99C3.0\n;T1C9\nX\n", rows, &filled));
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(rows[0].diameter, "0.500");
    EXPECT_EQ(rows[1].diameter, "0.800");
    EXPECT_EQ(rows[2].diameter, "");
    EXPECT_EQ(rows[3].diameter, "1.2");

    // A row that is not a number refuses the whole table: nothing applied.
    rows[2].diameter = "0,9";
    // Row numbers in the message count from 1, so rows[2] is Row 3. One bad row stops the whole
    // table, so every value1 stays 0.
    auto why = applyToolTable(rows, 1000.0, list);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "Row 3: \"0,9\" is not a number.");
    for (const auto& r : list.records()) EXPECT_EQ(r.value1, 0.0);

    // An empty diameter leaves its records; blanks in a typed tool label are removed.
    rows[2].diameter.clear();
    rows[3].tool = "T 10";
    list.at(2).value1 = 123;
    int changed = 0;
    // changed counts records, not rows. T10 at index 0, both T2 records at 1 and 3, and T1 at 4
    // make 4, while the T02 record at 2 keeps its 123. Each diameter is multiplied by 1000.0, so
    // 1.2 becomes 1200.
    ASSERT_FALSE(applyToolTable(rows, 1000.0, list, &changed));
    EXPECT_EQ(changed, 4);
    EXPECT_DOUBLE_EQ(list.at(0).value1, 1200);
    EXPECT_DOUBLE_EQ(list.at(1).value1, 800);
    EXPECT_DOUBLE_EQ(list.at(2).value1, 123);
    EXPECT_DOUBLE_EQ(list.at(4).value1, 500);
}

// The same three holes are written in each unit with zero display decimals and read back.
// Coordinates and diameters must match within half a step of the last written decimal, and tool
// names must match exactly.
TEST(CncStandard, StandardFileRoundTripInEveryUnit) {
    MeasureList list = holes({{"T1", 12345.6, -7000.1, 800}, {"T2", 25400.0, 0.5, 1200.3}, {"T1", -1.2, 999999.9, 800}});
    CncStandardList want;
    want.rebuild(list);
    for (Unit u : {Unit::Millimetre, Unit::Micrometre, Unit::Inch, Unit::Mil}) {
        const DisplayState d = display(u, 0);
        const std::string text = stdFileText(list, d);
        CncStandardList got;
        auto e = readStdFile(text, got);
        ASSERT_FALSE(e) << e->reason << "\n" << text;
        ASSERT_EQ(got.count(), 3);
        // Half a step of the last decimal written.
        const double step = 0.5 * d.unitFactor * std::pow(10.0, -stdFileDecimals(d)) + 1e-9;
        for (int i = 0; i < 3; ++i) {
            const auto& a = got.entries[static_cast<std::size_t>(i)];
            const auto& b = want.entries[static_cast<std::size_t>(i)];
            EXPECT_NEAR(a.x, b.x, step) << d.unitName();
            EXPECT_NEAR(a.y, b.y, step) << d.unitName();
            EXPECT_NEAR(a.diameter, b.diameter, step) << d.unitName();
            EXPECT_EQ(a.toolName(), b.toolName());
        }
    }
    const std::string mm = stdFileText(list, display(Unit::Millimetre));
    // The 38 characters cover the title line, the unit line and the blank line after them.
    EXPECT_EQ(mm.substr(0, 38), "ZETA900 CNC Standard File.\nUnit = mm\n\n");
    EXPECT_NE(mm.find("00001  "), std::string::npos);
    // Y: sits at a fixed column, so a short X value is followed by padding. X has four decimals in
    // mm here even though the display asks for three.
    EXPECT_NE(mm.find("X:12.3456       Y:-7.0001"), std::string::npos) << mm;
    EXPECT_NE(mm.find("D:0.8000"), std::string::npos) << mm;
    EXPECT_NE(mm.find("R:T1"), std::string::npos) << mm;
}

// Each refused file must leave the old five-entry list as it was, so readStdFile changes the list
// only when a whole file reads.
TEST(CncStandard, StandardFileRules) {
    CncStandardList s;
    s.entries.resize(5);
    struct Case {
        const char* what;
        std::string text;
        int line;  // 0: reads
    };
    const std::vector<Case> cases = {
        {"no unit line", "ZETA900 CNC Standard File.\n00001 X:1 Y:2 R:T1\n", 2},
        {"unknown unit", "Unit = ft\n", 1},
        {"X:1e999", "Unit = um\n1 X:1e999 Y:2 R:T1\n", 2},
        {"entry without Y:", "Unit = um\n1 X:1 R:T1\n", 2},
        {"name over 23 bytes", "Unit = um\n1 X:1 Y:2 R:" + std::string(24, 'T') + "\n", 2},
        {"X: that does not read", "Unit = um\n1 X:1,5 Y:2 R:T1\n", 2},
    };
    for (const Case& c : cases) {
        CncStandardList before = s;
        auto e = readStdFile(c.text, s);
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(e->line, c.line) << c.what << ": " << e->reason;
        EXPECT_EQ(s.count(), 5) << c.what;  // the old list stays
    }
    // With no unit line and no entry at all, the reason is kStdUnitMessage.
    EXPECT_EQ(readStdFile("no unit\n", s)->reason, kStdUnitMessage);

    // um unscaled, inch ×25400; the line's last R: names the tool (the arc's result has one too); a
    // line without R: passes its values on; #END ends.
    ASSERT_FALSE(readStdFile("Unit = inch\n1 X:1 Y:0.5 D:0.01 R:T3 junk\n2 X:2\n Y:-1 R:2.5, A:90 R:T4\n#END\n3 X:9 Y:9 R:T5\n", s));
    ASSERT_EQ(s.count(), 2);
    EXPECT_DOUBLE_EQ(s.entries[0].x, 25400);
    EXPECT_DOUBLE_EQ(s.entries[0].diameter, 254);
    EXPECT_EQ(s.entries[0].toolName(), "T3");
    EXPECT_DOUBLE_EQ(s.entries[1].y, -25400);
    EXPECT_EQ(s.entries[1].toolName(), "T4");
    // A successful read replaces the two earlier entries, and um values are stored as written.
    ASSERT_FALSE(readStdFile("Unit = um\n1 X:1.5 Y:2 R:T1\n", s));
    EXPECT_DOUBLE_EQ(s.entries[0].x, 1.5);

    CncTolerance tol;
    // The same tool listed twice gives one tolerance row, seeded with +100 and -100.
    tol.toolsFrom(CncStandardList{{s.entries[0], s.entries[0]}});
    ASSERT_EQ(tol.tools.size(), 1u);
    EXPECT_EQ(tol.tools[0].up, 100);
    EXPECT_EQ(tol.tools[0].low, -100);
}

TEST(CncStandard, ComparisonJudgesOnTheLimits) {
    MeasureList nominal = holes({{"T1", 10000, 0, 800}, {"T2", 0, 0, 1000}, {"T3", 0, 0, 500}});
    CncStandardList s;
    s.rebuild(nominal);
    MeasureList measured = holes({{"T1", 10010, -10, 900}, {"T2", 10.001, 0, 1250.5}, {"T3", 0, 0, 350}});
    CncTolerance tol;
    tol.xyUp = -10;  // swapped round
    tol.xyLow = 10;
    // The tool's two limits are given with 50 first, yet r1.up comes out as 200, so build sorts
    // them into up and low.
    tol.tools = {{"T2", 1000, 50, 200}};
    Comparison c;
    ASSERT_FALSE(c.build(measured, s, tol));
    // Traced: T1 tests the inclusive edges. X is off by exactly +10 and Y by -10, against XY
    // limits given in either order, and D is off by +100 against the default. T2 is 10.001 out in
    // X and 250.5 over in D. T3 is 150 under in D, past the default -100.
    const ComparisonRow r0 = c.row(0), r1 = c.row(1), r2 = c.row(2);
    EXPECT_FALSE(r0.outX);  // exactly +10 µm passes
    EXPECT_FALSE(r0.outY);
    EXPECT_FALSE(r0.outD);  // +100 µm: the default tolerance in every unit
    EXPECT_TRUE(r1.outX);
    EXPECT_TRUE(r1.outD);   // the tool's own +200 / +50 (swapped): 250.5 beyond
    EXPECT_DOUBLE_EQ(r1.up, 200);
    EXPECT_TRUE(r2.outD);
    // ngCount counts rows, not flags. Row 1 is out in both X and D but counts once, and row 0
    // passes, so the total is 2.
    EXPECT_EQ(c.ngCount(), 2);

    MeasureList shorter = holes({{"T1", 0, 0, 0}});
    Comparison bad;
    // A measured list shorter than the standard list and an empty one are each refused with their
    // own message.
    EXPECT_EQ(*bad.build(shorter, s, tol), kStdMismatchMessage);
    EXPECT_EQ(*bad.build(MeasureList{}, s, tol), "There is no measurement data.");

    // printChecks gives a message for each of: no measured data, a tolerance with no tool rows, a
    // count mismatch, and equal XY limits. The full tolerance gives none.
    EXPECT_EQ(*printChecks(MeasureList{}, s, tol), "There is no data in measured area.");
    EXPECT_EQ(*printChecks(measured, s, CncTolerance{}), "Please set tool's tolerance first.");
    EXPECT_EQ(*printChecks(shorter, s, tol), kStdMismatchMessage);
    CncTolerance same = tol;
    same.xyLow = same.xyUp;
    EXPECT_EQ(*printChecks(measured, s, same), "Tolerance are wrong.");
    EXPECT_FALSE(printChecks(measured, s, tol));
}

TEST(CncStandard, ReportsByteForByte) {
    MeasureList nominal = holes({{"T1", 10000, 2000, 800}, {"T2", -5000, 0, 1000}});
    CncStandardList s;
    s.rebuild(nominal);
    MeasureList measured = holes({{"T1", 10010, 1985, 850}, {"T2", -5000.6, 12, 1000}});
    Comparison c;
    // The default tolerance gives ±0.010 mm for X,Y and ±0.100 mm for DIA, as both report headers
    // and the DIA TOL. columns show.
    ASSERT_FALSE(c.build(measured, s, CncTolerance{}));
    const DisplayState mm = display(Unit::Millimetre);
    EXPECT_EQ(dataComparisonReport(c, mm),
              "CNC Report (DIA and X,Y Coord)\n"
              "Unit = mm\n"
              "\n"
              "X,Y TOLERANCE : +0.010 / -0.010\n"
              "               Standard                        Actual                   Deviation             DIA TOL.\n"
              "Hole     X         Y        DIA        X         Y        DIA       X        Y       DIA      UP    Low\n"
              "==== ============================= ============================= ========================== =============\n"
              "0001    10.000     2.000     0.800    10.010     1.985     0.850    0.010   -0.015    0.050  0.100 -0.100\n"
              "0002    -5.000     0.000     1.000    -5.001     0.012     1.000   -0.001    0.012    0.000  0.100 -0.100\n"
              "=========================================================================================================\n"
              "\n\n");
    // Deviation is actual minus standard. OUT stays blank while a deviation is within ±0.010 and
    // otherwise holds the excess: Y -0.015 is -0.005 past the low limit, and 0.012 is 0.002 past
    // the high one. X of -5000.6 µm rounds to -5.001 mm.
    EXPECT_EQ(xyCoordReport(c, mm),
              "X,Y Coord Report\n"
              "Unit = mm\n"
              "X,Y TOLERANCE : +0.010 / -0.010\n"
              "\n"
              "                    X - AXIS                               Y - AXIS\n"
              " NO.    SPEC.   MEASURED  DEVIATION   OUT      SPEC.   MEASURED  DEVIATION   OUT\n"
              "===== =====================================  =====================================\n"
              "    1    10.000    10.010     0.010              2.000     1.985    -0.015  -0.005\n"
              "    2    -5.000    -5.001    -0.001              0.000     0.012     0.012   0.002\n"
              "==================================================================================\n"
              "\n\n");

    // Saving twice leaves two reports one after the other.
    const auto path = std::filesystem::temp_directory_path() / ("z9-cnc-report-" + std::to_string(::getpid()) + ".REP");
    // getpid keeps parallel runs apart. The remove clears any file left by an earlier run, which
    // the appends below would otherwise add to.
    std::filesystem::remove(path);
    const std::string one = xyCoordReport(c, mm);
    // appendReportFile adds to the end of the file instead of replacing it, so two saves give one
    // followed by one.
    ASSERT_TRUE(appendReportFile(path, one));
    ASSERT_TRUE(appendReportFile(path, one));
    std::string back;
    // The read is capped at 1 MiB.
    ASSERT_TRUE(readFileLimited(path, back, 1 << 20));
    EXPECT_EQ(back, one + one);
    std::filesystem::remove(path);
}
