// The origin and alignment panels and the calibration menu in the main window on the twin: an
// operator sets the origin on the first dot of the turned workpiece, takes Left and Right, OK; the
// Origin-and-Left button followed by Cancel changes nothing; the fully automatic calibration's OK
// reaches the magnification label.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "shell/scripted_host.h"
#include "ui/calibration_panels.h"
#include "ui/main_window.h"
#include "ui/linked_twin_window.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

struct AlignWindow : LinkedTwinWindow {
    // A machine position, whatever workpiece frame is set.
    bool moveToMachine(double x, double y) {
        const CoordinateModel& c = station->coords;
        const XY w = c.rotateToWorkpiece(x - c.workOriginX, y - c.workOriginY);
        return moveTo(w.x, w.y);
    }
};

TEST(CalibrationPanels, OriginLeftRightOkThenOriginAndLeftCancel) {
    AlignWindow t;
    ASSERT_TRUE(t.window->findChild<CalibrationPanels*>("CalibrationPanels"));
    const double a = 1.25 * 3.141592653589793 / 180.0;

    // Work origin on the first dot.
    ASSERT_TRUE(t.moveTo(400020.0, 249990.0));
    t.window->action("CCDOrigin")->trigger();
    ASSERT_TRUE(t.window->findChild<QWidget*>("PanelCCDOrigin")->isVisible());
    t.click("ButtonCCDOriginSet");
    EXPECT_NEAR(t.window->findChild<QLabel*>("LabelCCDOriginX")->text().mid(4).toDouble(), 400000.0, 2.0) << t.lastMessage();
    t.click("ButtonCCDOriginOK");
    EXPECT_FALSE(t.window->findChild<QWidget*>("PanelCCDOrigin")->isVisible());
    EXPECT_NEAR(t.station->coords.workOriginX, 400000.0, 2.0);
    EXPECT_NEAR(t.station->coords.workOriginY, 250000.0, 2.0);

    // Horizontal alignment: Left on the first dot, Right on the second, OK.
    t.window->action("CCDHorizontalAngle")->trigger();
    EXPECT_FALSE(t.button("ButtonCCDHorizontalAngleRight")->isEnabled());
    t.click("ButtonCCDHorizontalAngleLeft");
    EXPECT_FALSE(t.button("ButtonCCDHorizontalAngleLeft")->isEnabled());
    ASSERT_TRUE(t.moveToMachine(400000.0 + 80000.0 * std::cos(a) + 15.0, 250000.0 + 80000.0 * std::sin(a) - 10.0));
    t.click("ButtonCCDHorizontalAngleRight");
    ASSERT_FALSE(t.button("ButtonCCDHorizontalAngleRight")->isEnabled()) << t.lastMessage();
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, 0.0);  // pending until OK
    t.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/calibration_alignment_panel.png"));
    t.click("ButtonCCDHorizontalAngleOK");
    EXPECT_NEAR(t.station->coords.alignedAngle, 1.25, 0.001);
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, t.station->coords.alignedAngle);
    EXPECT_EQ(t.station->list.originalData[1].id, 1);

    // Origin-and-Left elsewhere, then Cancel: the frame stays.
    const CoordinateModel before = t.station->coords;
    ASSERT_TRUE(t.moveToMachine(200000.0, 150000.0));  // the calibration dot
    t.window->action("CCDHorizontalAngle")->trigger();
    t.click("ButtonOriginAndLeft");
    t.click("ButtonCCDHorizontalAngleCancel");
    EXPECT_DOUBLE_EQ(t.station->coords.workOriginX, before.workOriginX);
    EXPECT_DOUBLE_EQ(t.station->coords.workOriginY, before.workOriginY);
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, before.rotationAngle);

    // Angle input: a refused text changes nothing.
    t.window->findChild<CalibrationPanels*>("CalibrationPanels")->askText = [](const QString&, const QString&) {
        return std::optional<QString>(QStringLiteral("nan"));
    };
    t.window->action("miAngleInput")->trigger();
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, before.rotationAngle);
}

TEST(CalibrationPanels, FullyAutomaticRunAndOkReachTheLabel) {
    AlignWindow t;
    ASSERT_TRUE(t.moveTo(200050.0, 149950.0));
    t.station->coords.rotationAngle = t.station->coords.alignedAngle = 3.0;
    t.window->action("miCCDCalibrationAuto")->trigger();
    EXPECT_DOUBLE_EQ(t.station->coords.rotationAngle, 0.0);  // opening clears the rotation
    t.click("btCCDCalibrationRun");
    EXPECT_TRUE(t.window->findChild<QLabel*>("LabelCCDCalibrationAutoX")->text().contains("199.9") ||
                t.window->findChild<QLabel*>("LabelCCDCalibrationAutoX")->text().contains("200.0"))
        << t.window->findChild<QLabel*>("LabelCCDCalibrationAutoX")->text().toStdString() << t.lastMessage();
    t.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/calibration_auto_panel.png"));
    t.station->calibration.setScale(100.0, 100.0);
    const QString label = t.window->findChild<QLabel*>("LabelCCDCalibra")->text();
    EXPECT_EQ(label.toStdString(), t.station->calibration.current().magnificationLabel());
    t.click("btCCDCalibrationOK");
    EXPECT_NEAR(t.station->calibration.current().calX, 200.0, 0.1);
    EXPECT_NE(t.window->findChild<QLabel*>("LabelCCDCalibra")->text(), label);
    t.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/calibration_window.png"));
}

}  // namespace
}  // namespace z9::ui
