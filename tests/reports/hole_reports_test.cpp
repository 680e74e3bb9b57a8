// The hole-position reports: tool summary, hole report and inspection list, their judgements,
// groups and pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "draw/recording_canvas.h"
#include "reports/hole_reports.h"

namespace z9::reports {
namespace {

// A tool name, the measured hole's offset from its standard place in X and Y, its measured
// diameter, and the standard diameter.
struct Hole {
    const char* tool;
    double dx, dy, d, stdD;
};

// Puts hole i at X = 1000·i plus dx and Y = 500 plus dy. The rebuilt standards are then
// overwritten with the exact places and standard diameters, so the comparison sees just the given
// offsets.
struct Fixture {
    MeasureList list;
    programs::CncStandardList standards;
    programs::Comparison comparison;

    Fixture(const std::vector<Hole>& holes, programs::CncTolerance tol) {
        for (std::size_t i = 0; i < holes.size(); ++i) {
            MeasureRecord r = MeasureRecord::zero();
            r.kind = kind::AutoCircle;
            r.setName(holes[i].tool);
            r.x[0] = 1000.0 * static_cast<double>(i) + holes[i].dx;
            r.y[0] = 500.0 + holes[i].dy;
            r.value1 = holes[i].d;
            list.appendCopy(r);
        }
        standards.rebuild(list);
        for (std::size_t i = 0; i < holes.size(); ++i) {
            standards.entries[i].x = 1000.0 * static_cast<double>(i);
            standards.entries[i].y = 500.0;
            standards.entries[i].diameter = holes[i].stdD;
        }
        EXPECT_FALSE(comparison.build(list, standards, tol));
    }
};

// A text op holds two fields after "text ", and everything after the third space is kept. This
// keeps texts that contain spaces, such as padded values, whole.
std::vector<std::string> texts(const RecordingCanvas& c) {
    std::vector<std::string> out;
    for (const std::string& op : c.ops)
        if (op.starts_with("text ")) {
            const std::size_t a = op.find(' ', 5), b = op.find(' ', a + 1);
            out.push_back(op.substr(b + 1));
        }
    return out;
}
int occurrences(const std::vector<std::string>& t, const std::string& s) {
    return static_cast<int>(std::count(t.begin(), t.end(), s));
}

// T1 is 800 ±5. Its holes at 803 and 807 give one NG (807 > 805) and an average of 805, which sits
// on the limit. T2's values 0 and -2 show that a real 0 counts as a value. T9 has no holes, so its
// average is empty.
TEST(HoleReports, ToolSummaryWithAnEmptyToolAndARealZero) {
    programs::CncTolerance tol;
    tol.tools = {{"T1", 800, 5, -5}, {"T2", 0, 5, -5}, {"T9", 1200, 10, -10}};
    Fixture f({{"T1", 0, 0, 803, 800}, {"T1", 0, 0, 807, 800}, {"T2", 0, 0, 0, 0}, {"T2", 0, 0, -2, 0}}, tol);
    const auto rows = toolSummaries(f.comparison, f.list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[0].ng, 1) << "807 beyond 800 + 5";
    EXPECT_DOUBLE_EQ(*rows[0].average, 805.0);
    EXPECT_TRUE(rows[0].pass()) << "an average on its limit passes";
    EXPECT_DOUBLE_EQ(*rows[1].max, 0.0) << "a real 0 is the largest value";
    EXPECT_DOUBLE_EQ(*rows[1].min, -2.0);
    EXPECT_EQ(rows[2].count, 0);
    EXPECT_FALSE(rows[2].average);

    // Report kind 1 fits on one page. The empty tool prints six dashes, and the two tools with
    // holes both pass.
    HoleReport report(f.comparison, f.list, {1, BasicData{}, DisplayState{}, 4.0});
    RecordingCanvas c(760, 1160);
    ASSERT_EQ(report.layout(c), 1);
    report.drawPage(c, 1);
    const auto t = texts(c);
    EXPECT_EQ(occurrences(t, "-"), 6) << "average, deviation, judgement, max, min, range of the empty tool";
    EXPECT_EQ(occurrences(t, "Pass"), 2);
    EXPECT_EQ(occurrences(t, " 0.805"), 1) << "T1's average in mm";
    EXPECT_EQ(occurrences(t, "Page 1/1    VORTANE ZETA900 SYSTEM..."), 1);
}

// The XY limits are given the wrong way round. The report still prints +0.010 / -0.010 and judges
// against that band.
TEST(HoleReports, HoleReportJudgesWithTheToleranceTheRightWayRound) {
    programs::CncTolerance tol;
    tol.xyUp = -10;
    tol.xyLow = 10;
    tol.tools = {{"T1", 800, 5, -5}};
    // Row 1 sits exactly on 10/-10 and on 805 = 800 + 5. Row 2 is 10.5 off in X and has a diameter
    // of 806.
    Fixture f({{"T1", 10, -10, 805, 800}, {"T1", 10.5, 0, 806, 800}}, tol);
    HoleReport report(f.comparison, f.list, {2, BasicData{}, DisplayState{}, 4.0});
    RecordingCanvas c(760, 1160);
    report.layout(c);
    report.drawPage(c, 1);
    const auto t = texts(c);
    EXPECT_EQ(occurrences(t, "X,Y TOLERANCE :  +0.010 /  -0.010"), 1);
    EXPECT_EQ(occurrences(t, "0001"), 1);
    // Row 1 on every limit passes; row 2 is beyond in X and in its diameter.
    EXPECT_EQ(occurrences(t, "Pass"), 3 + 1);
    EXPECT_EQ(occurrences(t, "Fail"), 2);
}

// With the default tolerance, the T2 hole 20 off in X is NG, while both T1 holes are OK. Two of
// three gives the 66.67 figure.
TEST(HoleReports, InspectionListGroupsAndPages) {
    programs::CncTolerance tol;
    std::vector<Hole> holes{{"T1", 0, 0, 800, 800}, {"T2", 20, 0, 800, 800}, {"T1", 0, 0, 800, 800}};
    Fixture f(holes, tol);
    BasicData basic;
    basic[Value::FormNo] = "1";
    HoleReport report(f.comparison, f.list, {12, basic, DisplayState{}, 4.0});
    RecordingCanvas c(760, 1160);
    report.layout(c);
    report.drawPage(c, 1);
    const auto t = texts(c);
    EXPECT_EQ(occurrences(t, "       T1"), 2);
    EXPECT_EQ(occurrences(t, "       T2"), 1);
    EXPECT_EQ(report.okCount(), 2);
    EXPECT_EQ(report.ngCount(), 1);
    EXPECT_NE(std::find_if(t.begin(), t.end(), [](const std::string& s) { return s.ends_with("  NG"); }), t.end());
    EXPECT_NE(std::find_if(t.begin(), t.end(), [](const std::string& s) { return s.find("66.67") != std::string::npos; }),
              t.end());
    EXPECT_EQ(occurrences(t, "  Judge : "), 1);

    // A long program: the head on every page, every hole on exactly one page, nothing past the last.
    std::vector<Hole> many(400, Hole{"T1", 0, 0, 800, 800});
    Fixture big(many, tol);
    for (int kind : {2, 12}) {
        HoleReport r(big.comparison, big.list, {kind, BasicData{}, DisplayState{}, 4.0});
        RecordingCanvas pages(760, 1160);
        const int n = r.layout(pages);
        ASSERT_GT(n, 3) << kind;
        int rows = 0, heads = 0;
        for (int p = 1; p <= n; ++p) {
            // Each page is laid out on a fresh canvas before it is drawn, so the page counts match
            // the first layout.
            RecordingCanvas one(760, 1160);
            r.layout(one);
            r.drawPage(one, p);
            const auto pt = texts(one);
            heads += kind == 2 ? occurrences(pt, "Hole") : occurrences(pt, std::string(82, '-'));
            // A kind-2 row shows as a four-character number starting with 0, and a kind-12 row as
            // text ending in "  OK". Each hole must be counted on exactly one page.
            for (const std::string& s : pt) rows += kind == 2 ? (s.size() == 4 && s[0] == '0') : s.ends_with("  OK");
        }
        EXPECT_EQ(rows, 400) << kind;
        EXPECT_EQ(heads, kind == 2 ? n : n + 1) << kind << ": the list's closing dash line comes once more";
    }
}

}  // namespace
}  // namespace z9::reports
