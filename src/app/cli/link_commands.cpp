// zeta900-cli position | move | home: one exchange with a controller (real or simulated) through the
// serial port code of the program.
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "acs_move.h"
#include "command_registry.h"
#include "coords/compensation_service.h"
#include "coords/coordinate_model.h"
#include "link/controller_link.h"
#include "shell/home_folder.h"
#include "shell/scripted_host.h"
#include "shell/system_config.h"

namespace {

// Settings shared by position, move and home. A machineType of -1 means the option was not given,
// so setUp keeps the configured type (or 4); an empty home is passed to HomeFolder::resolve as it
// stands.
struct LinkOptions {
    std::string port;
    int machineType = -1;
    std::string home;
};

// withType is true for all three commands here; move passes portRequired false because --simulate
// can stand in for the port, and runMove then checks for an empty port itself.
void addLinkOptions(CLI::App& app, LinkOptions& o, bool withType, bool portRequired = true) {
    auto* port = app.add_option("--port", o.port, "serial device of the controller (e.g. /dev/ttyUSB0 or a pty)");
    if (portRequired) port->required();
    if (withType) app.add_option("--machine-type", o.machineType, "machine type 2-7 (default: ZETA900.SYS, else 4)")->check(CLI::Range(0, 7));
    app.add_option("--home", o.home, "home folder with ZETA900.SYS");
}

// Settings from the home folder's configuration (when present), then the options.
void setUp(const LinkOptions& o, z9::ControllerLink& link, z9::CoordinateModel& coords) {
    z9::SystemConfig cfg;
    const auto home = z9::HomeFolder::resolve(o.home);
    const auto sys = home.file("ZETA900.SYS");
    std::error_code ec;
    // The error code keeps exists() from throwing. haveConfig is false for a missing file, a
    // failed check or a file readSystemConfig refuses, and then only the machine type is set
    // below.
    const bool haveConfig = std::filesystem::exists(sys, ec) && z9::readSystemConfig(sys, cfg, nullptr);
    auto& s = link.settings;
    if (haveConfig) {
        s.machineType = cfg.machineType;
        s.comBaud = cfg.comBaud;
        // The brace list fills the timeout fields by position: read interval, read total
        // multiplier, read total constant, write total multiplier, write total constant.
        s.timeouts = {static_cast<std::uint32_t>(cfg.readIntervalTimeout), static_cast<std::uint32_t>(cfg.readTotalTimeoutMultiplier),
                      static_cast<std::uint32_t>(cfg.readTotalTimeoutConstant), static_cast<std::uint32_t>(cfg.writeTotalTimeoutMultiplier),
                      static_cast<std::uint32_t>(cfg.writeTotalTimeoutConstant)};
        s.comCheckTimeMs = cfg.comCheckTime;
        s.gotoWaitTimeMs = cfg.gotoWaitTime;
        s.checkR = cfg.checkR != 0;
        coords.settings.rulerUnitX = cfg.rulerUnitX;
        coords.settings.rulerUnitY = cfg.rulerUnitY;
        coords.settings.rulerUnitZ = cfg.rulerUnitZ;
        coords.settings.rightAngleCompen = cfg.rightAngleCompen;
    } else {
        // Without a configuration the other link settings keep their defaults.
        s.machineType = 4;
    }
    // The compensation tables and the squareness of the home, as the program loads them at start-up
    // (a squareness in ZETA900.SYS wins; the command leaves the files alone).
    z9::CompensationService service(home.file("CAL"));
    // The messages of loading are printed but never stop the command; setUp carries on whatever
    // they say.
    for (const auto& m : service.loadAll(coords)) std::cerr << m.text() << "\n";
    // Loading the compensation files can set the squareness, so the configured value is applied
    // again afterwards, and only when the configuration says it was read.
    if (haveConfig && cfg.rightAngleCompenRead) coords.settings.rightAngleCompen = cfg.rightAngleCompen;
    // The command line beats the configuration: a configured type 5 with --machine-type 3 gives 3,
    // while -1 keeps 5.
    if (o.machineType >= 0) s.machineType = o.machineType;
    s.autoRecheckDelayMs = 0;  // nothing to settle for: the command ends after the move
    // This comes after the override so the coordinate model and the link agree on the final type.
    coords.settings.machineType = s.machineType;
    s.controllerDevice = o.port;
}

int connect(z9::ControllerLink& link, z9::ScriptedHost& host) {
    // On failure the reason is taken from status panel 6 of the host when it has one, else a fixed
    // text.
    if (link.openControllerChannel()) return z9::app::kExitOk;
    std::string why = host.statusPanels.count(6) ? host.statusPanels[6] : "";
    if (why.empty()) why = "the controller does not answer";
    std::cerr << link.settings.controllerDevice << ": " << why << "\n";
    return z9::app::kExitRefused;
}

void printPosition(const z9::CoordinateModel& c) { std::printf("%.3f %.3f %.3f\n", c.workX, c.workY, c.workZ); }

// Answers 0 to go on, kExitUsage on a real usage error, and -1 when CLI11 ended parsing with exit
// code 0 (for instance after --help), which the callers turn into exit status 0.
int parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? -1 : z9::app::kExitUsage;
    }
    return z9::app::kExitOk;
}

int runPosition(int argc, char** argv) {
    CLI::App app{"Presence check and one position read; prints workpiece X Y Z in um"};
    LinkOptions o;
    addLinkOptions(app, o, true);
    if (int rc = parse(app, argc, argv); rc != 0) return rc < 0 ? 0 : rc;
    z9::ScriptedHost host;
    z9::CoordinateModel coords;
    z9::ControllerLink link(host, coords);
    setUp(o, link, coords);
    if (int rc = connect(link, host); rc != 0) return rc;
    // readPosition fills the workpiece coordinates of coords, which printPosition then prints.
    if (!link.readPosition()) {
        std::cerr << o.port << ": no valid position frame\n";
        return z9::app::kExitRefused;
    }
    printPosition(coords);
    return z9::app::kExitOk;
}

int runMove(int argc, char** argv) {
    CLI::App app{"Move the stage to a workpiece target in um; prints the move result and the position after it"};
    LinkOptions o;
    double x = 0, y = 0;
    std::string scene;
    bool truth = false;
    addLinkOptions(app, o, true, false);
    app.add_option("X", x, "target X in um")->required();
    app.add_option("Y", y, "target Y in um")->required();
    app.add_option("--simulate", scene, "move on the simulated machine of this scene instead of --port");
    app.add_flag("--truth", truth, "with --simulate: add the stage's true position");
    if (int rc = parse(app, argc, argv); rc != 0) return rc < 0 ? 0 : rc;
    // A scene sends the move to the simulated machine; the serial link, setUp and --port are not
    // used at all.
    if (!scene.empty()) return z9::app::moveOnTwin(scene, o.home, x, y, truth);
    if (o.port.empty()) {
        std::cerr << "move: give --port or --simulate\n";
        return z9::app::kExitUsage;
    }
    z9::ScriptedHost host;
    host.realDelays = true;
    z9::CoordinateModel coords;
    z9::ControllerLink link(host, coords);
    setUp(o, link, coords);
    if (int rc = connect(link, host); rc != 0) return rc;
    const int result = link.moveToXY(x, y);
    // The result of this read is not checked; the position printed is whatever the model holds
    // afterwards.
    link.readPosition();
    std::printf("%d\n", result);
    printPosition(coords);
    // The host's messages go to stderr, leaving out only the connection message.
    for (const auto& m : host.messages)
        if (m != "Connected OK") std::cerr << m << "\n";
    // Both a completed move and a move with nothing to do end with exit status 0; any other result
    // is refused.
    return result == z9::kMoveDone || result == z9::kMoveNothingToDo ? z9::app::kExitOk : z9::app::kExitRefused;
}

int runHome(int argc, char** argv) {
    CLI::App app{"Home the machine (all axes to their home positions)"};
    LinkOptions o;
    addLinkOptions(app, o, true);
    if (int rc = parse(app, argc, argv); rc != 0) return rc < 0 ? 0 : rc;
    z9::ScriptedHost host;
    z9::CoordinateModel coords;
    z9::ControllerLink link(host, coords);
    setUp(o, link, coords);
    if (int rc = connect(link, host); rc != 0) return rc;
    link.goHome();
    // Success rests only on the last host message being "Go home O.K."; no message at all counts
    // as a failure even though it prints "nothing to do".
    const bool ok = !host.messages.empty() && host.messages.back() == "Go home O.K.";
    std::cout << (host.messages.empty() ? std::string("Go home: nothing to do") : host.messages.back()) << "\n";
    if (ok) {
        link.readPosition();
        printPosition(coords);
    }
    return ok ? z9::app::kExitOk : z9::app::kExitRefused;
}

// Constructed during static initialisation, before main runs; each pairs a command word with its
// help text and run function.
const z9::app::Registrar kPosition({"position", "presence check and one position read (workpiece X Y Z in um)", runPosition});
const z9::app::Registrar kMove({"move", "move the stage to a workpiece target X Y in um", runMove});
const z9::app::Registrar kHome({"home", "home the machine", runHome});

}  // namespace
