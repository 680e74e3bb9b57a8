/*
 * Checks the main window opened on a temporary home folder: its fixed size, five tabs, ten status
 * panels, menu actions and the empty grid that moves between the video and data tabs. It also
 * checks the start-up messages when configuration or calibration files are absent, and that
 * closing writes both files so that a second window on the same folder reads the saved values. A
 * ScriptedHost records each message shown, and said() searches that record. Each test builds its
 * own window and folder, so no state passes between tests; the last test only saves screenshots
 * under /tmp.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "shell/scripted_host.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_grid.h"
#include "ui/system_setup_panel.h"

namespace z9::ui {
namespace {

// True if m appears anywhere among the recorded messages, in any position.
bool said(const ScriptedHost& h, const std::string& m) {
    return std::find(h.messages.begin(), h.messages.end(), m) != h.messages.end();
}

struct WindowFixture {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    WindowFixture() {
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
    }
};

TEST(MainWindow, StartsOnAnEmptyHomeFolder) {
    WindowFixture f;
    MainWindow& w = *f.window;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "ZETA900 - New File");
    EXPECT_EQ(w.size(), QSize(1022, 720));
    // With the minimum and maximum equal, the window cannot be resized from 1022 by 720.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // A new home folder is set up as an installer would: the default configuration is there; the
    // camera of a real machine still has to be calibrated.
    EXPECT_FALSE(said(f.host, "Can't open System Config data file."));
    EXPECT_TRUE(QFile::exists(f.dir.filePath("ZETA900.SYS")));
    EXPECT_TRUE(said(f.host, "Can't open CCD calibration file or it's wrong. Please do it again."));
    EXPECT_EQ(w.config().comPort, 1);
    EXPECT_EQ(w.config().topLight, -3);

    QTabWidget* pages = w.pages();
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetVideo");
    EXPECT_EQ(pages->tabText(0), QString::fromUtf8("CCD 影像"));
    for (const char* name : {"TabSheetVideo", "TabSheetBMP", "TabSheetMeasureData", "TabSheetEditMeasure", "TabSheetXRChart"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    // The video area sits 3 px inside the video tab at 704 by 480.
    EXPECT_EQ(w.videoArea()->geometry(), QRect(3, 3, 704, 480));
    EXPECT_EQ(w.videoArea()->parentWidget(), w.videoTab());

    for (int i = 0; i < 10; ++i) EXPECT_NE(w.panelLabel(i), nullptr);
    EXPECT_EQ(w.panel(0), QString::fromUtf8("游標位置→"));
    EXPECT_EQ(w.panel(9), "A");
    EXPECT_EQ(w.panelLabel(6)->width(), 240);
    w.setPanel(6, "Connected O.K.");
    EXPECT_EQ(w.panel(6), "Connected O.K.");

    for (const char* name : {"miNew", "miOpen", "miMergeFile", "miSave", "miSaveAs", "miDataFormat", "miExit", "miUnitmm",
                             "miUnitum", "miUnitinch", "miUnitmil", "miDecimal0", "miDecimal7", "miSYSData"})
        EXPECT_NE(w.action(name), nullptr) << name;
    EXPECT_TRUE(w.action("miUnitmm")->isChecked());
    EXPECT_TRUE(w.action("miDecimal3")->isChecked());
    EXPECT_NE(w.menu("miFile"), nullptr);
    EXPECT_EQ(w.ensureMenu("miFile", "x"), w.menu("miFile"));

    // The empty grid: one empty row, row 1 selected; below the video on the video tab.
    QTableView* grid = w.findChild<QTableView*>("sgMD");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(w.selectedRow(), 1);
    // The grid is moved between tabs: on the video tab it is 128 px tall at y 486 below the video,
    // and on the data tab it fills 616 px. Switching back puts it on the video tab again.
    EXPECT_EQ(grid->geometry(), QRect(0, 486, 693, 128));
    pages->setCurrentWidget(w.dataTab());
    EXPECT_EQ(grid->parentWidget(), w.dataTab());
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 693, 616));
    EXPECT_EQ(w.findChild<QWidget*>("plScroll")->geometry(), QRect(691, 16, 18, 580));
    pages->setCurrentWidget(w.videoTab());
    EXPECT_EQ(grid->parentWidget(), w.videoTab());
}

TEST(MainWindow, AHomeFolderThatLostItsFilesGetsBothMessages) {
    QTemporaryDir dir;
    // Only the folder tree is made, so no default configuration is written. Both messages appear,
    // and the calibration file is still not created.
    ASSERT_TRUE(QDir(dir.path()).mkpath("DATA/ORG"));  // an installation, without its files
    ScriptedHost host;
    StationWindow w(StationSetup{dir.path().toStdString(), true, false}, host);
    EXPECT_TRUE(said(host, "Can't open System Config data file."));
    EXPECT_TRUE(said(host, "Can't open CCD calibration file or it's wrong. Please do it again."));
    EXPECT_FALSE(QFile::exists(dir.filePath("CCDCalibration.dat")));
}

TEST(MainWindow, CloseWritesConfigurationAndCalibration) {
    WindowFixture f;
    // The baud rate is changed before closing so that the second window can show the configuration
    // was written on close. Closing also leaves the picture tab current and the host terminating.
    f.window->config().comBaud = 38400;
    f.window->close();
    EXPECT_TRUE(f.host.terminating());
    EXPECT_EQ(f.window->pages()->currentWidget(), f.window->pictureTab());
    EXPECT_TRUE(QFile::exists(f.dir.filePath("ZETA900.SYS")));
    EXPECT_TRUE(QFile::exists(f.dir.filePath("CCDCalibration.dat")));

    ScriptedHost host2;
    StationWindow againStation(StationSetup{f.dir.path().toStdString(), true, false}, host2);
    MainWindow& again = *againStation;
    // The configuration is there now; the calibration is still the uncalibrated 1.0.
    EXPECT_FALSE(said(host2, "Can't open System Config data file."));
    EXPECT_TRUE(said(host2, "Can't open CCD calibration file or it's wrong. Please do it again."));
    EXPECT_EQ(again.config().comBaud, 38400);
}

TEST(MainWindow, Screenshot) {
    WindowFixture f;
    f.window->show();
    QApplication::processEvents();
    QPixmap shot = f.window->grab();
    EXPECT_EQ(shot.size(), QSize(1022, 720));
    shot.save("/tmp/z9-main.png");
    // The scripted open dialog returns this sample file when miOpen is triggered.
    f.host.openFiles.push_back(Z9_TEST_DATA "/data/rev86.ORG");
    f.window->action("miOpen")->trigger();
    f.window->pages()->setCurrentWidget(f.window->dataTab());
    QApplication::processEvents();
    f.window->grab().save("/tmp/z9-data.png");
    // The access check is replaced by one that always returns true, so that miSYSData shows the
    // setup page for the third screenshot.
    f.window->systemSetupPanel()->accessCheck = [] { return true; };
    f.window->action("miSYSData")->trigger();
    QApplication::processEvents();
    f.window->grab().save("/tmp/z9-setup.png");
}

}  // namespace
}  // namespace z9::ui
