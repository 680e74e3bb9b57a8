// SPC figures, the sample of a characteristic, the standard table and its file.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "data/record.h"
#include "draw/recording_canvas.h"
#include "reports/spc_chart.h"
#include "reports/spc_sample.h"
#include "reports/spc_statistics.h"
#include "reports/spc_std_file.h"

namespace z9::reports {
namespace {

// Starts from MeasureRecord::zero() so unset fields are zero. value2 is always half of value1 and
// y[0] the negative of x[0], so the number spcSample returns shows which field it read: value1 50
// comes back as 25 when the second value is chosen.
MeasureRecord named(const char* name, int kindCode = kind::AutoCircle, double value1 = 0, double x = 0) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kindCode;
    r.setName(name);
    r.value1 = value1;
    r.value2 = value1 / 2;
    r.x[0] = x;
    r.y[0] = -x;
    return r;
}

// Copies the records into a new list in the given order. The standard-table test relies on that
// order, because the first record holding a word must give that word's row.
MeasureList listOf(const std::vector<MeasureRecord>& records) {
    MeasureList list;
    for (const MeasureRecord& r : records) list.appendCopy(r);
    return list;
}

// ASSERT_TRUE returns only from this helper, so an empty figure is reported under its label and
// the calling test still runs its later checks.
void expectNear(const std::optional<double>& got, double want, double tol, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(*got, want, tol) << what;
}

// Worked figures for 1..4 as one subgroup of four with limits 5 and −5. Sigma is the sample
// deviation sqrt(5/3) = 1.2910. cp = 10 / (6 · 1.2910) = 1.291 and cpk = (5 − 2.5) / (3 · 1.2910)
// = 0.645. ca is 2.5 over the half-width 5, so 0.5, and the range is 4 − 1 = 3.
TEST(SpcFigures, WorkedExamples) {
    const std::vector<double> four{1, 2, 3, 4};
    const SpcFigures a = computeSpc(four, 4, {5.0, -5.0});
    EXPECT_EQ(a.subgroupCount, 1);
    expectNear(a.mean, 2.5, 1e-12, "mean");
    expectNear(a.ca, 0.5, 1e-12, "ca");
    expectNear(a.sigma, 1.2910, 5e-5, "sigma");
    expectNear(a.cp, 1.291, 5e-4, "cp");
    expectNear(a.cpk, 0.645, 5e-4, "cpk");
    expectNear(a.rangeMean, 3.0, 1e-12, "rbar");
    // 0.729 and 2.282 are the standard A2 and D4 factors for subgroups of four. D3 is 0 at that
    // size, which is why the lower range limit is exactly 0.
    expectNear(a.uclX, 2.5 + 0.729 * 3, 1e-12, "uclx");
    expectNear(a.lclR, 0.0, 1e-12, "lclr");
    expectNear(a.uclR, 2.282 * 3, 1e-12, "uclr");

    // Seven values in threes: the last subgroup holds one value, its range 0.
    const std::vector<double> seven{1, 2, 3, 4, 5, 6, 7};
    // The subgroups are {1,2,3}, {4,5,6} and {7}. The overall mean is the mean of the three
    // subgroup means, 14/3 ≈ 4.667, not the plain mean 4 of the seven values, so the short last
    // subgroup counts as much as a full one.
    const SpcFigures b = computeSpc(seven, 3, {});
    EXPECT_EQ(b.subgroupCount, 3);
    EXPECT_EQ(b.subgroupMeans, (std::vector<double>{2, 5, 7}));
    EXPECT_EQ(b.subgroupRanges, (std::vector<double>{2, 2, 0}));
    expectNear(b.mean, 14.0 / 3.0, 1e-12, "mean of the subgroup means");
    // With no limits given, ca, cp and cpk stay empty rather than zero.
    EXPECT_FALSE(b.ca || b.cp || b.cpk) << "no limits, no capability";

    // A mean outside the limits is not capable: the signed minimum.
    const std::vector<double> high{10, 11, 12, 13};
    // Mean 11.5 and sigma 1.291 against the upper limit 5 give (5 − 11.5) / 3.873 = −1.678. The
    // lower side is positive, so the smaller, negative side is the one reported.
    expectNear(computeSpc(high, 4, {5.0, -5.0}).cpk, -1.678, 5e-4, "cpk below zero");

    // Ca measured from the middle of the limits, limits given the wrong way round.
    const std::vector<double> bore{1000.5, 1001.5, 1000.5, 1001.5};
    // The limits arrive smaller first and usl still comes out as 1005. The mean 1001 lies 1 from
    // the middle 1000, and 1 over the half-width 5 gives ca 0.2.
    const SpcFigures c = computeSpc(bore, 4, {995.0, 1005.0});
    expectNear(c.usl, 1005.0, 0, "usl");
    expectNear(c.ca, 0.2, 1e-12, "ca of an off-centre bore");

    // A real zero as the largest value.
    const std::vector<double> negatives{-3, 0, -1};
    // A sample size of 0 still yields max and min; the max of 0 must be present as a value, not
    // taken for an empty one.
    const SpcFigures d = computeSpc(negatives, 0, {});
    expectNear(d.max, 0.0, 0, "max");
    expectNear(d.min, -3.0, 0, "min");
}

// Each case says which figures must exist. One value has no sample deviation, so no cp or control
// limits, yet ca needs only the mean and the limits. All-equal values give sigma 0, and cp is then
// left empty. Subgroups of 1 and of 40 have no control-chart factors. Equal limits leave a zero
// half-width: ca is empty while cp remains defined.
TEST(SpcFigures, FiguresThatCannotBeHadAreEmpty) {
    struct Case {
        const char* what;
        std::vector<double> values;
        int sample;
        SpcLimits limits;
        bool sigma, cp, ca, controlLimits;
    };
    const std::vector<Case> cases{
        {"one value", {4.0}, 0, {5.0, -5.0}, false, false, true, false},
        {"all equal", {2, 2, 2, 2}, 2, {5.0, -5.0}, true, false, true, true},
        {"subgroup of 1", {1, 2, 3}, 1, {5.0, -5.0}, true, true, true, false},
        {"subgroup of 40", {1, 2, 3}, 40, {5.0, -5.0}, true, true, true, false},
        {"equal limits", {1, 2, 3, 4}, 2, {3.0, 3.0}, true, true, false, true},
        {"no limits", {1, 2, 3, 4}, 2, {}, true, false, false, true},
    };
    for (const Case& c : cases) {
        const SpcFigures f = computeSpc(c.values, c.sample, c.limits);
        EXPECT_EQ(f.sigma.has_value(), c.sigma) << c.what;
        EXPECT_EQ(f.cp.has_value(), c.cp) << c.what;
        // cpk is checked against the cp column: in every case the two are present or absent
        // together.
        EXPECT_EQ(f.cpk.has_value(), c.cp) << c.what;
        EXPECT_EQ(f.ca.has_value(), c.ca) << c.what;
        EXPECT_EQ(f.uclX.has_value(), c.controlLimits) << c.what;
        // The mean range is expected even when no control limits can be drawn from it.
        EXPECT_TRUE(f.rangeMean.has_value()) << c.what << ": the mean range stays a number";
        // Any figure that is present must be finite, so no NaN or infinity passes as a value.
        for (auto v : {f.sigma, f.cp, f.cpk, f.ca, f.uclX, f.lclR})
            if (v) {
                EXPECT_TRUE(std::isfinite(*v)) << c.what;
            }
    }
    // With no values at all, total is 0 and every figure listed stays empty, even with limits and
    // a sample size given.
    const SpcFigures none = computeSpc({}, 5, {5.0, -5.0});
    EXPECT_EQ(none.total, 0);
    EXPECT_FALSE(none.mean || none.max || none.rangeMean || none.sigma || none.ca);
}

// Names split at commas and spaces and quotes are dropped. A word longer than nine characters is
// cut to nine, so "ABCDEFGHIJKL" becomes "ABCDEFGHI".
TEST(SpcSample, WordsAndTheValueTaken) {
    EXPECT_EQ(spcNameWords("A1,B2"), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(spcNameWords(" A1  \"B2\""), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(spcNameWords("ABCDEFGHIJKL"), (std::vector<std::string>{"ABCDEFGHI"}));
    EXPECT_TRUE(spcNameWords("").empty());

    // The measured field is chosen from the name; these four names reach each of the four SpcValue
    // choices.
    EXPECT_EQ(spcValueOf("Wa"), SpcValue::Value2);
    EXPECT_EQ(spcValueOf("Xw"), SpcValue::X);
    EXPECT_EQ(spcValueOf("ay"), SpcValue::Y);
    EXPECT_EQ(spcValueOf("D1"), SpcValue::Value1);

    // "A1" matches only records whose name holds A1 as a whole word: the first record (100) and
    // "B2,A1" (400) count, while "A10" and "XA1" do not. "Wa" reads value2, 50 / 2 = 25. "XA1"
    // reads x[0], which was left 0.
    const MeasureList list = listOf({named("A1", kind::AutoCircle, 100, 5), named("A10", kind::AutoCircle, 200),
                                     named("XA1", kind::AutoCircle, 300), named("B2,A1", kind::AutoCircle, 400, 7),
                                     named("Wa", kind::AutoCircle, 50), named("ANG", kind::ManualAngle, 30)});
    EXPECT_EQ(spcSample(list, "A1"), (std::vector<double>{100, 400})) << "whole words only";
    EXPECT_EQ(spcSample(list, "Wa"), (std::vector<double>{25})) << "the second value";
    EXPECT_EQ(spcSample(list, "XA1"), (std::vector<double>{0})) << "the X position";
    EXPECT_TRUE(spcSample(list, "none").empty());
    // Only the record of kind ManualAngle counts as an angle.
    EXPECT_TRUE(spcIsAngle(list, "ANG"));
    EXPECT_FALSE(spcIsAngle(list, "A1"));
}

// Rows follow the first appearance of each word. A1 and B2 both come from the "A1,B2" record, so
// B2 takes its nominal 1010 rather than the later 77. Limits are the nominal plus each tolerance:
// 1010 + 5 = 1015 and 1010 − 3 = 1007. The C3 record has no nominal, so it gets 500 with limits 10
// either side.
TEST(SpcSample, StandardTableFromTheList) {
    MeasureRecord withTol = named("A1,B2", kind::AutoCircle, 1000);
    withTol.nominal = 1010;
    withTol.upperTol = 5;
    withTol.lowerTol = -3;
    const MeasureList list = listOf({withTol, named("B2", kind::AutoCircle, 77), named("C3", kind::AutoCircle, 500)});
    const auto rows = buildSpcStandardTable(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "A1");
    EXPECT_EQ(rows[1].name, "B2");
    EXPECT_DOUBLE_EQ(rows[1].standard, 1010) << "the first record of a word gives its row";
    EXPECT_DOUBLE_EQ(rows[0].upper, 1015);
    EXPECT_DOUBLE_EQ(rows[0].lower, 1007);
    EXPECT_DOUBLE_EQ(rows[2].standard, 500) << "no nominal: the measured value";
    EXPECT_DOUBLE_EQ(rows[2].upper, 510);
    EXPECT_DOUBLE_EQ(rows[2].lower, 490);
    // findSpcRow returns a pointer into the given vector and needs the whole name, so "C" finds
    // nothing.
    EXPECT_EQ(findSpcRow(rows, "C3"), &rows[2]);
    EXPECT_EQ(findSpcRow(rows, "C"), nullptr);
}

// Each unit is written with five decimals and read back. Length rows may differ by a little over
// half the fifth decimal, scaled by the unit's factor. The angle row, marked by the angle test,
// uses a fixed 1e-5. The non-ASCII name checks that names pass through unchanged.
TEST(SpcStdFile, RoundTripInEveryUnit) {
    const std::vector<SpcStandardRow> rows{{"A1", 1000, 1015, 990}, {"孔徑", 2500, 2510, 2490}, {"ANG", 30, 30.5, 29.5}};
    const SpcAngleTest angle = [](std::string_view n) { return n == "ANG"; };
    for (Unit u : {Unit::Millimetre, Unit::Micrometre, Unit::Inch, Unit::Mil}) {
        DisplayState d;
        d.setUnit(u);
        d.decimals = 5;
        const std::string text = spcStdFileText(rows, d, angle);
        const SpcStdRead back = readSpcStdText(text, d, angle);
        ASSERT_FALSE(back.error) << back.error->reason;
        ASSERT_EQ(back.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(back.rows[i].name, rows[i].name);
            const double tol = i == 2 ? 1e-5 : d.unitFactor * 0.6e-5;
            EXPECT_NEAR(back.rows[i].standard, rows[i].standard, tol) << d.unitName();
            EXPECT_NEAR(back.rows[i].upper, rows[i].upper, tol) << d.unitName();
            EXPECT_NEAR(back.rows[i].lower, rows[i].lower, tol) << d.unitName();
        }
    }
    DisplayState mm;
    // A default DisplayState writes five quoted fields per row: the row number, the name, then
    // standard, upper and lower with three decimals, so 1000 appears as 1.000. The table ends with
    // END.
    EXPECT_EQ(spcStdFileText({{"A1", 1000, 1015, 990}}, mm, {}), "\"1\" \"A1\" \"1.000\" \"1.015\" \"0.990\"\nEND\n");
}

TEST(SpcStdFile, RefusalsNameTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        std::size_t rowsKept;
    };
    std::string many;
    for (int i = 0; i <= kMaxSpcStdRows; ++i) many += "\"1\" \"A\" \"1\" \"2\" \"0\"\n";
    const std::vector<Case> cases{
        {"four fields", "\"1\" \"A1\" \"1\" \"2\"\nEND\n", 1, 0},
        {"unterminated quote", "\"1\" \"A1\" \"1\" \"2\" \"0\"\n\"2\" \"B2\" \"1\" \"2\nEND\n", 2, 1},
        {"no END", "\"1\" \"A1\" \"1\" \"2\" \"0\"\n", 2, 1},
        {"non-numeric limit", "\"1\" \"A1\" \"1\" \"abc\" \"0\"\nEND\n", 1, 0},
        {"limit beyond range", "\"1\" \"A1\" \"1\" \"1e999\" \"0\"\nEND\n", 1, 0},
        {"text outside quotes", "1 \"A1\" \"1\" \"2\" \"0\"\nEND\n", 1, 0},
        {"NUL byte", std::string("\"1\" \"A\0\" \"1\" \"2\" \"0\"\nEND\n", 24), 1, 0},
        {"too many rows", many + "END\n", kMaxSpcStdRows + 1, static_cast<std::size_t>(kMaxSpcStdRows)},
    };
    DisplayState d;
    for (const Case& c : cases) {
        const SpcStdRead r = readSpcStdText(c.text, d, {});
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_EQ(r.error->line, c.line) << c.what << ": " << r.error->reason;
        EXPECT_EQ(r.rows.size(), c.rowsKept) << c.what;
    }
    // CRLF endings, a blank first line and text after END are all accepted.
    const SpcStdRead blankLines = readSpcStdText("\r\n\"1\" \"A1\" \"1\" \"2\" \"0\"\r\nEND of table\r\n", d, {});
    EXPECT_FALSE(blankLines.error);
    EXPECT_EQ(blankLines.rows.size(), 1u);
}


// The lines a recording canvas saw, with the pen colour they were drawn in.
struct Drawn {
    // The pen colour as the recording canvas wrote it, such as "0,0,255".
    std::string colour;
    double x1, y1, x2, y2;
};
// Walks the operations in order and remembers the last pen colour. Each line operation becomes a
// Drawn with that colour; every other operation is skipped.
std::vector<Drawn> linesOf(const RecordingCanvas& c) {
    std::vector<Drawn> out;
    std::string colour;
    for (const std::string& op : c.ops) {
        std::istringstream in(op);
        std::string word;
        in >> word;
        if (word == "pen") in >> colour;
        if (word != "line") continue;
        Drawn d{colour, 0, 0, 0, 0};
        in >> d.x1 >> d.y1 >> d.x2 >> d.y2;
        out.push_back(d);
    }
    return out;
}
// Matches a text operation whose tail is a space followed by the whole given string, so "CL" does
// not match a label "UCL".
bool hasText(const RecordingCanvas& c, const std::string& text) {
    for (const std::string& op : c.ops)
        if (op.starts_with("text ") && op.ends_with(" " + text)) return true;
    return false;
}

// At 4 dots per millimetre the 840 × 1188 canvas holds 210 × 297 mm. Setting dpi to 4 · 25.4 =
// 101.6 keeps the canvas's inch in step, and the chart must fit on one page.
TEST(SpcChart, ElementsSitAtTheirMillimetres) {
    constexpr double dpm = 4.0;  // the chart tab: 840 x 1188 dots
    const std::vector<double> four{1, 2, 3, 4};
    XRChart chart({BasicData{}, dpm}, "D1", computeSpc(four, 4, {5.0, -5.0}));
    RecordingCanvas c(840, 1188);
    c.dpi = dpm * 25.4;
    ASSERT_EQ(chart.layout(c), 1);
    chart.drawPage(c, 1);

    // The frame is the rectangle from x 0 to 185 mm (740 dots). Its top is the origin for every
    // vertical position checked below, and the frame must be over 190 mm tall yet end on the page.
    double top = -1, bottom = -1;
    for (const std::string& op : c.ops) {
        std::istringstream in(op);
        std::string word;
        double l, t, r, b;
        if (in >> word >> l >> t >> r >> b && word == "rect" && l == 0 && r == 185 * dpm) top = t, bottom = b;
    }
    ASSERT_GT(top, 0) << "the frame";
    EXPECT_GT(bottom, top + 190 * dpm);
    EXPECT_LE(bottom, 1188);

    // Mean 2.5, limits 2.5 ± 0.729 · 3: the scale puts UCL at 26 mm, CL at 41 mm, LCL at 56 mm.
    auto mm = [&](double v) { return top + v * dpm; };
    const auto lines = linesOf(c);
    auto found = [&](const std::string& colour, double yMm, double x1Mm, double x2Mm) {
        for (const Drawn& d : lines)
            if (d.colour == colour && std::abs(d.y1 - mm(yMm)) < 0.01 && std::abs(d.y2 - mm(yMm)) < 0.01 &&
                std::abs(d.x1 - x1Mm * dpm) < 0.01 && std::abs(d.x2 - x2Mm * dpm) < 0.01)
                return true;
        return false;
    };
    // Control limits are solid blue lines from 60 to 160 mm. The centre line is red and dashed,
    // with a 4 mm dash at each end and no single line across. A black line crosses the full 185 mm
    // width at 160 mm. Label texts must match exactly, trailing spaces included.
    EXPECT_TRUE(found("0,0,255", 26, 60, 160)) << "UCL of X-bar";
    EXPECT_TRUE(found("0,0,255", 56, 60, 160)) << "LCL of X-bar";
    EXPECT_TRUE(found("255,0,0", 41, 60, 64)) << "first dash of CL";
    EXPECT_TRUE(found("255,0,0", 41, 156, 160)) << "last dash of CL";
    EXPECT_FALSE(found("255,0,0", 41, 60, 160)) << "CL is dashed";
    EXPECT_TRUE(found("0,0,0", 160, 0, 185));
    EXPECT_TRUE(hasText(c, "Total : 4      "));
    EXPECT_TRUE(hasText(c, "Cpk : 0.645  "));
    EXPECT_TRUE(hasText(c, "D1"));
    EXPECT_TRUE(hasText(c, "Page 1/1    VORTANE ZETA900 SYSTEM..."));
    EXPECT_TRUE(hasText(c, "Emergency Processing and Improvement Method :"));
}

// With subgroups of 40 there are no factors, so the UCL label is left out while CL is still drawn.
TEST(SpcChart, UndefinedFiguresAreNotDrawnAndHolesHaveTwoBlocks) {
    const std::vector<double> three{1, 2, 3};
    XRChart chart({BasicData{}, 4.0}, "D1", computeSpc(three, 40, {5.0, -5.0}));
    RecordingCanvas c(840, 1188);
    chart.layout(c);
    chart.drawPage(c, 1);
    EXPECT_FALSE(hasText(c, "UCL")) << "no factors for 40 values a subgroup";
    EXPECT_TRUE(hasText(c, "CL"));
    EXPECT_EQ(c.count("text") > 0, true);

    // Empty figures still draw the page: the total shows 0, the average reads n/a and no point is
    // plotted.
    XRChart empty({BasicData{}, 4.0}, "D1", computeSpc({}, 0, {}));
    RecordingCanvas e(840, 1188);
    empty.layout(e);
    empty.drawPage(e, 1);
    EXPECT_TRUE(hasText(e, "Total : 0      "));
    EXPECT_TRUE(hasText(e, "AVG : n/a"));
    EXPECT_EQ(e.count("ellipse"), 0);

    // The two-figure chart draws an X block and a Y block. Each subgroup plots two points in its
    // block, its mean and its range.
    const std::vector<double> dx{1, -1, 2, 0, 1}, dy{3, 2, 4};
    const SpcFigures fx = computeSpc(dx, 0, {10.0, -10.0}), fy = computeSpc(dy, 0, {10.0, -10.0});
    XRChart holes({BasicData{}, 4.0}, fx, fy);
    RecordingCanvas h(840, 1188);
    holes.layout(h);
    holes.drawPage(h, 1);
    EXPECT_TRUE(hasText(h, "X - Axis"));
    EXPECT_TRUE(hasText(h, "Y - Axis"));
    EXPECT_EQ(h.count("ellipse"), 2 * (fx.subgroupCount + fy.subgroupCount)) << "means and ranges of both blocks";
}

}  // namespace
}  // namespace z9::reports
