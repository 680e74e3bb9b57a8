#pragma once
// A Station and its main window, built as the program builds them, for the window tests. By default
// the machine link stays off (no light channel, handshake, main timer or "Go Home" question), as in
// most window tests; the twin tests switch it on.
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "station/station.h"
#include "ui/main_window.h"
#include "ui/video_panel.h"

namespace z9::ui {

struct StationSetup {
    std::string home;
    bool simulate = false;
    bool machineLink = false;
    std::string scene;  // empty with simulate: the demo scene
};

inline StationOptions stationOptions(const StationSetup& s) {
    StationOptions o;
    o.home = s.home;
    o.simulate = s.simulate;
    o.machineLink = s.machineLink;
    o.pictureLoader = loadPictureWithQt;
    o.scene = s.scene.empty() && s.simulate ? std::string(Z9_SHARE_DIR) + "/scenes/demo.json" : s.scene;
    return o;
}

struct StationWindow {
    std::unique_ptr<Station> station;
    std::unique_ptr<MainWindow> window;

    StationWindow() = default;
    StationWindow(const StationSetup& setup, OperatorHost& host) { open(setup, host); }
    void open(const StationSetup& setup, OperatorHost& host) {
        window.reset();
        station = std::make_unique<Station>(stationOptions(setup), host);
        window = std::make_unique<MainWindow>(*station);
    }
    ~StationWindow() { reset(); }
    void reset() {
        window.reset();
        station.reset();
    }
    MainWindow* get() const { return window.get(); }
    MainWindow* operator->() const { return window.get(); }
    MainWindow& operator*() const { return *window; }
};

}  // namespace z9::ui
