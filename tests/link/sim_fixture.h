/*
 * Runs a controller link against an in-process simulated machine over real ptys. startMachine
 * builds the machine from a setup, then a ControllerLink bound to the scripted host, the
 * coordinate model and the recording view. It points the link's settings at the machine's
 * controller and aux paths, with short waits. connect() then opens both channels and clears what
 * the controller has received, so sent() and sentAux() show only bytes the test itself caused.
 * TearDown closes the channels, then destroys the link before the machine.
 */
#pragma once
// A controller link connected to an in-process simulated machine over real ptys, with short
// time-outs and a fast stage so the tests stay quick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coords/coordinate_model.h"
#include "link/controller_link.h"
#include "shell/scripted_host.h"
#include "sim/simulated_machine.h"

namespace z9::test {

// Stands in for the screen: kept position texts and goto-button states are stored in call order,
// and the other callbacks are only counted.
struct RecordingView : LinkView {
    std::vector<PositionTexts> positions;
    int lightChanges = 0;
    std::vector<bool> gotoEnabled;
    int homingTexts = 0;
    int overlayRedraws = 0;
    int laserReleased = 0;
    void showPosition(const PositionTexts& t) override { positions.push_back(t); }
    void lightsChanged() override { ++lightChanges; }
    void setGotoButtonsEnabled(bool on) override { gotoEnabled.push_back(on); }
    void drawHomingText(const std::string&, const std::string&) override { ++homingTexts; }
    void redrawOverlay() override { ++overlayRedraws; }
    void releaseLaserAutoButton() override { ++laserReleased; }
};

// Uses a fast stage and zoom, a report every 10 ms and 115200 baud, so moves and homing finish
// well inside the fixture's 3000 ms waits; type 4 is the default machine.
inline sim::MachineSetup fastSetup(int type = 4) {
    sim::MachineSetup s;
    s.type = type;
    s.speedMmS = 1000.0;
    s.accelMmS2 = 20000.0;
    s.zSpeedMmS = 500.0;
    s.zAccelMmS2 = 10000.0;
    s.zoomCountsPerS = 200000.0;
    s.reportIntervalMs = 10;
    s.baud = 115200;
    return s;
}

class LinkFixture : public ::testing::Test {
protected:
    void startMachine(sim::MachineSetup setup, int linkType = -1, int baud = 115200) {
        machine = std::make_unique<sim::SimulatedMachine>(setup);
        std::string error;
        ASSERT_TRUE(machine->start(&error)) << error;
        link = std::make_unique<ControllerLink>(host, coords);
        link->setView(&view);
        auto& s = link->settings;
        // A negative linkType gives the link the machine's own type; any other value runs the link
        // as a different type than the simulator, and the coordinate model follows the link.
        s.machineType = linkType >= 0 ? linkType : setup.type;
        coords.settings.machineType = s.machineType;
        s.comBaud = baud;
        s.controllerDevice = machine->controllerPath();
        s.auxDevice = machine->auxPath();
        // No recheck delay, so a failed exchange is retried at once and tests are not slowed.
        s.autoRecheckDelayMs = 0;
        s.gotoWaitTimeMs = 3000;
        s.homeTimeoutMs = 3000;
        s.auxAckTimeoutMs = 300;
        s.bottomAckTimeoutMs = 300;
    }
    void connect(sim::MachineSetup setup = fastSetup(), int linkType = -1, int baud = 115200) {
        startMachine(setup, linkType, baud);
        // On failure the text of the host's status panel 6 is printed.
        ASSERT_TRUE(link->openControllerChannel()) << host.statusPanels[6];
        ASSERT_TRUE(link->openAuxChannel());
        // Clearing here drops the bytes sent while the channels opened, so sent() starts empty for
        // each test.
        machine->controller().clearReceived();
    }
    std::string sent() const {
        const auto r = machine->controller().received();
        return std::string(r.begin(), r.end());
    }
    std::string sentAux() const {
        const auto r = machine->aux().received();
        return std::string(r.begin(), r.end());
    }
    void TearDown() override {
        // Closing the channels comes first, and the link is released before the machine whose ptys
        // it used.
        if (link) link->closeChannels();
        link.reset();
        machine.reset();
    }

    ScriptedHost host;
    CoordinateModel coords;
    RecordingView view;
    std::unique_ptr<sim::SimulatedMachine> machine;
    std::unique_ptr<ControllerLink> link;
};

}  // namespace z9::test
