// Sub-pixel straight edges on rendered frames with known truth: board edges, stripe widths and
// centres, rectangles and ruler marks, both polarities, turned −10° … 10°, with burrs; the robust
// line fit and the refinement's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "geometry/line_refine.h"
#include "geometry/rendered_frame.h"
#include "measure/edge_scan.h"
#include "measure/frame_levels.h"
#include "measure/trace_stripe.h"

using namespace z9;
using namespace z9::measure;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// A line of the frame through p, turned deg counter-clockwise as seen (pixel Y grows downward).
struct TrueLine {
    PointF p, d;
    TrueLine(PointF at, double deg) : p(at), d{std::cos(deg * kDeg), -std::sin(deg * kDeg)} {}
    double offset(PointF q) const { return (q.y - p.y) * d.x - (q.x - p.x) * d.y; }
    PointF along(double t, double across = 0.0) const { return {p.x + t * d.x - across * d.y, p.y + t * d.y + across * d.x}; }
};

std::string num(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}
std::string mm(PointF q, const char* xs, const char* ys) {
    return std::string("\"") + xs + "\":" + num(testframe::mmX(q.x)) + ",\"" + ys + "\":" + num(testframe::mmY(q.y));
}
// A stripe (copper trace) of the given width along the line, long enough to cross the frame.
// dark: black ink on the board instead of bright copper.
std::string stripe(const TrueLine& l, double widthPx, bool dark = false) {
    return R"({"type":"trace",)" + mm(l.along(-600), "x1", "y1") + "," + mm(l.along(600), "x2", "y2") + R"(,"w":)" +
           num(widthPx / testframe::kCal) + (dark ? R"(,"material":"black"})" : "}");
}
// A board edge along the line; flip puts the board on the other side.
std::string boardEdge(const TrueLine& l, bool flip) {
    const PointF a = l.along(flip ? 600 : -600), b = l.along(flip ? -600 : 600);
    return R"({"type":"edge",)" + mm(a, "x1", "y1") + "," + mm(b, "x2", "y2") + "}";
}
std::string pad(PointF c, double wPx, double hPx, double deg, bool dark = false) {
    return R"({"type":"pad",)" + mm(c, "x", "y") + R"(,"w":)" + num(wPx / testframe::kCal) + R"(,"h":)" +
           num(hPx / testframe::kCal) + R"(,"angle":)" + num(deg) + (dark ? R"(,"material":"black"})" : "}");
}
// A burr: a copper lump of `length` px sitting on the line at t, sticking out 3 px on the side
// `side` (+1 left of the direction as stored, −1 right).
std::string burr(const TrueLine& l, double t, double length, double deg, int side) {
    return pad(l.along(t, side * 1.5), length, 3.0, deg);
}

double rms(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x * x;
    return v.empty() ? 0.0 : std::sqrt(s / v.size());
}

double wrap180(double a) { return std::remainder(a, 360.0); }

}  // namespace

TEST(LineFit, RobustOrthogonalFitSetsOutliersAside) {
    // 100 points on a line at 30°, ten of them a burr 3 px off, one a speck 40 px off.
    const TrueLine truth({100.0, 50.0}, -30.0);
    std::vector<PointF> pts;
    for (int i = 0; i < 100; ++i) pts.push_back(truth.along(i - 50.0, (i >= 20 && i < 30) ? 3.0 : (i == 70 ? 40.0 : 0.0)));
    FittedLine l;
    ASSERT_TRUE(fitLineRobust(pts, l));
    EXPECT_EQ(l.used, 89);
    EXPECT_NEAR(std::fabs(l.d.x * truth.d.y - l.d.y * truth.d.x), 0.0, 1e-9);  // parallel
    EXPECT_NEAR(truth.offset(l.p), 0.0, 1e-9);
    EXPECT_NEAR(l.rms, 0.0, 1e-9);
    // Beside the burr the blur bends the points by less than the outlier limit, all one way: only
    // the guard along the line sets them aside.
    for (int i : {18, 19, 30, 31}) pts[static_cast<std::size_t>(i)] = truth.along(i - 50.0, 0.09);
    ASSERT_TRUE(fitLineRobust(pts, l));
    EXPECT_GT(std::fabs(truth.offset(l.p)), 1e-3);
    std::vector<char> kept;
    ASSERT_TRUE(fitLineRobust(pts, l, 3.0, &kept));
    EXPECT_FALSE(kept[18] || kept[31] || kept[70]);
    EXPECT_TRUE(kept[10] && kept[40] && kept[90]);
    EXPECT_NEAR(truth.offset(l.p), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(l.d.x * truth.d.y - l.d.y * truth.d.x), 0.0, 1e-9);
    // A vertical line has no slope in Y and is fitted all the same.
    std::vector<PointF> vertical{{5, 0}, {5, 1}, {5, 2}, {5, 3}};
    ASSERT_TRUE(fitLineRobust(vertical, l));
    EXPECT_NEAR(l.atY(10).x, 5.0, 1e-12);
    // Too few points, or a scatter with no line in it, is no fit.
    EXPECT_FALSE(fitLineRobust(std::vector<PointF>{{0, 0}, {1, 1}}, l));
}

TEST(SubpixelEdges, BoardEdgeLinesTurnedBothPolaritiesWithBurrs) {
    const struct {
        double x, deg;
        bool flip, burr;
    } cases[] = {{351.3, 0.0, false, false}, {350.6, 4.0, true, false},  {352.25, -7.5, false, false},
                 {351.9, 10.0, true, false}, {351.1, -10.0, false, true}, {350.8, 2.5, true, true}};
    const ScanWindow window = scanWindow(0, 60, 100);  // 120 × 200, the edge crosses the rows
    std::vector<double> err, burrErr;  // the burr cases on their own
    for (const auto& c : cases) {
        const TrueLine edge({c.x, 239.4}, 90.0 + c.deg);
        std::string features = boardEdge(edge, c.flip);
        if (c.burr) features += "," + burr(edge, 40.0, 20.0, 90.0 + c.deg, c.flip ? -1 : 1);
        const auto f = testframe::render(features);
        EdgeScan s;
        std::string why;
        ASSERT_TRUE(straightEdgeScan(f.gray, window, kScanLine, s, &why)) << why << " case " << c.x;
        for (int i = 0; i < 2; ++i) {
            auto& e = c.burr ? burrErr : err;
            e.push_back(edge.offset(s.points[static_cast<std::size_t>(i)]));
            EXPECT_NEAR(e.back(), 0.0, 0.04) << "case " << c.x << " point " << i;
        }
        ASSERT_TRUE(straightEdgeScan(f.gray, window, kScanEdgePoint, s, &why)) << why;
        EXPECT_NEAR(edge.offset(s.points[0]), 0.0, c.burr ? 3.0 : 0.2) << "edge point, case " << c.x;
    }
    EXPECT_LE(rms(err), 0.02);
    EXPECT_LE(rms(burrErr), 0.02);
}

TEST(SubpixelEdges, StripeWidthsAndCentresTurnedBothPolaritiesWithBurrs) {
    const struct {
        double width, deg, y;
        bool dark, burr;
    } cases[] = {{40.3, 5.0, 239.3, false, false},  {8.4, -10.0, 240.2, false, false}, {20.7, 0.0, 239.5, true, false},
                 {150.2, 10.0, 238.6, false, false}, {63.1, -3.0, 240.4, true, false},  {31.6, 7.0, 239.8, false, true},
                 {12.5, -6.0, 239.1, true, true}};
    const ScanWindow window = scanWindow(0, 120, 100);
    std::vector<double> widthErr, centreErr;
    for (const auto& c : cases) {
        const TrueLine centre({351.7, c.y}, c.deg);
        std::string features = stripe(centre, c.width, c.dark);
        if (c.burr) features += "," + burr(TrueLine(centre.along(0, c.width / 2), c.deg), -60.0, 24.0, c.deg, 1);
        const auto f = testframe::render(features, 1.0, 2.0, 3);
        LineCentreResult r;
        std::string why;
        ASSERT_TRUE(lineCentre(f.gray, 352, 240, window, r, &why)) << why << " width " << c.width;
        widthErr.push_back(r.width - c.width);
        EXPECT_NEAR(widthErr.back(), 0.0, 0.08) << "width " << c.width;
        for (const PointF m : {r.c, PointF{(r.edges.a1.x + r.edges.b1.x) / 2, (r.edges.a1.y + r.edges.b1.y) / 2}}) {
            centreErr.push_back(centre.offset(m));
            EXPECT_NEAR(centreErr.back(), 0.0, 0.06) << "centre, width " << c.width;
        }
    }
    EXPECT_LE(rms(widthErr), 0.03);
    EXPECT_LE(rms(centreErr), 0.02);
}

TEST(SubpixelEdges, RectanglesTurnedBothPolaritiesWithBurrs) {
    const struct {
        double w, h, deg;
        bool dark, burr;  // burr: a lump of the pad's material on a tenth of its right side
    } cases[] = {{100.4, 60.2, 0.0, false, false}, {150.0, 80.0, 3.0, false, false}, {120.6, 90.3, -10.0, true, false},
                 {80.2, 50.7, 10.0, false, false}, {140.3, 70.1, -5.0, true, false},  {110.2, 70.4, 6.0, false, true},
                 {90.7, 60.3, -4.0, true, true}};
    std::vector<double> sideErr, angleErr;
    for (const auto& c : cases) {
        const PointF centre{351.6, 239.3};
        std::string features = pad(centre, c.w, c.h, c.deg, c.dark);
        if (c.burr) {
            // The right side runs up the frame at c.deg + 90°; its outside is on the left of that.
            const TrueLine right(TrueLine(centre, c.deg).along(c.w / 2), c.deg + 90.0);
            features += "," + pad(right.along(c.h / 5, 1.5), c.h / 10, 3.0, c.deg + 90.0, c.dark);
        }
        const auto f = testframe::render(features, 1.0, 2.0, 5);
        GrayState lv;
        applyAutomaticLevels(lv, f.gray);
        RectangleResult r;
        std::string why;
        ASSERT_TRUE(rectangleInFrame(f.gray, 352, 240, 200, 160, lv, r, &why)) << why << " pad " << c.w;
        sideErr.push_back(r.length - c.w);
        sideErr.push_back(r.width - c.h);
        angleErr.push_back(wrap180(r.angle - c.deg));
        EXPECT_NEAR(r.length, c.w, 0.08) << c.w;
        EXPECT_NEAR(r.width, c.h, 0.08) << c.w;
        EXPECT_NEAR(angleErr.back(), 0.0, 0.02) << c.w;
        EXPECT_NEAR(r.centre.x, centre.x, 0.1) << c.w;
        EXPECT_NEAR(r.centre.y, centre.y, 0.1) << c.w;
    }
    EXPECT_LE(rms(sideErr), 0.03);
    EXPECT_LE(rms(angleErr), 0.008);
}

TEST(SubpixelEdges, RulerMarksVerticalAndHorizontal) {
    const struct {
        PointF at;
        double deg, width;
        bool vertical;
    } cases[] = {{{357.3, 240.0}, 90.0, 4.0, true}, {{349.6, 240.0}, 90.5, 8.2, true}, {{352.0, 236.7}, 0.0, 4.0, false},
                 {{352.0, 243.2}, -0.8, 6.4, false}};
    for (const auto& c : cases) {
        const TrueLine mark(c.at, c.deg);
        const auto f = testframe::render(stripe(mark, c.width));
        GrayState lv;
        applyAutomaticLevels(lv, f.gray);
        const int seedX = static_cast<int>(std::lround(c.at.x)), seedY = static_cast<int>(std::lround(c.at.y));
        MarkFound m;
        std::string why;
        ASSERT_TRUE(findMark(f.gray, seedX, seedY, c.vertical ? 60 : 400, c.vertical ? 400 : 60, lv, m, &why)) << why;
        EXPECT_EQ(m.vertical, c.vertical);
        EXPECT_NEAR(mark.offset(m.centre), 0.0, 0.03) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(wrap180(2 * (m.angle - c.deg)) / 2, 0.0, 0.05);
        double centre = 0.0;
        ASSERT_TRUE(markCentre(f.gray, seedX, seedY, c.vertical ? 60 : 400, c.vertical ? 400 : 60, lv, centre, &why));
        EXPECT_DOUBLE_EQ(centre, c.vertical ? m.centre.x : m.centre.y);
    }
}

TEST(SubpixelEdges, RefinementWithoutPlateausIsAFailureNotThePixelResult) {
    // A gentle ramp: the pixel scan finds its steepest pair, but no two plateaus exist within the
    // refinement's reach.
    GrayImage ramp(704, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 704; ++x) ramp.at(x, y) = static_cast<std::uint8_t>(std::clamp((x - 250) / 2 + ((x * 7 + y * 3) % 5), 0, 255));
    EdgeScan s;
    std::string why;
    EXPECT_FALSE(straightEdgeScan(ramp, scanWindow(0, 60, 100), kScanLine, s, &why));
    EXPECT_NE(why.find("plateau"), std::string::npos) << why;
    // The same through the profiles directly: a flat image has no step.
    GrayImage flat(64, 64);
    flat.pixels.assign(flat.pixels.size(), 90);
    EdgeProfiles p;
    for (int r = 10; r < 50; ++r) p.add(r, 30.5, 0, 63);
    RefinedEdge e;
    EXPECT_FALSE(refineEdge(flat, p, kMinEdgeContrast, e, &why));
    EXPECT_NE(why.find("plateau"), std::string::npos) << why;
}
