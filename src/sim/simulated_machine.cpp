/*
 * Starts the controller emulator and then the auxiliary one, stopping the controller if the second
 * fails. stop and the destructor shut them down in reverse order.
 */
#include "sim/simulated_machine.h"

namespace z9::sim {

SimulatedMachine::SimulatedMachine(MachineSetup setup) : model_(std::move(setup)), controller_(model_), aux_(model_) {}

SimulatedMachine::~SimulatedMachine() { stop(); }

bool SimulatedMachine::start(std::string* error) {
    if (!controller_.start(error)) return false;
    if (!aux_.start(error)) {
        controller_.stop();
        return false;
    }
    return true;
}

void SimulatedMachine::stop() {
    aux_.stop();
    controller_.stop();
}

}  // namespace z9::sim
