// The calibration procedures in the main window on the twin, driven as an operator drives them: the
// ruler on the still picture at page zoom ×2 (marks set with the picture crosshair, scrolled between
// them), the optical scale run automatically, the zoom table recorded with the lens offsets measured
// by the circle measurement while PanelZoom is shown, and the automatic re-alignment of points taken
// by hand, confirmed in the scan-area dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <vector>

#include "coords/alignment.h"
#include "shell/scripted_host.h"
#include "sim/scene.h"
#include "ui/form_scan_area.h"
#include "ui/main_window.h"
#include "ui/linked_twin_window.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

struct CalWindow : LinkedTwinWindow {
    using LinkedTwinWindow::LinkedTwinWindow;
    void screenshot(const char* name) const {
        window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/" + name));
    }
};

// Centre column of the bright ruler mark near `expected` in the grabbed gray frame (marks are
// chrome on dark glass): the weighted centre of the column profile above its floor.
double markColumn(const GrayImage& g, double expected) {
    std::vector<double> profile(static_cast<std::size_t>(g.width), 0.0);
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c)
            profile[static_cast<std::size_t>(c)] += g.pixels[static_cast<std::size_t>(r) * g.width + c];
    double floor = 1e18, sum = 0, weight = 0;
    const int c0 = static_cast<int>(expected) - 12, c1 = static_cast<int>(expected) + 12;
    for (int c = c0; c <= c1; ++c) floor = std::min(floor, profile[static_cast<std::size_t>(c)]);
    for (int c = c0; c <= c1; ++c) {
        const double w = profile[static_cast<std::size_t>(c)] - floor;
        sum += w * c;
        weight += w;
    }
    return weight > 0 ? sum / weight : expected;
}

TEST(CalibrationProcedures, RulerOnTheStillPictureAtPageZoomTwo) {
    CalWindow t;
    ASSERT_TRUE(t.moveTo(251500.0, 150000.0));  // marks 250 … 253 mm in the frame
    t.station->calibration.setScale(180.0, 180.0);
    t.window->action("CCDCalibration1")->trigger();
    ASSERT_TRUE(t.find("PanelCCDCalibration3")->isVisible());
    t.click("ButtonCCDCalibration3H");
    // The still picture is the frame just grabbed; the marks 3 mm apart, in picture pixels.
    const double m1 = markColumn(t.station->grabber.gray, 352.0 - 1.5 * 200.0);
    const double m2 = markColumn(t.station->grabber.gray, 352.0 + 1.5 * 200.0);
    PictureState& pic = t.station->picture;
    ASSERT_TRUE(pic.setZoom(8, 704, 480));  // ×2: half a picture pixel per view pixel
    // The crosshair on each mark, the page scrolled so that the mark is in view.
    for (double mark : {m1, m2}) {
        pic.scrollX = static_cast<int>(mark) - 100;
        pic.crossX = std::round((mark - pic.scrollX) * 2.0);
        pic.crossY = 200;
        t.click("ButtonCCDCalibration3Mark");
    }
    auto* distance = t.find<QLineEdit>("EditCCDCalibration3Distance");
    ASSERT_TRUE(distance);
    distance->setText(QStringLiteral("3"));
    emit distance->editingFinished();
    t.screenshot("calibration_ruler_panel.png");
    t.click("ButtonCCDOK3");
    // Within 0.2 % of the scene's 200 px/mm; Y untouched.
    EXPECT_NEAR(t.station->calibration.current().calX / 200.0, 1.0, 0.002) << t.lastMessage();
    EXPECT_DOUBLE_EQ(t.station->calibration.current().calY, 180.0);

    // A distance of 0 is refused and nothing changes.
    const double calX = t.station->calibration.current().calX;
    t.window->action("CCDCalibration1")->trigger();
    t.click("ButtonCCDCalibration3H");
    for (double mark : {m1, m2}) {
        pic.scrollX = static_cast<int>(mark) - 100;
        pic.crossX = std::round((mark - pic.scrollX) * 2.0);
        t.click("ButtonCCDCalibration3Mark");
    }
    distance->setText(QStringLiteral("0"));
    emit distance->editingFinished();
    EXPECT_FALSE(t.host.messages.empty());
    t.click("ButtonCCDOK3");
    EXPECT_DOUBLE_EQ(t.station->calibration.current().calX, calX);
}

TEST(CalibrationProcedures, OpticalScaleAutomaticStepsAndOk) {
    CalWindow t;
    ASSERT_TRUE(t.moveTo(200040.0, 149960.0));  // near the 0.4 mm dot
    t.station->coords.rotationAngle = t.station->coords.alignedAngle = 2.0;
    t.window->action("CCDCalibration3")->trigger();
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, 0.0);  // opening clears the rotation
    ASSERT_TRUE(t.find("PanelCCDCalibration2")->isVisible());
    EXPECT_FALSE(t.find<QPushButton>("ButtonCCDOK")->isEnabled());
    // The operator brings the dot near each guide the panel names (a little towards the middle: a
    // 0.4 mm dot on the top or bottom guide exactly would touch the frame's edge), then presses.
    const int guides[4][2] = {{100, 240}, {604, 240}, {352, 40}, {352, 440}};
    for (const auto& g : guides) {
        EXPECT_TRUE(t.find<QLabel>("LabelCCDCalibration2")->text().contains(QString::number(g[0])));
        const double px = 351.0 + (g[0] - 351.0) * 0.94, py = 239.0 + (g[1] - 239.0) * 0.94;
        ASSERT_TRUE(t.moveTo(200000.0 - (px - 351.0) * 5.0, 150000.0 + (py - 239.0) * 5.0));
        t.click("ButtonCCDCalibration2Step");
        ASSERT_TRUE(t.host.messages.empty()) << "guide " << g[0] << "," << g[1] << ": " << t.lastMessage();
    }
    EXPECT_FALSE(t.find<QPushButton>("ButtonCCDCalibration2Step")->isEnabled());
    t.screenshot("calibration_scale_panel.png");
    t.click("ButtonCCDOK");
    EXPECT_NEAR(t.station->calibration.current().calX / 200.0, 1.0, 5e-4);
    EXPECT_NEAR(t.station->calibration.current().calY / 198.0, 1.0, 5e-4);
    EXPECT_FALSE(t.find("PanelCCDCalibration2")->isVisible());
    EXPECT_TRUE(QFile::exists(t.dir.filePath("CCDCalibration.dat")));
}

TEST(CalibrationProcedures, ZoomTableWithLensOffsetsFromTheCircleMeasurement) {
    CalWindow t("calibration_zoom.json");
    const sim::Scene& scene = *t.station->scene();
    t.window->action("miAddCalibra")->trigger();
    ASSERT_TRUE(t.find("PanelZoom")->isVisible());
    for (std::int32_t lens : {0, 20000}) {
        const int zoomed = t.station->link.moveZoomAxes(0, lens);
        ASSERT_TRUE(zoomed == kMoveDone || zoomed == kMoveNothingToDo);
        const auto truth = scene.pxPerMmAtZoom(lens);
        t.station->calibration.setScale(truth[0], truth[1]);
        ASSERT_TRUE(t.moveTo(200020.0, 149985.0));
        // Circle Center & Diameter with the zoom panel shown: its OK measures the lens centre.
        t.window->action("miACircleCD")->trigger();
        ASSERT_TRUE(t.station->session.procedure.isOpen()) << t.lastMessage();
        t.station->session.procedure.ok();
        EXPECT_FALSE(t.station->session.procedure.isOpen());
        EXPECT_EQ(t.station->list.count(), 0);  // nothing stored
        EXPECT_TRUE(t.find<QLabel>("LabelCompenX")->text().contains("mm"));
        t.click("ButtonZoomNum");
    }
    EXPECT_NEAR(t.find<QLabel>("LabelCompenX")->text().section('=', 1).remove("mm").toDouble(), 0.006, 0.001);
    t.screenshot("calibration_zoom_panel.png");
    t.click("ButtonZoomOK");
    ASSERT_EQ(t.station->zoomTable.entries.size(), 2u);
    EXPECT_NEAR(t.station->zoomTable.entries[1].offsetX, 6.0, 1.0);
    EXPECT_NEAR(t.station->zoomTable.entries[1].offsetY, -4.0, 1.0);
    auto* menu = t.find<QMenu>("miCalibra");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().size(), 2);
    // Kind 1 without the zoom panel stores its record again.
    ASSERT_TRUE(t.moveTo(200000.0, 150000.0));
    t.window->action("miACircleCD")->trigger();
    t.station->session.procedure.ok();
    EXPECT_EQ(t.station->list.count(), 1);
}

TEST(CalibrationProcedures, RealignmentConfirmsHandTakenPointsInTheScanAreaDialog) {
    CalWindow t;
    const double a = 1.25 * 3.141592653589793 / 180.0;
    t.station->list.currentKind = 101;  // points taken by hand: the crosshair position
    // Origin and Left on the origin dot, Right on the X-axis dot, OK.
    ASSERT_TRUE(t.moveTo(400000.0, 250000.0));
    t.window->action("CCDHorizontalAngle")->trigger();
    t.click("ButtonOriginAndLeft");
    ASSERT_TRUE(t.moveTo(400000.0 + 80000.0 * std::cos(a), 250000.0 + 80000.0 * std::sin(a)));
    t.click("ButtonCCDHorizontalAngleRight");
    t.click("ButtonCCDHorizontalAngleOK");
    ASSERT_NEAR(t.station->coords.alignedAngle, 1.25, 0.001);
    ASSERT_EQ(t.station->list.originalData[2].kind, 101);

    // The frame lost; the re-alignment stops at each point in the scan-area dialog, where the
    // operator confirms with OK.
    t.station->coords.resetOnConnect();
    t.station->alignment.clearPoints();
    int confirmed = 0;
    QTimer operatorHand;
    operatorHand.setInterval(50);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* form = t.window->findChild<FormScanArea*>("FormScanArea");
        if (!form || !form->isVisible()) return;
        if (confirmed == 1) {
            t.screenshot("realignment_window.png");
            form->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/realignment_scan_area.png"));
        }
        ++confirmed;
        QTest::mouseClick(form->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
    });
    operatorHand.start();
    t.window->action("miAutoRunOriginData")->trigger();
    operatorHand.stop();
    EXPECT_EQ(confirmed, 3);
    EXPECT_NEAR(t.station->coords.alignedAngle, 1.25, 0.001) << t.lastMessage();
    EXPECT_NEAR(t.station->coords.workOriginX, 400000.0, 2.0);
    EXPECT_NEAR(t.station->coords.workOriginY, 250000.0, 2.0);

    // Esc in the dialog: the re-alignment fails and keeps the frame.
    const CoordinateModel kept = t.station->coords;
    QTimer escape;
    escape.setInterval(50);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        auto* form = t.window->findChild<FormScanArea*>("FormScanArea");
        if (form && form->isVisible()) QTest::keyClick(form, Qt::Key_Escape);
    });
    escape.start();
    t.window->action("miAutoRunOriginData")->trigger();
    escape.stop();
    EXPECT_DOUBLE_EQ(t.station->coords.workOriginX, kept.workOriginX);
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, kept.rotationAngle);
}

}  // namespace
}  // namespace z9::ui
