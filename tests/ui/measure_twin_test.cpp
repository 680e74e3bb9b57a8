// Measurements in the main window on frames of the simulated camera (demo coupon): the menu item,
// OK for each point, the record in the grid, and the autosave holding what was measured.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "data/file_ops.h"
#include "measure/measure_session_vision.h"
#include "shell/scripted_host.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "ui/link_panel.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_menu.h"
#include "video/frame_grab.h"

namespace z9::ui {
namespace {

// The camera alone on the twin (no machine link): the stage stands where the coordinate model says,
// so the test moves it by setting the coordinates, and every grab renders the coupon there.
struct TwinWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    Station* station = nullptr;

    TwinWindow() {
        window.open(StationSetup{dir.path().toStdString(), true, false}, host);
        station = window.station.get();
        window->show();
        QApplication::processEvents();
        host.messages.clear();
    }
    AidSettings& aid() { return station->aid; }
    void stageAt(double xMm, double yMm) {
        station->coords.workX = xMm * 1000.0;
        station->coords.workY = yMm * 1000.0;
    }
    void start(const char* item) { window->action(item)->trigger(); }
    void ok() { QTest::mouseClick(window->findChild<QPushButton*>("btVedioMOK"), Qt::LeftButton); }
    bool panelOpen() { return window->findChild<QWidget*>("PanelVideoMessage")->isVisible(); }
    std::string cell(int row, int column) { return window->gridModel().cellText(row, column); }
    std::string noMessages() { return host.messages.empty() ? "" : host.messages.front(); }
};

TEST(MeasureTwin, OperatorMeasuresTheCouponAndFindsTheRecordsInTheGrid) {
    TwinWindow t;
    // manual distance of two points
    t.start("miHTwoPoint");
    t.stageAt(100.0, 80.0);
    t.ok();
    t.stageAt(103.0, 84.0);
    t.ok();
    t.ok();
    ASSERT_EQ(t.window->list().count(), 1);

    // automatic circle: drill 1.00 at (100, 80)
    t.stageAt(100.04, 79.98);
    t.start("miACircleCD");
    ASSERT_TRUE(t.panelOpen()) << t.noMessages();
    t.ok();
    ASSERT_EQ(t.window->list().count(), 2);
    EXPECT_NEAR(t.window->list().at(1).value1, 1000.0, 2.0);

    // two-circle distance: drills 1.00 and 0.80, 3 mm apart
    t.stageAt(100.0, 80.0);
    t.start("miATwoPoint");
    ASSERT_TRUE(t.panelOpen());
    t.ok();
    t.stageAt(103.0, 80.0);
    t.ok();
    ASSERT_EQ(t.window->list().count(), 3);
    EXPECT_NEAR(t.window->list().at(2).value1, 3000.0, 3.0);

    // line width of the 0.30 trace at y = 92.2
    t.stageAt(110.0, 92.2);
    t.start("miALineW");
    t.ok();
    EXPECT_TRUE(t.panelOpen()) << t.noMessages();
    t.ok();
    ASSERT_EQ(t.window->list().count(), 4);
    EXPECT_NEAR(t.window->list().at(3).value1, 300.0, 15.0);

    // rectangle: pad 1.5 × 0.8 at (105, 85) with a window large enough
    t.aid().shape = AidShape::Rectangle;
    t.aid().rectEx = 100;
    t.aid().rectEy = 60;
    t.stageAt(105.0, 85.0);
    t.start("miARectangle");
    t.ok();
    t.ok();
    ASSERT_EQ(t.window->list().count(), 5);
    EXPECT_NEAR(t.window->list().at(4).value1, 1500.0, 15.0);
    EXPECT_NEAR(t.window->list().at(4).value2, 800.0, 15.0);

    // line to line: the two edges of the 0.50 trace at y = 93.7
    t.aid() = AidSettings{};
    t.start("miADistOfTwoLineAuto");
    const double points[4][2] = {{105.0, 93.5}, {106.0, 93.5}, {105.0, 93.9}, {106.0, 93.9}};
    for (const auto& p : points) {
        t.stageAt(p[0], p[1]);
        t.ok();
    }
    t.ok();
    ASSERT_EQ(t.window->list().count(), 6) << t.noMessages();
    EXPECT_NEAR(t.window->list().at(5).value1, 500.0, 15.0);
    EXPECT_TRUE(t.host.messages.empty()) << t.noMessages();

    // every record has its grid row with its kind and result
    for (int row = 1; row <= 6; ++row) EXPECT_FALSE(t.cell(row, 1).empty()) << row;
    EXPECT_NE(t.cell(2, 4).find("D:1.00"), std::string::npos) << t.cell(2, 4);
    t.window->grab().save(t.dir.filePath("twin.png"));
    if (const char* out = std::getenv("Z9_SCREENSHOT_DIR")) t.window->grab().save(QString::fromUtf8(out) + "/twin.png");

    // the autosave holds what was measured
    ASSERT_TRUE(writeAutosave(t.window->home(), t.window->list()));
    MeasureList back;
    ASSERT_TRUE(loadAutosave(t.window->home(), back, t.host));
    ASSERT_EQ(back.count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.at(i).kind, t.window->list().at(i).kind);
        EXPECT_NEAR(back.at(i).value1, t.window->list().at(i).value1, 0.01);
    }
}

TEST(MeasureTwin, EachCircleTypeMeasuresItsFeatureOfTheCoupon) {
    // The circle-type box picks the finder; each finder on the coupon's feature of its type.
    struct Case {
        int type;
        const char* name;
        double x, y;     // feature centre, mm
        double d, tol;   // expected diameter, um
    };
    const Case cases[] = {
        {1, "cross circle", 120.0, 85.0, 2000.0, 20.0},
        {2, "ring", 120.0, 97.0, 3000.0, 30.0},
        {3, "half circle", 124.0, 80.0, 1500.0, 30.0},
        {4, "ellipse", 120.0, 79.0, 1250.0, 400.0},
    };
    TwinWindow t;
    auto* box = t.window->findChild<QComboBox*>("cbbCircleType");
    ASSERT_NE(box, nullptr);
    int records = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setCurrentIndex(c.type);
        t.host.messages.clear();
        t.stageAt(c.x + 0.03, c.y - 0.02);
        t.start("miACircleCD");
        ASSERT_TRUE(t.panelOpen()) << t.noMessages();
        if (c.type == 1) {  // the traced quarters on the live picture
            QApplication::processEvents();
            t.window->grab().save(t.dir.filePath("cross.png"));
            if (const char* out = std::getenv("Z9_SCREENSHOT_DIR")) t.window->grab().save(QString::fromUtf8(out) + "/cross_circle.png");
        }
        t.ok();
        ASSERT_EQ(t.window->list().count(), ++records) << t.noMessages();
        const MeasureRecord& r = t.window->list().at(records - 1);
        EXPECT_NEAR(r.value1, c.d, c.tol);
        EXPECT_NEAR(r.x[0], c.x * 1000.0, 10.0);
        EXPECT_NEAR(r.y[0], c.y * 1000.0, 10.0);
    }
}

}  // namespace
}  // namespace z9::ui

namespace z9::ui {
namespace {

TEST(MeasureTwin, SimulatedWindowFindsTheHoleUnderTheCameraAndDrawsIt) {
    // the whole machine: simulated controller over its ptys, simulated camera, position timer; a new
    // home folder is seeded with the simulated camera's calibration, so the first measurement is true
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow windowStation(StationSetup{dir.path().toStdString(), true, true, std::string(Z9_SHARE_DIR) + "/scenes/demo.json"}, host);
    MainWindow& window = *windowStation;
    EXPECT_EQ(window.station().calibration.current().calX, 100.0);  // the demo scene's camera
    for (const std::string m : {kCcdCalibrationMissingMessage, "Can't open System Config data file."})
        EXPECT_EQ(std::count(host.messages.begin(), host.messages.end(), m), 0) << m;
    window.show();
    QApplication::processEvents();
    // the stage stands at the scene's start position (100, 80): drill 1.00 under the camera
    ASSERT_TRUE(window.station().link.readPosition());
    EXPECT_NEAR(window.station().coords.workX, 100000.0, 1.0);
    window.action("miACircleCD")->trigger();
    QApplication::processEvents();
    auto* panel = window.findChild<QWidget*>("PanelVideoMessage");
    ASSERT_TRUE(panel->isVisible()) << (host.messages.empty() ? "" : host.messages.back());
    EXPECT_NE(window.findChild<QLabel*>("lbVideoM1")->text().indexOf("D = 1.00"), -1)
        << window.findChild<QLabel*>("lbVideoM1")->text().toStdString();
    EXPECT_FALSE(window.station().session.detector.marks.empty());
    if (const char* out = std::getenv("Z9_SCREENSHOT_DIR")) window.grab().save(QString::fromUtf8(out) + "/sim_circle.png");
    QTest::mouseClick(window.findChild<QPushButton*>("btVedioMOK"), Qt::LeftButton);
    ASSERT_EQ(window.list().count(), 1);
    EXPECT_NEAR(window.list().at(0).value1, 1000.0, 2.0);
    EXPECT_NEAR(window.list().at(0).x[0], 100000.0, 2.0);
    EXPECT_NEAR(window.list().at(0).y[0], 80000.0, 2.0);
    EXPECT_NE(window.gridModel().cellText(1, 4).find("D:1.000"), std::string::npos) << window.gridModel().cellText(1, 4);
}

}  // namespace
}  // namespace z9::ui
