#pragma once
// The main window on the twin with the machine link on (emulated controller, simulated camera), as
// the calibration and alignment tests drive it: the host pumps the window's events while the core
// waits, and answers No to the start-up's homing question.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "shell/scripted_host.h"
#include "ui/station_window.h"

namespace z9::ui {

struct PumpingHost : ScriptedHost {
    void pumpEvents() override {
        ScriptedHost::pumpEvents();
        QApplication::processEvents();
    }
};

struct LinkedTwinWindow {
    QTemporaryDir dir;
    PumpingHost host;
    StationWindow window;
    Station* station = nullptr;

    explicit LinkedTwinWindow(const char* scene = "calibration.json") {
        host.defaultAnswer = false;  // no homing
        window.open(StationSetup{dir.path().toStdString(), true, true, std::string(Z9_SHARE_DIR) + "/scenes/" + scene}, host);
        station = window.station.get();
        window->show();
        QApplication::processEvents();
        host.messages.clear();
    }
    template <class W = QWidget>
    W* find(const char* name) const {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // Clicks a shown, enabled button.
    void click(const char* name) {
        QPushButton* b = button(name);
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A move to workpiece coordinates (µm), asked again up to three times.
    bool moveTo(double x, double y) {
        for (int i = 0; i < 3; ++i) {
            station->link.readPosition();
            const int r = station->link.moveToXY(x, y);
            if (r == kMoveDone || r == kMoveNothingToDo) return true;
        }
        return false;
    }
    std::string lastMessage() const { return host.messages.empty() ? "" : host.messages.back(); }
};

}  // namespace z9::ui
