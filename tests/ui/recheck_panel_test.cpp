// The re-check run in the main window on the twin: Auto Recheck over holes of the demo coupon, the
// list commands disabled while it runs, its progress in the status bar, the button released to stop
// it; a manual point confirmed in "Please Check it"; Go To and Auto Measure.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "shell/scripted_host.h"
#include "ui/form_scan_area.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/recheck_panel.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

// Waits let the window's events run, as the real host's do.
struct PumpingHost : ScriptedHost {
    std::function<void()> eachPump;
    void pumpEvents() override {
        ScriptedHost::pumpEvents();
        if (eachPump) eachPump();
        QApplication::processEvents();
    }
};

MeasureRecord hole(int id, double xMm, double yMm, double dMm) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind::AutoCircle;
    r.id = id;
    r.x[0] = xMm * 1000.0 + 3.0;  // programmed a little off the hole
    r.y[0] = yMm * 1000.0 - 2.0;
    r.value1 = r.nominal = dMm * 1000.0;
    r.upperTol = 5.0;
    r.lowerTol = -5.0;
    r.aidSize1[0] = r.aidSize2[0] = static_cast<std::int32_t>(dMm * 0.75 * 1e6 / 1000.0 * 1000.0);
    for (int i = 0; i < kSlots; ++i) r.topLight[i] = r.sectionLight[i] = r.lightAux[i] = r.bottomLight[i] = -3;
    return r;
}

struct RecheckWindow {
    QTemporaryDir dir;
    PumpingHost host;
    StationWindow window;
    RecheckPanel* panel = nullptr;

    RecheckWindow() {
        host.defaultAnswer = false;  // no homing: the stage stays on the coupon
        window.open(StationSetup{dir.path().toStdString(), true, true, {}}, host);
        window->show();
        QApplication::processEvents();
        panel = window->findChild<RecheckPanel*>("RecheckPanel");
        Station& s = *window.station;
        s.config.autoRecheckDelayTime = 0;
        s.display.gridViewMode = 1;  // standard and tolerance: the run judges
        const double holes[][3] = {{100.0, 80.0, 1.0}, {103.0, 80.0, 0.8}, {105.5, 80.0, 0.6}, {96.0, 80.0, 2.0}};
        for (int i = 0; i < 4; ++i) s.list.appendCopy(hole(i + 1, holes[i][0], holes[i][1], holes[i][2]));
        s.list.nextId = 5;
        window->refreshGrid();
        window->grid()->selectRow(1);
        host.messages.clear();
    }
    Station& station() { return *window.station; }
    QPushButton* autoButton() { return window->findChild<QPushButton*>("sbtAutoRecheck"); }
};

TEST(RecheckPanel, AutoRecheckOnTheTwinDisablesListCommandsShowsProgressAndStopsOnRelease) {
    RecheckWindow t;
    ASSERT_TRUE(t.panel);
    ASSERT_TRUE(t.autoButton());
    EXPECT_EQ(t.autoButton()->text(), QStringLiteral("Auto  Recheck"));
    for (const char* item : {"miAutoRecheck", "miRecheck", "miAutoRunAdd", "miGoTo"}) ASSERT_TRUE(t.window->action(item)) << item;

    bool sawDisabled = false, sawActive = false;
    QString progress;
    t.host.eachPump = [&] {
        if (!t.station().run.automaticRun) return;
        sawActive = true;
        sawDisabled = !t.window->action("miOpen")->isEnabled() && !t.window->action("miModify")->isEnabled() &&
                      !t.window->action("miAutoRunAdd")->isEnabled();
        const QString now = t.window->panel(6);
        if (now.startsWith(QStringLiteral("Recheck 2/4")) && progress.isEmpty()) {
            progress = now;
            if (const char* out = std::getenv("Z9_SCREENSHOT_DIR"))
                t.window->grab().save(QString::fromUtf8(out) + "/recheck_run.png");
            // A second start while the run is active is ignored.
            t.window->action("miAutoRecheck")->trigger();
            // The operator releases the button: the run stops at its next check.
            QTest::mouseClick(t.autoButton(), Qt::LeftButton);
        }
    };
    QTest::mouseClick(t.autoButton(), Qt::LeftButton);  // pressed: the run starts (and ends) here
    EXPECT_TRUE(sawActive);
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(progress.contains(QStringLiteral(" left"))) << progress.toStdString();
    EXPECT_FALSE(t.station().run.automaticRun);
    EXPECT_FALSE(t.autoButton()->isChecked());
    EXPECT_TRUE(t.window->action("miOpen")->isEnabled());
    EXPECT_TRUE(t.window->action("miModify")->isEnabled());
    // The first two holes measured again on their true centres, the last two left as they were.
    const MeasureList& list = t.station().list;
    EXPECT_NEAR(list.at(0).x[0], 100000.0, 2.0);
    EXPECT_NEAR(list.at(0).y[0], 80000.0, 2.0);
    EXPECT_NEAR(list.at(0).value1, 1000.0, 2.0);
    EXPECT_NEAR(list.at(1).x[0], 103000.0, 2.0);
    EXPECT_DOUBLE_EQ(list.at(2).x[0], 105503.0);
    EXPECT_DOUBLE_EQ(list.at(3).x[0], 96003.0);
}

TEST(RecheckPanel, ManualPointConfirmedInPleaseCheckIt) {
    RecheckWindow t;
    Station& s = t.station();
    MeasureRecord manual = MeasureRecord::zero();
    manual.kind = kind::ManualCircle;
    manual.id = 5;
    manual.x[0] = 100000.0;
    manual.y[0] = 80000.0;
    manual.aidSize1[0] = manual.aidSize2[0] = 500000;  // 50 px at 100 px/mm
    manual.nominal = 1000.0;
    manual.upperTol = 5.0;
    manual.lowerTol = -5.0;
    s.list.appendCopy(manual);
    t.window->refreshGrid();
    t.window->grid()->selectRow(5);
    bool shown = false;
    int interval = 0;
    QString labelX, panel3;
    QTimer::singleShot(0, [&] {
        auto* form = t.window->findChild<FormScanArea*>("FormScanArea");
        if (!form || !form->isVisible()) return;
        shown = form->windowTitle() == QStringLiteral("Please Check it");
        interval = form->timer1()->interval();
        labelX = form->findChild<QLabel*>("LabelX")->text();
        panel3 = t.window->panel(3);
        QTest::mouseClick(form->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
    });
    t.window->action("miAutoRecheck")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(interval, 100);
    EXPECT_TRUE(labelX.startsWith(QStringLiteral("X = "))) << labelX.toStdString();
    EXPECT_TRUE(panel3.contains(QStringLiteral(" , "))) << panel3.toStdString();
    EXPECT_NEAR(s.list.at(4).x[0], 100000.0, 2.0);
    EXPECT_NEAR(s.list.at(4).value1, 1000.0, 1e-6);  // 50 px × (10 + 10) µm
    EXPECT_FALSE(s.run.automaticRun);
}

TEST(RecheckPanel, GoToAdvancesAndAutoMeasureAppendsThePart) {
    RecheckWindow t;
    Station& s = t.station();
    s.list.recordsPerPart = 2;
    t.window->grid()->selectRow(2);
    t.window->action("miGoTo")->trigger();
    s.link.readPosition();
    EXPECT_NEAR(s.coords.workX, 103003.0, 2.0);
    t.window->action("miGoTo")->trigger();  // already there: the next record
    s.link.readPosition();
    EXPECT_NEAR(s.coords.workX, 105503.0, 2.0);

    QTest::mouseClick(t.window->findChild<QPushButton*>("btAddingRecheck"), Qt::LeftButton);
    ASSERT_EQ(s.list.count(), 6);
    EXPECT_EQ(s.list.at(4).id, 5);
    EXPECT_NEAR(s.list.at(4).x[0], 100000.0, 2.0);  // the copy measured again
    EXPECT_NEAR(s.list.at(5).x[0], 103000.0, 2.0);
    EXPECT_DOUBLE_EQ(s.list.at(0).x[0], 100003.0);  // the part it was copied from stays
}

}  // namespace
}  // namespace z9::ui
