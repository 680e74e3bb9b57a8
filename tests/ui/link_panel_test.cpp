// The window on the simulated machine: handshake through the pty, the main timer's position labels,
// the stored positions on btGo1…btGo8 (right press stores, click moves), the light panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "shell/scripted_host.h"
#include "shell/system_config.h"
#include "shell/texts.h"
#include "sim/simulated_machine.h"
#include "ui/link_panel.h"
#include "ui/main_window.h"
#include "ui/station_window.h"

namespace z9::ui {
namespace {

struct TwinWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    // `config`: written as ZETA900.SYS before the window starts.
    explicit TwinWindow(const SystemConfig* config = nullptr, bool simulate = true) {
        if (config) writeSystemConfig(std::filesystem::path(dir.path().toStdString()) / "ZETA900.SYS", *config, nullptr);
        host.answers = {false};  // no homing at the first paint: the stage stays on the coupon
        window.open(StationSetup{dir.path().toStdString(), simulate, true, std::string(Z9_SHARE_DIR) + "/scenes/demo.json"}, host);
    }
    QString label(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
    bool waitFor(const std::function<bool()>& done, int ms = 4000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QTest::qWait(20);
        return done();
    }
};

TEST(LinkPanel, StartsOnTheTwinAndMovesWithTheStoredPositions) {
    TwinWindow t;
    MainWindow& w = *t.window;
    LinkPanel* p = &w.linkPanel();
    ASSERT_NE(w.station().machine(), nullptr);
    ASSERT_TRUE(w.station().link.state.connected) << w.panel(6).toStdString();
    EXPECT_EQ(w.panel(6), "Connected O.K.");
    EXPECT_NE(std::find(t.host.messages.begin(), t.host.messages.end(), "Connected OK"), t.host.messages.end());
    EXPECT_TRUE(p->clockTimer()->isActive());
    EXPECT_EQ(w.config().machineType, 4);

    w.show();
    ASSERT_TRUE(t.waitFor([&] { return w.lifecycle().firstPaintDone(); }));
    ASSERT_FALSE(t.host.questions.empty());
    EXPECT_EQ(t.host.questions.back(), text(6116));

    // The main timer shows the stage position.
    ASSERT_TRUE(t.waitFor([&] { return t.label("LabelX") == "X = 100.000"; })) << t.label("LabelX").toStdString();
    EXPECT_EQ(t.label("LabelY"), "Y = 80.000");
    EXPECT_EQ(w.panel(3), "100.000 , 80.000");

    // Right press on btGo2 stores the position here.
    auto* go2 = w.findChild<QPushButton*>("btGo2");
    ASSERT_NE(go2, nullptr);
    QTest::mouseClick(go2, Qt::RightButton);
    EXPECT_EQ(t.host.messages.back(), "Go 2 is set O.K.");
    EXPECT_DOUBLE_EQ(w.config().gotoX[1], 100000.0);
    EXPECT_DOUBLE_EQ(w.config().gotoY[1], 80000.0);

    // A click on an unset button refuses (a new home on the twin starts with all eight at features).
    w.config().gotoX[4] = kStoredPositionNotSet;
    QTest::mouseClick(w.findChild<QPushButton*>("btGo5"), Qt::LeftButton);
    EXPECT_EQ(t.host.messages.back(), "Please Setting it first.");

    // Move away, then back with btGo2: the labels follow.
    EXPECT_EQ(w.station().link.moveToXY(112000, 86500), kMoveDone);
    EXPECT_EQ(t.label("LabelX"), "X = 112.000");
    EXPECT_EQ(t.label("LabelY"), "Y = 86.500");
    QTest::mouseClick(go2, Qt::LeftButton);
    EXPECT_EQ(t.label("LabelX"), "X = 100.000");
    EXPECT_EQ(t.label("LabelY"), "Y = 80.000");
    const auto stage = w.station().machine()->model().truePositionMm();
    EXPECT_NEAR(stage[0], 100.0, 0.001);
    EXPECT_NEAR(stage[1], 80.0, 0.001);

    // The origin point makes the current position the workpiece zero; the timer shows it.
    QTest::mouseClick(w.findChild<QPushButton*>("ButtonOriginPoint"), Qt::LeftButton);
    ASSERT_TRUE(t.waitFor([&] { return t.label("LabelX") == "X = 0.000"; }));

    QWidget* tab = w.videoTab();
    tab->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/link_panel_test.png"));
}

TEST(LinkPanel, LightControlsDriveTheTwinsLights) {
    SystemConfig cfg;
    cfg.machineType = 4;
    cfg.topLight = 120;
    cfg.sectionLight = 0;
    cfg.bottomLight = 90;
    TwinWindow t(&cfg);
    MainWindow& w = *t.window;
    LinkPanel* p = &w.linkPanel();
    ASSERT_TRUE(w.station().link.state.connected);
    auto snap = [&] { return w.station().machine()->model().snapshot(); };
    // Every fitted light starts switched off.
    EXPECT_EQ(snap().topLight, 0);
    EXPECT_EQ(snap().sections, 0);
    EXPECT_EQ(snap().bottomLight, 0);
    w.show();
    QApplication::processEvents();

    QTest::mouseClick(w.findChild<QPushButton*>("cbt3"), Qt::LeftButton);
    EXPECT_EQ(snap().sections, 4);
    EXPECT_TRUE(w.findChild<QPushButton*>("cbt3")->styleSheet().contains("#ff0000"));
    QTest::mouseClick(w.findChild<QPushButton*>("btDownLightFull"), Qt::LeftButton);
    EXPECT_EQ(snap().bottomLight, 255);
    auto* bar = w.findChild<QProgressBar*>("pbLight");
    ASSERT_TRUE(bar->isVisible());
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, 0));
    EXPECT_EQ(snap().topLight, 255);
    EXPECT_EQ(bar->value(), 255);
    EXPECT_EQ(w.config().topLight, 255);  // the key holds the level last sent
    w.videoTab()->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/link_panel_lights.png"));

    // The lights share the lower right corner with the edge-finding controls: one tab each, so
    // neither covers the other, and both stay reachable.
    auto* corner = w.findChild<QTabWidget*>("PageLightsOrEdges");
    ASSERT_NE(corner, nullptr);
    auto* circleType = w.findChild<QComboBox*>("cbbCircleType");
    auto* grayLevels = w.findChild<QGroupBox*>("GroupBoxGL");
    EXPECT_FALSE(circleType->isVisible());
    corner->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(circleType->isVisible());
    EXPECT_TRUE(grayLevels->isVisible());
    EXPECT_FALSE(bar->isVisible());
    const QRect page = w.videoTab()->rect();
    for (QWidget* c : {static_cast<QWidget*>(circleType), static_cast<QWidget*>(grayLevels)}) {
        const QRect r(c->mapTo(w.videoTab(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(page.contains(r)) << c->objectName().toStdString();
        for (const char* other : {"PanelPosition", "btGo8", "ButtonStart"})
            if (auto* o = w.findChild<QWidget*>(other)) {
                EXPECT_FALSE(r.intersects(o->geometry())) << other;
            }
    }
    w.videoTab()->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/link_panel_edges.png"));
}

TEST(LinkPanel, NoControllerEndsTheStartWithText6000) {
    SystemConfig cfg;
    cfg.machineType = 4;
    cfg.comDevices = {{1, "/dev/z9-no-controller"}, {2, "/dev/z9-no-light-controller"}};
    TwinWindow t(&cfg, false);
    EXPECT_TRUE(t.window->terminating());
    const auto& m = t.host.messages;
    EXPECT_NE(std::find(m.begin(), m.end(), "INVALID HANDLE COM2 VALUE!"), m.end());
    EXPECT_NE(std::find(m.begin(), m.end(), text(6000)), m.end());
    EXPECT_EQ(t.window->panel(6), "INVALID HANDLE VALUE");
    EXPECT_FALSE(t.window->linkPanel().clockTimer()->isActive());
}

TEST(LinkPanel, WindowsWithoutTheLinkRunNoLinkSteps) {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow wStation(StationSetup{dir.path().toStdString(), true, false}, host);
    MainWindow& w = *wStation;
    LinkPanel* p = &w.linkPanel();
    EXPECT_EQ(w.station().machine(), nullptr);
    EXPECT_FALSE(w.station().link.state.connected);
    EXPECT_FALSE(p->clockTimer()->isActive());
    EXPECT_NE(w.findChild<QLabel*>("LabelX"), nullptr);
    EXPECT_NE(w.findChild<QPushButton*>("btGo8"), nullptr);
}

}  // namespace
}  // namespace z9::ui
