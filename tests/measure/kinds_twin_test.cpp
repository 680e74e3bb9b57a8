// Automatic kinds on frames of the simulated camera looking at the demo coupon: the session with
// the real finders, pixel conversion and gray levels, the stage standing where the test puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "measure/measure_session.h"
#include "measure/measure_session_vision.h"
#include "shell/scripted_host.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "video/frame_grab.h"

namespace z9::measure {
namespace {

// Keeps the waits the measurement asked for.
struct DelayHost : ScriptedHost {
    std::vector<int> delays;
    std::function<void(int)> onDelay;  // sees what is on the picture during the wait
    void delayMs(int ms) override {
        delays.push_back(ms);
        if (onDelay) onDelay(ms);
        ScriptedHost::delayMs(ms);
    }
    int count(int ms) const { return int(std::count(delays.begin(), delays.end(), ms)); }
};

struct Twin : MeasureSurroundings {
    DelayHost host;
    DisplayState display;
    MeasureList list;
    CoordinateModel coords;
    sim::Scene scene = sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/demo.json");
    CcdCalibration cal = CcdCalibration::from(scene.camera.pxPerMm[0], scene.camera.pxPerMm[1]);
    GrayImage gray;
    GrayState levels;
    AidSettings aid;
    LightState lights;
    std::shared_ptr<VisionState> vision = std::make_shared<VisionState>();
    std::unique_ptr<MeasureSession> session;
    std::uint64_t seed = 1;
    int grabs = 0;

    Twin() {
        coords.settings.machineType = 4;
        session = std::make_unique<MeasureSession>(
            MeasureBinding{host, display, list, coords, cal, aid, levels, lights, nullptr, *this});
        vision->gray = &gray;
        bindVisionFinders(*session, vision);
    }
    bool grabFrame() override {
        ++grabs;
        sim::StageView view;
        view.xMm = coords.workX / 1000.0;
        view.yMm = coords.workY / 1000.0;
        const Image24 frame = sim::renderFrame(scene, view, seed++);
        grayOfRegion(frame, 0, 0, kFrameHeight, kFrameWidth, gray);
        levelsAfterGrab(*session, *vision, gray);
        return true;
    }
    // The stage (and so the workpiece position, origin 0) at (x, y) mm.
    void stageAt(double xMm, double yMm) {
        coords.workX = xMm * 1000.0;
        coords.workY = yMm * 1000.0;
    }
    MeasureProcedure& proc() { return session->procedure; }
};

TEST(Twin, HoleMeasuredAutomaticallyGivesTheSceneCentreAndDiameter) {
    Twin t;
    t.stageAt(100.06, 79.97);  // drill 1.00 at (100, 80), a little off the crosshair
    ASSERT_TRUE(t.proc().start("miACircleCD"));
    ASSERT_TRUE(t.proc().isOpen()) << (t.host.messages.empty() ? "" : t.host.messages.back());
    t.proc().ok();
    ASSERT_EQ(t.list.count(), 1);
    const MeasureRecord& r = t.list.at(0);
    EXPECT_NEAR(r.x[0], 100000.0, 2.0);
    EXPECT_NEAR(r.y[0], 80000.0, 2.0);
    EXPECT_NEAR(r.value1, 1000.0, 2.0);
    EXPECT_EQ(t.aid.shape, AidShape::Circle);
    EXPECT_NEAR(t.aid.circleR, 50, 1);
}

TEST(Twin, DistanceOfTwoHoles) {
    Twin t;
    t.stageAt(100.0, 80.0);
    ASSERT_TRUE(t.proc().start("miATwoPoint"));
    ASSERT_TRUE(t.proc().isOpen());
    t.proc().ok();
    t.stageAt(103.02, 80.01);  // drill 0.80 at (103, 80)
    t.proc().ok();
    ASSERT_EQ(t.list.count(), 1);
    EXPECT_NEAR(t.list.at(0).value1, 3000.0, 3.0);
    EXPECT_NEAR(t.list.at(0).x[0], 101500.0, 3.0);
}

TEST(Twin, LineWidthOfATrace) {
    Twin t;
    t.stageAt(110.0, 91.01);  // trace 0.20 along y = 91
    ASSERT_TRUE(t.proc().start("miALineW"));
    t.proc().ok();
    ASSERT_TRUE(t.host.messages.empty()) << t.host.messages.front();
    // sub-pixel edges: the 0.200 mm trace reads 200.0 ± 0.5 µm, its centre within 0.5 µm
    EXPECT_NEAR(t.proc().work().value1, 200.0, 0.5);
    EXPECT_NEAR(t.proc().work().y[0], 91000.0, 0.5);
    t.proc().ok();
    EXPECT_EQ(t.list.count(), 1);
}

TEST(Twin, BoardEdge) {
    Twin t;
    t.stageAt(90.1, 100.0);  // board left edge at x = 90
    ASSERT_TRUE(t.proc().start("miALineS"));
    t.proc().ok();
    ASSERT_TRUE(t.host.messages.empty()) << t.host.messages.front();
    EXPECT_NEAR(t.proc().work().x[0], 90000.0, 0.5);  // a twentieth of a pixel
    EXPECT_NEAR(t.proc().work().x[1], 90000.0, 0.5);
    EXPECT_NEAR(t.proc().work().x[2], 90000.0, 0.5);
}

TEST(Twin, RectangleOfAPad) {
    Twin t;
    t.aid.shape = AidShape::Rectangle;
    t.aid.rectS = 0;
    t.aid.rectEx = 100;
    t.aid.rectEy = 60;
    t.stageAt(105.02, 85.01);  // pad 1.5 × 0.8 at (105, 85)
    ASSERT_TRUE(t.proc().start("miARectangle"));
    t.proc().ok();
    ASSERT_TRUE(t.host.messages.empty()) << t.host.messages.front();
    const auto& w = t.proc().work();
    EXPECT_NEAR(w.value1, 1500.0, 0.5);  // the pad's sides within a twentieth of a pixel
    EXPECT_NEAR(w.value2, 800.0, 0.5);
    EXPECT_NEAR(w.x[0], 105000.0, 0.5);
    EXPECT_NEAR(w.y[0], 85000.0, 0.5);
}

TEST(Twin, LineToLineDistanceOfTwoTraceEdges) {
    // kind 17: two points on each edge of the 0.50 trace (y = 93.7 ± 0.25)
    Twin t;
    t.aid.shape = AidShape::Rectangle;
    ASSERT_TRUE(t.proc().start("miADistOfTwoLineAuto"));
    for (double x : {105.0, 106.0}) {
        t.stageAt(x, 93.45 + 0.05);
        t.proc().ok();
    }
    for (double x : {105.0, 106.0}) {
        t.stageAt(x, 93.95 - 0.05);
        t.proc().ok();
    }
    ASSERT_TRUE(t.host.messages.empty());
    EXPECT_NEAR(t.proc().work().value1, 500.0, 10.0);
}

TEST(Twin, FindersLeaveTheirFeedbackForTheLivePicture) {
    Twin t;
    AutoResult out;
    // true circle: the circle found itself
    t.stageAt(100.0, 80.0);
    ASSERT_TRUE(t.session->detector.autoCircle(out));
    EXPECT_TRUE(t.session->detector.marks.circle);
    EXPECT_TRUE(t.session->detector.marks.outline.empty());
    // cross circle: the traced edges of its four quarters in the pen colour, no circle
    t.vision->circleType = CircleType::Cross;
    clearTarget(t.vision->target);
    t.aid.penColour = {0, 0, 255};
    t.stageAt(120.0, 85.0);
    ASSERT_TRUE(t.session->detector.autoCircle(out)) << (t.host.messages.empty() ? "" : t.host.messages.front());
    const FoundMarks& marks = t.session->detector.marks;
    EXPECT_FALSE(marks.circle);
    ASSERT_EQ(marks.outline.size(), 8u);
    EXPECT_EQ(marks.traceColour, (Color{0, 0, 255}));
    for (const auto& side : marks.outline) {
        ASSERT_GT(side.size(), 5u);
        for (const PointF& p : side) EXPECT_LT(std::hypot(p.x - 352.0, p.y - 240.0), 120.0);
    }
    // a trace along the rows: each traced column from edge to edge, no wait
    t.host.delays.clear();
    t.stageAt(110.0, 91.01);
    ASSERT_TRUE(t.session->detector.lineCentre(out, 352, 240, false, true));
    EXPECT_GT(marks.traced.size(), 20u);
    EXPECT_EQ(marks.traced.size() % 2, 0u);
    EXPECT_EQ(t.host.count(kTraceFeedbackMs), 0);
    // an edge scan in the aid window stays on the picture 200 ms, the window painted red before the
    // edge and blue after it; the painting goes when the wait is over
    t.host.delays.clear();
    t.aid.shape = AidShape::Rectangle;
    t.aid.rectS = 0;
    t.aid.rectEx = 60;
    t.aid.rectEy = 30;
    Image24 held;
    int heldLeft = -1, heldTop = -1;
    t.host.onDelay = [&](int ms) {
        if (ms != kWindowFeedbackMs) return;
        held = marks.window;
        heldLeft = marks.windowLeft;
        heldTop = marks.windowTop;
    };
    t.stageAt(90.1, 100.0);  // the board's left edge 0.1 mm left of the crosshair
    ASSERT_TRUE(t.session->detector.edgePoint(out));
    EXPECT_EQ(t.host.count(kWindowFeedbackMs), 1);
    EXPECT_FALSE(marks.segments.empty());
    EXPECT_TRUE(marks.window.empty());
    ASSERT_EQ(held.width, 120);
    ASSERT_EQ(held.height, 60);
    EXPECT_EQ(heldLeft, 352 - 60);
    EXPECT_EQ(heldTop, 240 - 30);
    const double edgeColumn = marks.segments[0].x - heldLeft;
    for (int y = 0; y < held.height; y += 7) {
        int reds = 0;
        for (int x = 0; x < held.width; ++x) {
            const std::uint8_t* p = held.row(y) + 3 * x;
            const bool red = p[2] == 255 && p[0] == 0;
            ASSERT_TRUE(red || (p[0] == 255 && p[2] == 0)) << "row " << y << " column " << x;
            if (red) {
                EXPECT_EQ(reds, x) << "red only before the edge";
                ++reds;
            }
        }
        EXPECT_NEAR(reds, edgeColumn, 1.5) << "row " << y;
    }
}

// The painted window of a column scan: above each column's edge red, below it blue.
TEST(ScanWindowFeedback, ColumnScanPaintsAboveTheEdgeRed) {
    EdgeScan scan;
    scan.rowScan = false;
    scan.edges = {0, 1, 2, 3};
    const Image24 img = scanWindowFeedback(scan, {10, 20, 4, 3});
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(img.row(y)[3 * x + 2] == 255, y < scan.edges[std::size_t(x)]) << x << "," << y;
    scan.edges.pop_back();  // a table shorter than the window paints nothing
    EXPECT_TRUE(scanWindowFeedback(scan, {10, 20, 4, 3}).empty());
}

}  // namespace
}  // namespace z9::measure
