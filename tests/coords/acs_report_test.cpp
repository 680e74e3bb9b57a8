// Table precision report: rows of a run, the standard laid over them, the REP text and the page count.
#include <gtest/gtest.h>

#include <sstream>

#include "coords/acs_report.h"
#include "coords/acs_squareness.h"
#include "data/big5.h"

namespace z9 {

namespace {

// Splits on newline with getline, so a final newline adds no empty entry; blank lines inside the
// text stay as empty strings.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

// The report is built with 10 and 4, the points are given in µm, and the error is printed in mm to
// four places: the 10 mm row read at 10002.1 µm shows 0.0021, which is also the 2.1 µm maximum.
TEST(PrecisionReport, RowsAndStandard) {
    PrecisionReport r(10, 4);
    r.addPoint(0, 0.0);
    r.addPoint(1, 10002.1);
    r.addPoint(2, 19999.0);
    EXPECT_EQ(r.rows()[1].error, "0.0021");
    EXPECT_NEAR(r.maxErrorUm(), 2.1, 1e-9);
    GlassStandard s;
    s.nominalMm = {0, 10};
    s.trueMm = {0, 10.0};
    EXPECT_EQ(r.loadStandard(s), 1);
    EXPECT_EQ(r.rows()[1].nominal, "10.0000");
    EXPECT_EQ(r.rows()[1].error, "-0.0021");  // standard − measured
    EXPECT_TRUE(r.rows()[2].withoutStandard);
    // Row 2 (20 mm) has no entry in the standard, so it keeps measured − nominal, 19.999 − 20 =
    // −0.0010, and the asterisk marks it.
    EXPECT_EQ(r.rows()[2].error, "-0.0010*");
    EXPECT_EQ(r.rows()[2].nominal, "20.0000");
}

TEST(PrecisionReport, RepGolden) {
    PrecisionReport r(10, 4);
    for (int i = 0; i < 3; ++i) r.addPoint(i, i * 10000.0 + i * 1.5);
    ReportTitle t;
    t.date = "261213";
    t.axis = "X Axis";
    const std::string rep = r.repText(t);
    const auto l = lines(rep);
    // 13 lines: the title, two blanks, four header lines and a blank, the column heads, the rule
    // and three rows.
    ASSERT_EQ(l.size(), 13u);
    // Widths count Big5 bytes: the 8-character title is 16 bytes, centred in 64 columns.
    EXPECT_EQ(l[0], std::string(24, ' ') + "機台精度校正報告");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3], "  機台名稱：VORTANE  ZETA900      機台序號：");
    // textForFile gives the Big5 bytes: 2 spaces, two 5-character labels of 10 bytes each, the
    // 16-byte machine name and 6 spaces make 44.
    EXPECT_EQ(textForFile(l[3]).size(), 44u);
    EXPECT_EQ(l[4], "      日期：261213" + std::string(20, ' ') + "溫度：Normal");
    EXPECT_EQ(l[6], "  校正軸向：X Axis" + std::string(20, ' ') + "單位：mm");
    EXPECT_EQ(l[7], "");
    EXPECT_EQ(l[8], "  位置        標準值          量測值           誤差");
    // The position column is 8 wide, and each of the other three is 14 wide after two spaces.
    EXPECT_EQ(l[9], "========  ==============  ==============  ==============");
    EXPECT_EQ(l[10], "     0          0.0000          0.0000          0.0000");
    // Point 2 reads 20000 + 3 µm, so the measured value is 20.0030 mm and the error is 0.0030 mm.
    EXPECT_EQ(l[12], "    20         20.0000         20.0030          0.0030");
}

// The first page holds 50 rows and each later page holds 58. An empty report still has one page,
// and 109 = 50 + 58 + 1 starts page 3.
TEST(PrecisionReport, PageCount) {
    for (auto [rows, pages] : {std::pair{0, 1}, std::pair{50, 1}, std::pair{51, 2}, std::pair{108, 2}, std::pair{109, 3},
                               std::pair{120, 3}}) {
        PrecisionReport r;
        for (int i = 0; i < rows; ++i) r.addPoint(i, i * 10000.0);
        EXPECT_EQ(r.pageCount(), pages) << rows;
    }
}

// Each refused case must leave a reason: a zero diagonal, a first value that is not a distance, a
// negative diagonal, and diagonals of 100 and 141.4.
TEST(Squareness, FromDiagonals) {
    EXPECT_NEAR(squarenessFromDiagonals(true, 141.421, true, 141.435).value_or(0), 9.9e-5, 1e-6);
    struct Case {
        bool firstDistance;
        double d1;
        bool secondDistance;
        double d2;
    };
    for (const Case c : {Case{true, 0, true, 141.4}, Case{false, 141.4, true, 141.4}, Case{true, 141.4, true, -1},
                         Case{true, 100, true, 141.4}}) {
        std::string why;
        EXPECT_FALSE(squarenessFromDiagonals(c.firstDistance, c.d1, c.secondDistance, c.d2, &why)) << c.d1 << " " << c.d2;
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace z9
