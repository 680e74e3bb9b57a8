// Radar, histogram and deviation charts: the rings' order, the bins' edges, the count scale and
// what the pages draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "draw/recording_canvas.h"
#include "reports/hole_charts.h"

namespace z9::reports {
namespace {

// The edited ring keeps its place, and the others are pulled so the six rings never decrease.
// Raising ring 0 to 0.2 lifts all, and lowering ring 5 to 0.01 drops all. A negative value is
// clamped to 0, and a last ring of 0 comes back as 0.005.
TEST(HoleCharts, RingsArePulledIntoOrderFromTheEditedOne) {
    struct Case {
        const char* what;
        int edit;
        double value;
        RadarRings want;
    };
    const std::vector<Case> cases{
        {"0.2 into the first", 0, 0.2, {0.2, 0.2, 0.2, 0.2, 0.2, 0.2}},
        {"0.01 into the last", 5, 0.01, {0.01, 0.01, 0.01, 0.01, 0.01, 0.01}},
        {"-1 into the third", 2, -1, {0, 0, 0, 0.10, 0.125, 0.150}},
        {"0 into the last", 5, 0, {0, 0, 0, 0, 0, 0.005}},
        {"in order already", 3, 0.09, {0.025, 0.050, 0.075, 0.09, 0.125, 0.150}},
    };
    for (const Case& c : cases) {
        RadarRings t = kDefaultRings;
        t[static_cast<std::size_t>(c.edit)] = c.value;
        // The in-order case shows the defaults: 0.025, 0.050, 0.075, 0.10, 0.125 and 0.150.
        EXPECT_EQ(normaliseRings(t, c.edit), c.want) << c.what;
    }
}

// radarBin takes X and Y offsets and returns the first ring the offset fits within, or 6 beyond
// the last. So 0.075 lands in bin 2, 0.0750001 in bin 3, and 0.3/0.3 in bin 6.
TEST(HoleCharts, BinEdges) {
    const RadarRings t = kDefaultRings;
    EXPECT_EQ(radarBin(0.075, 0, t), 2) << "exactly t2 counts as <= t2";
    EXPECT_EQ(radarBin(0, -0.0750001, t), 3);
    EXPECT_EQ(radarBin(0.3, 0.3, t), 6);
    EXPECT_EQ(radarBin(0, 0, t), 0);
    struct Case {
        double d;
        int bin;
    };
    // The 14 histogram bins are 0.025 wide, with 0 itself in bin 7. A value exactly on an edge
    // goes to the bin nearer zero: -0.025 goes to 6 and 0.025 to 7, while the tiniest step outward
    // moves one bin on, and anything past ±0.150 lands in 0 or 13.
    for (const Case& c : std::vector<Case>{{0.0, 7},
                                          {-0.025, 6},
                                          {0.025, 7},
                                          {0.0250001, 8},
                                          {-0.0250001, 5},
                                          {-0.150, 1},
                                          {-0.1500001, 0},
                                          {0.150, 12},
                                          {0.1500001, 13},
                                          {-1e-12, 6}})
        EXPECT_EQ(histogramBin(c.d, t), c.bin) << c.d;
    // For 24 holes the scale is 0.5, so 16 label steps of 5 × 0.5 reach 40.
    EXPECT_DOUBLE_EQ(histogramCountScale(24) * 5 * 16, 40.0) << "24 holes: labels up to 40.0";
    EXPECT_DOUBLE_EQ(histogramCountScale(24) * 5, 2.5) << "in steps of 2.5";
}

// Each hole lists measured X, Y and diameter, then nominal X, Y and diameter, in µm; unitFactor
// 1000 shows them in mm. Hole 2 is off by 3/-2 µm, which is √13 ≈ 3.6 µm, inside the ±0.010 band,
// and hole 3 is off by 60 µm.
HoleChartInput holes() {
    HoleChartInput in;
    in.unitFactor = 1000.0;  // mm
    in.xyUp = 0.010;
    in.xyLow = -0.010;
    // On the nominal place, 3.6 µm off, 60 µm off in X, on the place.
    in.holes = {{10000, 10000, 800, 10000, 10000, 800},
                {20003, 9998, 800, 20000, 10000, 800},
                {30060, 10000, 1200, 30000, 10000, 1200},
                {30000, 40000, 1200, 30000, 40000, 1200}};
    return in;
}

// Tracks the colour of the last pen op (the text between "pen " and the next space). It counts the
// ops of the given kind drawn while that colour is set.
int countOps(const RecordingCanvas& c, const std::string& colour, const std::string& op) {
    int n = 0;
    std::string pen;
    for (const std::string& o : c.ops) {
        if (o.starts_with("pen ")) pen = o.substr(4, o.find(' ', 4) - 4);
        if (o.starts_with(op + " ") && pen == colour) ++n;
    }
    return n;
}

// The radar puts three holes in bin 0 (0, 0 and 3.6 µm) and the 60 µm hole in bin 2, which covers
// 0.050 to 0.075.
TEST(HoleCharts, PagesDrawWhatTheyCount) {
    const ChartSetup tab{BasicData{}, kChartTabDotsPerMm};
    RadarChart radar(tab, holes());
    EXPECT_EQ(radar.bins(), (std::array<int, 7>{3, 0, 1, 0, 0, 0, 0})) << "three within t0, 60 µm within t2";
    RecordingCanvas r(kChartTabWidth, kChartTabHeight);
    radar.layout(r);
    radar.drawPage(r, 1);
    EXPECT_EQ(r.count("ellipse"), 6 + 4) << "six rings and four dots";
    EXPECT_NE(std::find(r.ops.begin(), r.ops.end(), "brush 0,0,0 filled"), r.ops.end());

    HistogramChart histogram(tab, holes());
    // In X, offsets 0, 3 and 0 µm fall in bin 7, and 60 µm falls in bin 9, which covers 0.050 to
    // 0.075. In Y, the -2 µm offset is the only negative one, so it lands in bin 6.
    EXPECT_EQ(histogram.xBins()[7], 3);
    EXPECT_EQ(histogram.xBins()[9], 1) << "60 µm";
    EXPECT_EQ(histogram.yBins()[6], 1) << "-2 µm";
    EXPECT_EQ(histogram.xFigures().total, 4);
    EXPECT_DOUBLE_EQ(histogram.countScale(), (3 + 16) / 80.0);
    RecordingCanvas h(kChartTabWidth, kChartTabHeight);
    histogram.layout(h);
    histogram.drawPage(h, 1);
    EXPECT_EQ(h.count("text") > 60, true);

    for (bool arrows : {true, false}) {
        DeviationChart dev(tab, holes(), arrows);
        RecordingCanvas d(kChartTabWidth, kChartTabHeight);
        dev.layout(d);
        dev.drawPage(d, 1);
        EXPECT_EQ(dev.outOfTolerance(), 1);
        EXPECT_GT(dev.scale(), 0.0);
        // Only the 60 µm hole is out of tolerance. With arrows on, the two holes on their place
        // are black circles, and each moved hole gets a three-line arrow: red if out of tolerance,
        // green if in.
        if (arrows) {
            EXPECT_EQ(countOps(d, "0,0,0", "ellipse"), 2) << "holes on their place: black circles";
            EXPECT_EQ(countOps(d, "255,0,0", "line"), 3) << "the hole out of tolerance: a red arrow";
            EXPECT_EQ(countOps(d, "0,128,0", "line"), 3) << "the one in tolerance: a green arrow";
        } else {
            // Without arrows, all four measured circles are black, and the three holes in
            // tolerance also get a green nominal circle.
            EXPECT_EQ(countOps(d, "0,0,0", "ellipse"), 4) << "every measured circle in black";
            EXPECT_EQ(countOps(d, "0,128,0", "ellipse"), 3) << "nominal circles of holes in tolerance";
        }
    }

    // One hole, or none: a finite page all the same.
    HoleChartInput one = holes();
    // With a single hole, the spread of positions is zero, yet the scale must stay finite and
    // positive.
    one.holes.resize(1);
    DeviationChart single(tab, one, false);
    RecordingCanvas s(kChartTabWidth, kChartTabHeight);
    single.layout(s);
    single.drawPage(s, 1);
    EXPECT_TRUE(std::isfinite(single.scale()));
    EXPECT_GT(single.scale(), 0.0);
}

}  // namespace
}  // namespace z9::reports
