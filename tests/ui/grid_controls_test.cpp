// The grid's scroll panel and up/down buttons, and the single running copy of the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "shell/scripted_host.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/measure_grid.h"
#include "ui/scroll_panel.h"

namespace z9::ui {
namespace {

// Checks the record grid's up/down buttons, the scroll panel's marker and a click on a row, all of
// which move one selection that the window and the grid model share. It also starts the built
// program twice, to check that only one copy keeps running, and runs it without a display to check
// its command-line answers.
TEST(GridControls, UpDownButtonsAndTheScrollMarkerFollowTheSelection) {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow wStation(StationSetup{dir.path().toStdString(), false, false}, host);
    MainWindow& w = *wStation;
    host.openFiles.push_back(Z9_TEST_DATA "/data/rev86.ORG");
    w.action("miOpen")->trigger();
    w.show();
    w.pages()->setCurrentWidget(w.dataTab());
    QApplication::processEvents();
    MeasureGrid* g = w.grid();
    g->selectRow(1);
    // With row 1 selected, the marker sits 5 pixels from the top of the panel, and it sits 5
    // pixels from the bottom on the last row.
    EXPECT_EQ(g->scrollPanel()->markerY(), 5);
    QTest::mouseClick(g->downButton(), Qt::LeftButton);
    QTest::mouseClick(g->downButton(), Qt::LeftButton);
    EXPECT_EQ(w.selectedRow(), 3);
    // The window's selection counts from 1 while the view's index counts from 0, so row 3 is view
    // index 2.
    EXPECT_EQ(g->view()->currentIndex().row(), 2);
    const int mid = g->scrollPanel()->markerY();
    EXPECT_GT(mid, 5);
    for (int i = 0; i < 10; ++i) QTest::mouseClick(g->downButton(), Qt::LeftButton);
    // Ten presses stop on row 5 of the four-record file, because the empty row after the last
    // record is the last one that can be selected.
    EXPECT_EQ(w.selectedRow(), 5);  // the empty last row, not beyond
    EXPECT_EQ(g->scrollPanel()->markerY(), g->scrollPanel()->height() - 5);
    for (int i = 0; i < 10; ++i) QTest::mouseClick(g->upButton(), Qt::LeftButton);
    EXPECT_EQ(w.selectedRow(), 1);

    // Pressing on the panel selects the row under the mouse.
    ScrollPanel* p = g->scrollPanel();
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(9, p->height() / 2));
    // The row under the press is the one that `rowAtMarkerY` gives for that height, so the press
    // and the marker use the same mapping.
    EXPECT_EQ(w.selectedRow(), w.gridModel().rowAtMarkerY(p->height() / 2, p->height()));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(9, p->height() / 2));

    // Clicking a row in the grid moves the core's selection.
    QTableView* v = g->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(3, 2)).center());
    // The clicked cell is at view index row 3, which is window row 4.
    EXPECT_EQ(w.gridModel().selectedRow(), 4);
}

TEST(GridControls, ViewModeOneShowsTolerancesAndRedCells) {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow wStation(StationSetup{dir.path().toStdString(), false, false}, host);
    MainWindow& w = *wStation;
    MeasureRecord& r = w.list().nextSlot();
    r.kind = 101;
    r.id = w.list().nextId;
    // The record is 6 µm over nominal while the tolerance is ±5 µm, so it is out of tolerance.
    r.value1 = 1006.0;  // a 1.006 mm circle against 1.000 ± 0.005
    r.nominal = 1000.0;
    r.upperTol = 5.0;
    r.lowerTol = -5.0;
    ASSERT_TRUE(w.list().appendRecord());
    w.refreshGrid();
    QTableView* v = w.findChild<QTableView*>("sgMD");
    EXPECT_TRUE(v->isColumnHidden(7));
    w.setGridViewMode(1);
    EXPECT_FALSE(v->isColumnHidden(7));
    // In view mode 1 the tolerance column 7 appears and column 4 is 103 pixels wide.
    EXPECT_EQ(v->columnWidth(4), 103);
    QAbstractItemModel* m = v->model();
    EXPECT_EQ(m->data(m->index(0, 4), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(0, 7)).toString(), "1.000");
    // Column 4 is the measured value and goes red out of tolerance; column 7 shows the nominal in
    // mm; column 3 has a fixed tint.
    EXPECT_EQ(m->data(m->index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(0xBF, 0xF9, 0xF9));
    // At 1005 µm the record sits exactly on the upper limit, which counts as within tolerance.
    w.list()[0].value1 = 1005.0;
    w.refreshGrid();
    EXPECT_NE(m->data(m->index(0, 4), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    w.setGridViewMode(0);
    EXPECT_TRUE(v->isColumnHidden(7));
}

TEST(SingleInstance, SecondCopyEndsAtOnceWithoutAMessage) {
    const QString exe = QStringLiteral(Z9_BIN_DIR "/zeta900");
    if (!QFile::exists(exe)) GTEST_SKIP() << "zeta900 not built";
    QTemporaryDir home, runtime;
    // The runtime folder is made owner-only, as a runtime directory must be, and both copies share
    // it so they see the same lock file.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {"--home", home.path()});
    ASSERT_TRUE(first.waitForStarted());
    // The second copy starts only once the first has made its lock file, waiting up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("zeta900.lock")), 10000);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {"--home", home.path()});
    ASSERT_TRUE(second.waitForFinished(10000));
    // The second copy ends on its own with exit code 0 and no output, while the first keeps
    // running until it is killed.
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

// The usage is printed on a terminal without a display; a wrong option is a usage error (exit 2).
TEST(CommandLine, HelpWithoutADisplay) {
    const QString exe = QStringLiteral(Z9_BIN_DIR "/zeta900");
    if (!QFile::exists(exe)) GTEST_SKIP() << "zeta900 not built";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the program has no screen, so it must answer on the
    // terminal alone.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    const struct {
        QString arg;
        int code;
        const char* out;
    } cases[] = {{"--help", 0, "Usage: zeta900 [options] [SCENE]"}, {"--bogus", 2, ""}, {"scene.json", 2, ""}};
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {c.arg});
        ASSERT_TRUE(p.waitForFinished(10000)) << c.arg.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.arg.toStdString();
        EXPECT_EQ(p.exitCode(), c.code) << c.arg.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().startsWith(c.out)) << c.arg.toStdString();
    }
}

}  // namespace
}  // namespace z9::ui
