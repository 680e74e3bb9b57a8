#pragma once
// The simulated machine: a MachineModel with its controller emulator and auxiliary (light
// controller) emulator, each behind its own pseudo-terminal. Programs open controllerPath() and
// auxPath() through the ordinary serial port code, exactly like the real lines.
//
//   z9::sim::MachineSetup setup;               // the scene's "machine" block fills it
//   z9::sim::SimulatedMachine machine(setup);
//   machine.start();                           // two ptys, two serving threads
//   link.settings.controllerDevice = machine.controllerPath();
//   link.settings.auxDevice = machine.auxPath();
//   ... machine.model().truePositionMm() for the simulated camera (thread-safe) ...
//   machine.stop();                            // both devices vanish
//
// Used in-process by `zeta900 --simulate` and by the tests, and standalone by `zeta900-sim serve`.
#include <memory>
#include <string>

#include "sim/controller_emulator.h"
#include "sim/machine_model.h"

namespace z9::sim {

class SimulatedMachine {
public:
    explicit SimulatedMachine(MachineSetup setup = {});
    ~SimulatedMachine();
    SimulatedMachine(const SimulatedMachine&) = delete;
    SimulatedMachine& operator=(const SimulatedMachine&) = delete;

    // Starts both emulators. False with `error` set when a pty cannot be opened.
    bool start(std::string* error = nullptr);
    void stop();
    // Pulls the controller line out (a USB adapter removed): programs holding it get I/O errors.
    void vanishController() { controller_.stop(); }

    const std::string& controllerPath() const { return controller_.path(); }
    const std::string& auxPath() const { return aux_.path(); }

    MachineModel& model() { return model_; }
    const MachineModel& model() const { return model_; }
    ControllerEmulator& controller() { return controller_; }
    AuxEmulator& aux() { return aux_; }

private:
    MachineModel model_;
    ControllerEmulator controller_;
    AuxEmulator aux_;
};

}  // namespace z9::sim
