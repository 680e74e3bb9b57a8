// zeta900-sim serve: runs the controller and auxiliary emulators behind two pseudo-terminals,
// prints "controller <pty>" and "aux <pty>", then serves until it is killed.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "command_registry.h"
#include "sim/laser_gauge.h"
#include "sim/machine_model_scene.h"
#include "sim/simulated_machine.h"

namespace {

// A volatile sig_atomic_t is the type a handler may set; the loop below polls it every 50 ms.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

int runServe(int argc, char** argv) {
    CLI::App app{"Serve the simulated controller and light controller on two pseudo-terminals"};
    std::string sceneFile;
    // -1 and 0 mean "not given", so the values from the scene or the defaults stay.
    int machineType = -1;
    int reportMs = -1;
    double speed = 0;
    app.add_option("--scene", sceneFile, "scene file (JSON); its \"machine\" block sets up the stage");
    app.add_option("--machine-type", machineType, "machine type 0-7 (overrides the scene)")->check(CLI::Range(0, 7));
    app.add_option("--speed", speed, "stage speed in mm/s")->check(CLI::PositiveNumber);
    app.add_option("--report-ms", reportMs, "interval of the progress reports while moving, ms")->check(CLI::Range(1, 10000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? z9::app::kExitOk : z9::app::kExitUsage;
    }
    z9::sim::MachineSetup setup;
    std::shared_ptr<z9::sim::LaserGauge> gauge;
    if (!sceneFile.empty()) {
        try {
            // The gauge shares ownership of the scene, so the scene outlives this block.
            auto scene = std::make_shared<z9::sim::Scene>(z9::sim::loadScene(sceneFile));
            setup = z9::sim::machineSetupFrom(*scene);
            gauge = std::make_shared<z9::sim::LaserGauge>(z9::sim::laserSetupFrom(*scene), scene);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return z9::app::kExitRefused;
        }
    }
    // Command-line values are applied after the scene, so they override its machine block.
    if (machineType >= 0) setup.type = machineType;
    if (speed > 0) setup.speedMmS = speed;
    if (reportMs > 0) setup.reportIntervalMs = reportMs;

    z9::sim::SimulatedMachine machine(setup);
    // A gauge exists only when a scene file was given.
    if (gauge) machine.aux().setGauge(gauge);
    std::string error;
    if (!machine.start(&error)) {
        std::cerr << "zeta900-sim: " << error << "\n";
        return z9::app::kExitRefused;
    }
    // The handlers are installed only after a successful start; a signal before that has its
    // default effect.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    // endl flushes, so a process reading the pipe gets both paths before the serving loop.
    std::cout << "controller " << machine.controllerPath() << "\n" << "aux " << machine.auxPath() << std::endl;
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Reached only after SIGINT, SIGTERM or SIGHUP set the flag.
    machine.stop();
    return z9::app::kExitOk;
}

const z9::app::Registrar kServe({"serve", "run the emulators on two pseudo-terminals until killed", runServe});

}  // namespace
