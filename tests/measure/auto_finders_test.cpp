// The automatic finders on rendered frames with known truth: circles of every type, the target
// memory, the arc, the line centre and width, the rectangle and the mark centre.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "geometry/rendered_frame.h"
#include "measure/auto_arc.h"
#include "measure/auto_circle.h"
#include "measure/frame_levels.h"
#include "measure/frame_points.h"
#include "measure/trace_stripe.h"

using namespace z9;
using namespace z9::measure;

namespace {

CircleSearch searchFor(const GrayImage& g) {
    const AutoLevels l = automaticLevels(g);
    CircleSearch s;
    s.black = l.black;
    s.white = l.white;
    return s;
}

std::string at(const char* type, double px, double py, const std::string& rest) {
    std::ostringstream s;
    s.precision(12);
    s << R"({"type":")" << type << R"(","x":)" << testframe::mmX(px) << R"(,"y":)" << testframe::mmY(py) << "," << rest << "}";
    return s.str();
}

}  // namespace

TEST(AutoCircle, TrueCircleBothPolaritiesSubPixel) {
    const struct {
        double cx, cy, r;
        bool backLight;
    } cases[] = {{352.3, 239.6, 15.2, false}, {340.7, 251.2, 60.4, true}, {360.1, 230.9, 183.3, false}, {347.5, 244.4, 99.9, true}};
    for (const auto& c : cases) {
        const auto f = testframe::render(testframe::hole(c.cx, c.cy, c.r), 1.0, 2.0, 7, c.backLight ? 255 : -1, c.backLight ? 0 : 180);
        CircleFound found;
        std::string why;
        ASSERT_TRUE(findCircle(f.gray, CircleType::True, 352, 240, searchFor(f.gray), found, &why)) << why;
        EXPECT_EQ(found.polarity, c.backLight ? 1 : 0);
        EXPECT_NEAR(found.x, f.truth[0].cx, 0.03) << c.r;
        EXPECT_NEAR(found.y, f.truth[0].cy, 0.03) << c.r;
        EXPECT_NEAR(found.r, f.truth[0].rx, 0.03) << c.r;
        EXPECT_TRUE(found.fit.subpixel);
        EXPECT_TRUE(found.drawFilled);
        EXPECT_EQ(found.radius, ftoi45(found.r));
    }
}

TEST(AutoCircle, FaintSoftRimsWithABurrOrANick) {
    // Contrast about 30 gray levels, blur sigma 2 px, noise 2; a disc of the surrounding material
    // (burr) or of the hole's (nick) astride the rim over a tenth of it.
    enum Defect { None, Burr, Nick };
    const struct {
        double cx, cy, r;
        bool backLight;
        Defect defect;
        double at;  // direction of the defect, degrees
    } cases[] = {{352.3, 239.6, 35.2, false, None, 0},   {345.7, 244.2, 80.4, true, None, 0},
                 {357.1, 236.9, 140.3, false, Burr, 30}, {349.5, 241.4, 60.9, true, Burr, 200},
                 {354.6, 238.2, 110.6, false, Nick, 120}, {350.2, 242.7, 45.3, true, Nick, 300}};
    double centre2 = 0.0, radius2 = 0.0;
    for (const auto& c : cases) {
        std::string features = testframe::hole(c.cx, c.cy, c.r);
        if (c.defect != None) {
            const double a = c.at * 3.14159265358979 / 180.0, half = c.r * std::sin(3.14159265358979 * 0.1);
            const double d = c.r + (c.defect == Burr ? 0.5 : -0.5) * half;
            std::string disc = testframe::hole(c.cx + d * std::cos(a), c.cy + d * std::sin(a), half, "dot");
            disc.pop_back();
            features += "," + disc + (c.defect == Burr ? R"(,"material":"mask"})" : R"(,"material":"hole"})");
        }
        const auto f = testframe::render(features, 2.0, 2.0, 11, c.backLight ? 33 : -1, c.backLight ? 0 : 115);
        CircleSearch s = searchFor(f.gray);
        CircleTarget target;
        CircleFound found;
        std::string why;
        ASSERT_TRUE(automaticCircle(f.gray, CircleType::True, s, target, 10, 200.0, found, &why)) << why << " r " << c.r;
        const double e = std::hypot(found.x - f.truth[0].cx, found.y - f.truth[0].cy);
        EXPECT_LT(e, 0.03) << "centre, r " << c.r;
        EXPECT_NEAR(found.r, f.truth[0].rx, 0.03) << "radius, r " << c.r;
        centre2 += e * e;
        radius2 += (found.r - f.truth[0].rx) * (found.r - f.truth[0].rx);
    }
    EXPECT_LE(std::sqrt(centre2 / std::size(cases)), 0.016);
    EXPECT_LE(std::sqrt(radius2 / std::size(cases)), 0.02);
}

TEST(AutoCircle, EllipseEntryUsesThePixelFitAndHalfCircleItsArc) {
    const auto f = testframe::render(testframe::hole(352.4, 240.2, 50.0));
    CircleFound e;
    ASSERT_TRUE(findCircle(f.gray, CircleType::Ellipse, 352, 240, searchFor(f.gray), e));
    EXPECT_NEAR(e.x, f.truth[0].cx, 0.5);
    EXPECT_NEAR(e.r, 50.0, 0.5);
    EXPECT_FALSE(e.drawFilled);
    // A copper half disc keeping its right half, seeded inside the kept half.
    const auto h = testframe::render(at("half_circle", 340.3, 240.6, R"("d":0.6,"angle":0)"));
    CircleFound hc;
    std::string why;
    ASSERT_TRUE(findCircle(h.gray, CircleType::Half, 370, 240, searchFor(h.gray), hc, &why)) << why;
    EXPECT_EQ(hc.polarity, 1);
    EXPECT_NEAR(hc.x, h.truth[0].cx, 0.1);
    EXPECT_NEAR(hc.y, h.truth[0].cy, 0.1);
    EXPECT_NEAR(hc.r, 60.0, 0.1);
}

TEST(AutoCircle, RingGivesTheOuterCircleAndCrossCircleTheWholeCircle) {
    const auto f = testframe::render(at("ring", 352.2, 239.7, R"("d":0.8,"d_inner":0.3)"));
    CircleFound ring;
    std::string why;
    ASSERT_TRUE(findCircle(f.gray, CircleType::Ring, 352, 240, searchFor(f.gray), ring, &why)) << why;
    EXPECT_EQ(ring.ringValue, 2);
    EXPECT_NEAR(ring.x, f.truth[0].cx, 0.05);
    EXPECT_NEAR(ring.y, f.truth[0].cy, 0.05);
    EXPECT_NEAR(ring.r, 80.0, 0.05);

    const auto c = testframe::render(at("cross_circle", 351.6, 240.3, R"("d":1.0,"bar_w":0.1)"));
    CircleFound cross;
    ASSERT_TRUE(findCircle(c.gray, CircleType::Cross, 392, 280, searchFor(c.gray), cross, &why)) << why;
    EXPECT_EQ(cross.quarters.size(), 4u);
    EXPECT_NEAR(cross.x, c.truth[0].cx, 0.1);
    EXPECT_NEAR(cross.y, c.truth[0].cy, 0.1);
    EXPECT_NEAR(cross.r, 100.0, 0.1);
    EXPECT_FALSE(cross.drawFilled);
    // The target remembers one quarter only.
    EXPECT_LT(cross.targetArea, static_cast<long long>(3.1416 * 100 * 100 / 3));
}

TEST(AutoCircle, FailuresAreReportedNotGuessed) {
    GrayImage flat(704, 480);
    flat.pixels.assign(flat.pixels.size(), 128);
    CircleFound f;
    std::string why;
    EXPECT_FALSE(findCircle(flat, CircleType::True, 352, 240, searchFor(flat), f, &why));
    EXPECT_EQ(why, "Scan fail_OY.");
    for (auto t : {CircleType::Ring, CircleType::Cross, CircleType::Half, CircleType::Ellipse})
        EXPECT_FALSE(findCircle(flat, t, 352, 240, searchFor(flat), f, &why));
    EXPECT_FALSE(findCircle(flat, CircleType::True, -1, 240, searchFor(flat), f, &why));
    EXPECT_FALSE(findCircle(flat, CircleType::True, 703, 479, searchFor(flat), f, &why));
    // A rectangle is no circle: its straight sides must not give a huge circle.
    const auto pad = testframe::render(at("pad", 352, 240, R"("w":0.6,"h":0.3)"));
    EXPECT_FALSE(findCircle(pad.gray, CircleType::True, 352, 240, searchFor(pad.gray), f, &why));
    // A hole touching the border is not traced.
    const auto cut = testframe::render(testframe::hole(352, 30, 60));
    EXPECT_FALSE(findCircle(cut.gray, CircleType::True, 352, 30, searchFor(cut.gray), f, &why));
}

TEST(AutoCircle, TargetMemoryFindsTheNextCircleOffCentre) {
    const auto first = testframe::render(testframe::hole(352, 240, 30));
    const CircleSearch s = searchFor(first.gray);
    CircleTarget target;
    CircleFound f;
    ASSERT_TRUE(automaticCircle(first.gray, CircleType::True, s, target, 20, 200.0, f));
    EXPECT_EQ(target.polarity, 0);
    EXPECT_NEAR(target.radiusMm, 30 / 200.0, 0.006);
    EXPECT_GT(target.areaMm2, 0.0);
    // The next hole lies 70 px off the centre, beside a small dust speck nearer to it.
    const auto next = testframe::render(testframe::hole(422.5, 250.5, 30) + "," + testframe::hole(340, 240, 3));
    std::string why;
    ASSERT_TRUE(automaticCircle(next.gray, CircleType::True, s, target, 20, 200.0, f, &why)) << why;
    EXPECT_NEAR(f.x, next.truth[0].cx, 0.05);
    EXPECT_NEAR(f.y, next.truth[0].cy, 0.05);
    // Without a target the search stays near the centre, passes over the speck and fails.
    clearTarget(target);
    EXPECT_FALSE(automaticCircle(next.gray, CircleType::True, s, target, 20, 200.0, f, &why));
    // A ring is remembered by what the search looks for (its hole) and found again off the centre.
    const auto ring = testframe::render(at("ring", 352, 240, R"("d":0.6,"d_inner":0.3)"));
    const CircleSearch rs = searchFor(ring.gray);
    ASSERT_TRUE(automaticCircle(ring.gray, CircleType::Ring, rs, target, 20, 200.0, f, &why)) << why;
    EXPECT_EQ(target.typeIndex, static_cast<int>(CircleType::Ring));
    const auto movedRing = testframe::render(at("ring", 480.5, 300.5, R"("d":0.6,"d_inner":0.3)"));
    ASSERT_TRUE(automaticCircle(movedRing.gray, CircleType::Ring, rs, target, 20, 200.0, f, &why)) << why;
    EXPECT_NEAR(f.x, 480.5, 0.1);
    EXPECT_NEAR(f.y, 300.5, 0.1);
    // A small circle whose centre is 18 px off the image centre is still found from the centre.
    const auto small = testframe::render(testframe::hole(370, 240, 15));
    ASSERT_TRUE(automaticCircle(small.gray, CircleType::True, searchFor(small.gray), target, 20, 200.0, f, &why)) << why;
    EXPECT_NEAR(f.x, small.truth[0].cx, 0.05);
}

TEST(AutoArc, ConsensusFitThroughTheScanLines) {
    // A disc whose rim passes the crosshair: centre 150 px to its left, like the arc aid's centre.
    const auto f = testframe::render(testframe::hole(202.4, 240.3, 150.0));
    ArcAid aid;
    aid.R = 150;
    aid.w = 40;
    aid.S = 100;
    ArcScan scan;
    ArcCircle c;
    std::string why;
    ASSERT_TRUE(automaticArc(f.gray, aid, scan, c, &why)) << why;
    EXPECT_EQ(scan.edges.size(), 201u);
    EXPECT_NEAR(c.cx, f.truth[0].cx, 1.0);
    EXPECT_NEAR(c.cy, f.truth[0].cy, 1.0);
    EXPECT_NEAR(c.r, 150.0, 1.0);
    aid.S = 400;  // cut to 351
    ASSERT_TRUE(arcScan(f.gray, aid, scan, &why));
    EXPECT_EQ(scan.S, 351);
    aid.R = 300;  // the lines at the ends of the band start outside the frame
    EXPECT_FALSE(automaticArc(f.gray, aid, scan, c, &why));
    EXPECT_EQ(why, "Scan area is wrong.");
    const std::vector<PointF> two{{0, 0}, {1, 1}};
    EXPECT_FALSE(arcFit(two, 1, 1, c));
}

TEST(StripeTraces, LineCentreWidthAndSingleColumnFailure) {
    // A horizontal copper trace 20 px wide through the crosshair.
    const auto f = testframe::render(R"({"type":"trace","x1":90,"y1":80.0,"x2":110,"y2":80.0,"w":0.1})");
    LineCentreResult r;
    std::string why;
    ASSERT_TRUE(lineCentre(f.gray, 352, 240, scanWindow(0, 40, 20), r, &why)) << why;
    EXPECT_TRUE(r.trace.byColumns);
    EXPECT_NEAR(r.width, 20.0, 1.5);
    EXPECT_NEAR(r.c.y, 239.0, 1.0);
    EXPECT_LT(r.edges.a1.x, r.edges.a2.x);
    EXPECT_LT(r.edges.a1.y, r.edges.b1.y);
    AutoResult out;
    fillLineCentre(out, r, PixelConversion{200, 200, 0, 0, 0});
    EXPECT_NEAR(out.value, r.width * 5.0, 1e-6);
    EXPECT_EQ(out.x, out.a1.x);
    // A stripe 2 px wide ends the trace at the seed column: a failed detection.
    GrayImage thin(704, 480);
    thin.pixels.assign(thin.pixels.size(), 30);
    for (int x = 0; x < 704; ++x) thin.at(x, 240) = thin.at(x, 241) = 220;
    GrayState lv{100, 150, false};
    StripeEdges e;
    EXPECT_FALSE(singleThresholdStripe(thin, 352, 240, 80, 40, lv, false, e, nullptr, &why));
    EXPECT_TRUE(lv.whiteActive);
}

TEST(StripeTraces, RectangleFromBothTraces) {
    const auto f = testframe::render(at("pad", 351, 239, R"("w":0.5,"h":0.3)"));
    GrayState lv;
    applyAutomaticLevels(lv, f.gray);
    RectangleResult r;
    std::string why;
    ASSERT_TRUE(rectangleInFrame(f.gray, 352, 240, 80, 40, lv, r, &why)) << why;
    EXPECT_NEAR(r.length, 100.0, 1.5);
    EXPECT_NEAR(r.width, 60.0, 1.5);
    EXPECT_NEAR(r.centre.x, 351.0, 1.0);
    EXPECT_NEAR(r.centre.y, 239.0, 1.0);
    EXPECT_NEAR(std::fmod(r.angle + 180.0, 360.0) - 180.0, 0.0, 1.0);
    EXPECT_LT(r.k1.x, r.k2.x);
    GrayImage flat(704, 480);
    flat.pixels.assign(flat.pixels.size(), 77);
    GrayState fl{79, 75, false};
    EXPECT_FALSE(rectangleInFrame(flat, 352, 240, 80, 40, fl, r, &why));
}

TEST(StripeTraces, MarkCentreOfAVerticalMark) {
    // A mark 4 px wide centred on column 357, longer than the window.
    const auto f = testframe::render(R"({"type":"trace","x1":100.03,"y1":78.5,"x2":100.03,"y2":81.5,"w":0.02})");
    GrayState lv;
    applyAutomaticLevels(lv, f.gray);
    double c = 0;
    std::string why;
    ASSERT_TRUE(markCentre(f.gray, 357, 240, 60, 400, lv, c, &why)) << why;
    EXPECT_NEAR(c, 357.0, 1.0);
}

TEST(AutoCircle, AspectPairMakesNonSquarePixelsRound) {
    // 200 px/mm across, 180 px/mm down: a round hole is an ellipse in the frame.
    const sim::Scene scene = sim::parseScene(
        R"({"machine":{"type":4,"start_mm":[100,80,0]},"camera":{"px_per_mm":[200,180],"blur_px":1.0,"noise":2.0,"seed":1},)"
        R"("features":[{"type":"hole","x":100.01,"y":79.99,"d":0.8}]})",
        "aspect");
    sim::StageView view;
    view.xMm = 100;
    view.yMm = 80;
    const GrayImage g = testframe::toGray(sim::renderFrame(scene, view, 3));
    const auto truth = sim::truthInView(scene, view);
    CircleSearch s = searchFor(g);
    const double upx = 1000.0 / 200, upy = 1000.0 / 180, mean = std::sqrt(upx * upy);
    s.kx = mean / upx;
    s.ky = mean / upy;
    s.ratio = 200.0 / 180.0;
    CircleFound f;
    std::string why;
    ASSERT_TRUE(findCircle(g, CircleType::True, 352, 240, s, f, &why)) << why;
    EXPECT_NEAR(f.x, truth[0].cx, 0.05);
    EXPECT_NEAR(f.y, truth[0].cy, 0.05);
    EXPECT_NEAR(f.r, 0.4 * std::sqrt(200.0 * 180.0), 0.05);
}
