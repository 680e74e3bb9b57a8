// The laser panels in the main window on the twin: an operator teaches base and measuring points,
// runs them automatically and stops the run with its button; leaving the video tab switches the
// gauge off; the basic data dialog refuses what is not a number.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "laser/laser_basic_data.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "ui/laser_panel.h"
#include "ui/main_window.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

// A host whose waits let the window's events run, as the real one does, and that can press a
// button after a number of pumps (the operator's click during a run).
struct PumpingHost : ScriptedHost {
    // Called on each pump after the scripted host's own step and before Qt's events run, so a test
    // can act in the middle of a blocking run. A test that sets it must reset it to nullptr,
    // because the lambda captures the test's locals.
    std::function<void()> eachPump;
    void pumpEvents() override {
        ScriptedHost::pumpEvents();
        if (eachPump) eachPump();
        // Processing events here lets clicks and repaints queued during a run reach the window
        // while the core waits in its loop.
        QApplication::processEvents();
    }
};

// Members are built in declaration order, so the temporary folder exists before the constructor
// writes the scene into it, and the host exists before the window opens with it. Each test makes
// its own instance.
struct LaserWindow {
    QTemporaryDir dir;
    PumpingHost host;
    StationWindow window;
    LaserPanel* laser = nullptr;

    LaserWindow() {
        const std::string scene = dir.filePath("scene.json").toStdString();
        // One paste feature, 1 mm square at (102, 82) mm and 120 µm high; a reading over it shows
        // as 0.1200 and one off it as 0.0000 in the tests below.
        std::ofstream(scene) << R"({"machine": {"type": 4, "speed_mm_s": 400, "accel_mm_s2": 4000},
            "features": [{"type": "paste", "x": 102, "y": 82, "w": 1, "h": 1, "height_um": 120}]})";
        host.defaultAnswer = false;  // no homing; 6115: go on
        window.open(StationSetup{dir.path().toStdString(), true, true, scene}, host);
        window->show();
        QApplication::processEvents();
        laser = window->findChild<LaserPanel*>("LaserPanel");
        laser->basicData().delayMs = 0;
        // Start-up messages are dropped so that messages.empty() and messages.back() in the tests
        // see only what the test's own clicks produce.
        host.messages.clear();
    }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Takes millimetres and passes micrometres, e.g. 110.5 mm becomes 110500.
    void moveTo(double xMm, double yMm) { window.station->link.moveToXY(xMm * 1000.0, yMm * 1000.0); }
    // A cell without an item reads as an empty string, so an unmeasured row can be checked with
    // isEmpty() instead of dereferencing null.
    QString cell(int row, int column) {
        auto* g = window->findChild<QTableWidget*>("StringGridLaser");
        auto* item = g->item(row, column);
        return item ? item->text() : QString();
    }
};

// Two base/measure pairs are taught: a base at 101 mm beside the paste with a measure on it, then
// a base at 110 and a measure at 110.5, both off the feature. The rows are numbered 0100 and 0200,
// and column 3 holds the height: 0.1200 on the paste, 0.0000 off it.
TEST(LaserPanel, TeachOnTheTwinRunAndStopWithTheButton) {
    LaserWindow t;
    ASSERT_TRUE(t.laser);
    t.window->action("LaserTeaching")->trigger();
    EXPECT_TRUE(t.window->findChild<QWidget*>("PanelLaser")->isVisible());
    // The base button stays hidden until ButtonTeaching switches teaching on.
    EXPECT_FALSE(t.button("ButtonLaserBase")->isVisible());
    t.click("ButtonTeaching");
    EXPECT_TRUE(t.button("ButtonLaserBase")->isVisible());
    t.moveTo(101, 82);
    t.click("ButtonLaserBase");
    t.moveTo(102, 82);
    t.click("ButtonLaserMeasure");
    t.moveTo(110, 82);
    t.click("ButtonLaserBase");
    t.moveTo(110.5, 82);
    t.click("ButtonLaserMeasure");
    // The streamed front() is evaluated only when the assertion fails, that is, when the list is
    // not empty.
    ASSERT_TRUE(t.host.messages.empty()) << t.host.messages.front();
    EXPECT_EQ(t.button("SpeedButtonLaser")->text(), "ON");
    EXPECT_EQ(t.cell(0, 0), "0100");
    EXPECT_EQ(t.cell(0, 1), "101.000");
    EXPECT_EQ(t.cell(1, 3), " 0.1200");
    EXPECT_EQ(t.cell(2, 0), "0200");
    EXPECT_EQ(t.cell(3, 3), " 0.0000");
    const QString path = t.dir.filePath("a.LTD");
    // The scripted save dialog returns this path, and the session must then report it as its
    // teaching file.
    t.host.saveFiles = {path.toStdString()};
    t.window->action("SaveTeaching")->trigger();
    ASSERT_EQ(t.laser->session().teachingFile(), path.toStdString());

    // The whole run.
    QTest::mouseClick(t.button("SpeedButtonLaserAutoMeasure"), Qt::LeftButton);
    // After a full run the auto-measure button is unchecked again, row 1 still reads 0.1200 and
    // the last message is text 6014.
    EXPECT_FALSE(t.button("SpeedButtonLaserAutoMeasure")->isChecked());
    EXPECT_EQ(t.cell(1, 3), " 0.1200");
    EXPECT_EQ(t.host.messages.back(), text(6014));
    // Released after the second row: the run stops there.
    t.host.messages.clear();
    bool released = false;
    // The flag makes the hook click only once, on the first pump where the session's current row
    // is 2; after that click, rows 2 and 3 stay unmeasured and no message is shown.
    t.host.eachPump = [&] {
        if (!released && t.laser->session().currentRow() == 2) {
            released = true;
            t.button("SpeedButtonLaserAutoMeasure")->click();
        }
    };
    QTest::mouseClick(t.button("SpeedButtonLaserAutoMeasure"), Qt::LeftButton);
    EXPECT_FALSE(t.button("SpeedButtonLaserAutoMeasure")->isChecked());
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_TRUE(released);
    EXPECT_FALSE(t.cell(1, 3).isEmpty());
    EXPECT_TRUE(t.cell(2, 3).isEmpty());
    EXPECT_TRUE(t.cell(3, 3).isEmpty());
    // Cleared while t is still alive, because the lambda refers to released and t.
    t.host.eachPump = nullptr;
    t.window->grab().save(t.dir.filePath("laser.png"));
    // When the variable is set, a second copy of the grab is saved there.
    const char* keep = std::getenv("Z9_SCREENSHOT_DIR");
    if (keep) t.window->grab().save(QString::fromUtf8(keep) + "/laser_panel.png");
}

TEST(LaserPanel, LeavingTheVideoTabSwitchesTheGaugeOff) {
    LaserWindow t;
    // The button switches the gauge on, and changing to the picture tab must switch it off and set
    // the label back to OFF.
    t.click("SpeedButtonLaser");
    EXPECT_EQ(t.button("SpeedButtonLaser")->text(), "ON");
    t.window->pages()->setCurrentWidget(t.window->pictureTab());
    EXPECT_EQ(t.button("SpeedButtonLaser")->text(), "OFF");
    EXPECT_FALSE(t.laser->gauge().isOn());
}

// Both a negative tolerance and the text 0.1x keep the dialog open, and the first of them shows
// exactly one message. Only when both fields are valid does OK close the dialog, and the values
// are then read back from the basic data file in the home folder.
TEST(LaserPanel, BasicDataDialogIsStrict) {
    LaserWindow t;
    t.window->action("LaserBasicData")->trigger();
    auto* dialog = t.laser->basicDataDialog();
    ASSERT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>("EditTolerance")->setText("-0.1");
    t.click("ButtonLaseBasicDataOK");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(t.host.messages.size(), 1u);
    dialog->findChild<QLineEdit*>("EditTolerance")->setText("0.02");
    dialog->findChild<QLineEdit*>("EditSoild")->setText("0.1x");
    t.click("ButtonLaseBasicDataOK");
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>("EditSoild")->setText("0.1");
    QTest::mouseClick(dialog->findChild<QPushButton*>("ButtonLaseBasicDataOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    laser::BasicData read;
    ASSERT_TRUE(laser::readBasicData(t.window.station->home.file(laser::kBasicDataFileName), read));
    EXPECT_EQ(read.soild, 0.1);
    EXPECT_EQ(read.tolerance, 0.02);
}

}  // namespace
}  // namespace z9::ui

namespace z9::ui {
namespace {

// The four base points are the corners of a 30 mm square around the paste. The measure button
// stays disabled until all four are taken, and then the base button is disabled. The measurement
// at (102, 82) lands in row 4, after the four base rows, and reads 0.1200.
TEST(LaserPanel, FourBasePointsOnTheTwin) {
    LaserWindow t;
    t.window->action("LaserHighOn4Point")->trigger();
    auto* panel = t.window->findChild<QWidget*>("PanelLaserHighOn4Point");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(t.button("ButtonLaserHighOn4PointMeasure")->isEnabled());
    const double bases[4][2] = {{100, 110}, {130, 110}, {130, 80}, {100, 80}};
    for (const auto& b : bases) {
        t.moveTo(b[0], b[1]);
        t.click("ButtonLaserHighOn4Point");
    }
    EXPECT_FALSE(t.button("ButtonLaserHighOn4Point")->isEnabled());
    EXPECT_TRUE(t.button("ButtonLaserHighOn4PointMeasure")->isEnabled());
    t.moveTo(102, 82);
    t.click("ButtonLaserHighOn4PointMeasure");
    auto* g = t.window->findChild<QTableWidget*>("StringGridLaserHighOn4Point");
    EXPECT_EQ(g->item(0, 0)->text(), QString::fromUtf8("基-1"));
    EXPECT_EQ(g->item(4, 0)->text(), QString::fromUtf8("量01"));
    EXPECT_EQ(g->item(4, 3)->text(), " 0.1200");
    EXPECT_TRUE(t.button("ButtonLaserHighOn4PointSave")->isEnabled());
    // Deleting with base row 2 selected shows text 6022, and the grid still has six rows
    // afterwards.
    g->setCurrentCell(2, 0);
    t.click("ButtonLaserHighOn4PointDelete");
    EXPECT_EQ(t.host.messages.back(), text(6022));
    EXPECT_EQ(g->rowCount(), 6);
    const QString path = t.dir.filePath("f.LMD");
    t.host.saveFiles = {path.toStdString()};
    t.click("ButtonLaserHighOn4PointSave");
    EXPECT_TRUE(QFile::exists(path));
    t.window->grab().save(t.dir.filePath("four.png"));
    if (const char* keep = std::getenv("Z9_SCREENSHOT_DIR")) t.window->grab().save(QString::fromUtf8(keep) + "/laser_four_base.png");
}

}  // namespace
}  // namespace z9::ui
