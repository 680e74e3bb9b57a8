// zeta900-cli recheck PROGRAM.ORG --simulate SCENE: the re-check run of a measurement list on the
// digital twin, in-process through the Station and the same run the window uses, judged as the list
// with standard and tolerance judges. One line per record reached, "n kind x y value judgement",
// then "summary total ok ng failed seconds".
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "command_registry.h"
#include "temp_home.h"
#include "data/file_ops.h"
#include "list_file.h"
#include "programs/recheck_link_host.h"
#include "programs/recheck_run.h"
#include "shell/texts.h"
#include "shell/units.h"
#include "sim/scene.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace {

using namespace z9;

using app::TempHome;

// Manual points are confirmed where the stage stands (--manual ok) or left (--manual cancel).
class ConsoleRecheckHost : public programs::LinkRecheckHost {
public:
    // The answer for manual points is fixed once for the whole run; link and vision go to the base
    // host unchanged.
    ConsoleRecheckHost(ControllerLink* link, measure::VisionState& vision, bool confirm)
        : LinkRecheckHost(link, vision), confirm_(confirm) {}
    // Both the record and its index are ignored, so every manual point in the list gets the same
    // answer.
    programs::Confirm confirmPoint(const MeasureRecord&, int) override {
        return confirm_ ? programs::Confirm::Ok : programs::Confirm::Cancel;
    }

private:
    bool confirm_;
};

// The word in the last column of each record line; any outcome other than the three named ones
// prints "-".
const char* judgementText(programs::Outcome o) {
    switch (o) {
    case programs::Outcome::Ok: return "OK";
    case programs::Outcome::Ng: return "NG";
    case programs::Outcome::Failed: return "FAIL";
    default: return "-";
    }
}

// The scene feature whose centre lies nearest to (xMm, yMm).
const sim::Feature* nearestFeature(const sim::Scene& scene, double xMm, double yMm) {
    // A linear scan over every feature; on equal distances the first one found is kept, and an
    // empty scene gives null. Distances are in the scene's unit, so the caller must pass
    // millimetres.
    const sim::Feature* best = nullptr;
    double bestDist = std::numeric_limits<double>::infinity();
    for (const auto& f : scene.features) {
        const double d = std::hypot(f.x - xMm, f.y - yMm);
        if (d < bestDist) {
            bestDist = d;
            best = &f;
        }
    }
    return best;
}

int runRecheck(int argc, char** argv) {
    CLI::App app{"The re-check run of a measurement list on the simulated machine.", "recheck"};
    // Defaults: manual points are confirmed and output and --xy-tol are in micrometres.
    std::string program, scenePath, out, home, manual = "ok", unitName = "um";
    bool stopOnNg = false, truth = false;
    double xyTol = 0.0;
    // 1-based as typed; it becomes 0-based only where the run is started.
    int fromRow = 1;
    app.add_option("program", program, "measurement data file (.ORG) to run")->required();
    app.add_option("--simulate", scenePath, "scene file of the simulated machine")->required();
    app.add_option("-o", out, "write the list after the run to this data file");
    app.add_flag("--stop-on-ng", stopOnNg, "stop after the first NG or FAIL record");
    app.add_option("--xy-tol", xyTol, "a hole more than UM from its programmed place in X or Y is NG")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--from", fromRow, "first row to run (1-based)")->check(CLI::PositiveNumber);
    app.add_option("--manual", manual, "manual points: ok (confirm where the stage stands) or cancel")
        ->check(CLI::IsMember({"ok", "cancel"}));
    app.add_flag("--truth", truth, "add the scene feature nearest each record");
    app.add_option("--unit", unitName, "unit of the output and of --xy-tol: um (default), mm, inch, mil");
    app.add_option("--home", home, "home folder (default: a temporary one)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the parse error; --help reports 0 and ends as success, any
        // real parse error as a usage error.
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    Unit unit = Unit::Micrometre;
    if (!parseUnit(unitName, unit)) {
        std::fprintf(stderr, "recheck: unknown unit \"%s\" (um, mm, inch, mil)\n", unitName.c_str());
        return app::kExitUsage;
    }
    // Micrometres per display unit: --xy-tol is multiplied by it to reach the run's micrometres
    // and printed values are divided by it. With a factor of 1000, --xy-tol 0.02 becomes 20 and a
    // stored 12500 prints as 12.500.
    const double umPerUnit = unitFactorOf(unit);

    MeasureList programList;
    if (!app::readListFile(program, programList)) return app::kExitRefused;
    if (programList.empty()) {
        // Falls back to the built-in words when the language pack has no text 6011.
        std::fprintf(stderr, "%s: %s\n", program.c_str(), text(6011).empty() ? "no measurement data" : text(6011).c_str());
        return app::kExitRefused;
    }

    StationOptions options;
    options.simulate = true;
    try {
        // Any exception while loading the scene refuses the command before a station exists.
        options.loadedScene = std::make_shared<sim::Scene>(loadSimulationScene(scenePath, {}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return app::kExitRefused;
    }
    // Declared before the station, so the temporary home is removed only after the station has
    // been destroyed.
    TempHome temp;
    options.home = home.empty() ? temp.path() : home;
    ConsoleHost host;
    // Messages in quiet are ones the console host does not print; a normal connection would
    // otherwise add a line.
    host.quiet = {"Connected OK"};
    // A home without a calibration runs with the scene's camera (no message about it).
    host.quiet.push_back(kCcdCalibrationMissingMessage);
    Station station(options, host);
    if (!station.startUp()) {
        std::fprintf(stderr, "recheck: the simulated machine did not start\n");
        return app::kExitRefused;
    }
    // Only a default calibration is replaced; a home that has its own keeps it. The scene camera's
    // pixels per mm make image sizes match the frames the twin renders.
    if (station.calibration.current().isDefault()) {
        const auto& px = options.loadedScene->camera.pxPerMm;
        station.calibration.setScale(px[0], px[1]);
    }
    const SystemConfig& cfg = station.config;
    // Types 0 to 3 are refused; from here on startUp has succeeded, so every early return must
    // call shutDown first.
    if (cfg.machineType <= 3) {
        std::fprintf(stderr, "%s: machine type %d has no motorised stage; the run needs type 4 or higher\n",
                     scenePath.c_str(), cfg.machineType);
        station.shutDown();
        return app::kExitRefused;
    }
    // The list is moved into the station, where the run reads and changes it; programList is empty
    // afterwards.
    station.list = std::move(programList);
    station.session.machine.readPosition();

    ConsoleRecheckHost rhost(&station.link, station.vision(), manual == "ok");
    {
        // The stage's travel in workpiece coordinates (the origin shifts it).
        const auto& t = options.loadedScene->machine.travelMm;
        // The origin is work minus scale on each axis. The box spans the travel from there in
        // micrometres and leaves Z practically unbounded; with ox = -5000 and 300 mm of X travel,
        // X runs from -5000 to 295000.
        const double ox = station.coords.workX - station.coords.scaleX;
        const double oy = station.coords.workY - station.coords.scaleY;
        const double oz = station.coords.workZ - station.coords.scaleZ;
        rhost.travel = programs::TravelBox{ox, oy, oz - 1e9, ox + t[0] * 1000.0, oy + t[1] * 1000.0, oz + 1e9};
    }
    // The run works on station.list in place, so the copy taken before it is the only record of
    // the programmed positions.
    programs::RecheckRun run(station.list, station.session.machine, station.session.detector, rhost,
                             station.run.automaticRun);
    programs::NoLabels labels(host);
    run.labels = &labels;
    run.settings.machineType = cfg.machineType;
    run.settings.delayMs = cfg.autoRecheckDelayTime;
    run.settings.judge = true;
    run.settings.stopOnOverTolerance = stopOnNg;
    run.settings.errorPrintOut = cfg.errorPrintOut != 0;
    run.settings.errorPrintOutRange = cfg.errorPrintOutRange;
    // Converted to micrometres; 0, the default, is passed as 0.
    run.settings.xyTolerance = xyTol * umPerUnit;

    const MeasureList before = station.list;
    // fromRow is 1-based, the run takes a 0-based index.
    const programs::RecheckSummary s = run.run(fromRow - 1);
    if (!s.started) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), s.message.c_str());
        station.shutDown();
        return app::kExitRefused;
    }
    if (s.brokeOff) {
        // position is 0-based, so position + 2 is the 1-based row after the last result, the one
        // that broke off; without results it is the row the run started from.
        const int row = s.results.empty() ? fromRow : s.results.back().position + 2;
        std::fprintf(stderr, "%s: row %d: %s\n", program.c_str(), row, s.message.c_str());
        station.shutDown();
        return app::kExitRefused;
    }
    // Divides micrometres into the display unit.
    const double k = 1.0 / umPerUnit;
    int ok = 0, ng = 0, failed = 0;
    for (const programs::RecordResult& r : s.results) {
        const MeasureRecord& rec = station.list.at(r.position);
        // Angle kinds print value1 unscaled, while their X and Y are still converted.
        const double vk = kind::isAngleKind(rec.kind) ? 1.0 : k;
        std::printf("%d %d %.3f %.3f %.3f %s\n", r.position + 1, rec.kind, rec.x[0] * k, rec.y[0] * k, rec.value1 * vk,
                    judgementText(r.outcome));
        // Each comparison adds 1 or 0, so a record counts in at most one of the three.
        ok += r.outcome == programs::Outcome::Ok;
        ng += r.outcome == programs::Outcome::Ng;
        failed += r.outcome == programs::Outcome::Failed;
        if (truth && station.scene()) {
            // The programmed place from the copy, since the run may have overwritten X and Y.
            // Micrometres go to millimetres for the scene, and the feature's millimetres come back
            // through micrometres to the display unit.
            const MeasureRecord& prog = before.at(r.position);
            if (const sim::Feature* f = nearestFeature(*station.scene(), prog.x[0] / 1000.0, prog.y[0] / 1000.0))
                std::printf("truth %d %.3f %.3f %.3f\n", r.position + 1, f->x * 1000.0 * k, f->y * 1000.0 * k,
                            f->d * 1000.0 * k);
        }
    }
    // total is taken from the run's summary, while ok, ng and failed are counted here from the
    // results, so records with another outcome add to none of the three.
    std::printf("summary %d %d %d %d %.3f\n", s.total, ok, ng, failed, s.seconds);
    // The report lines are flushed before the optional file write, so they are out before any
    // later error message.
    std::fflush(stdout);
    if (!out.empty()) {
        std::string error;
        // The list as the run left it, saved with the magnification of the current calibration.
        if (!writeDataFile(out, station.list, station.calibration.current().magnification, nullptr, &error)) {
            std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
            station.shutDown();
            return app::kExitRefused;
        }
    }
    station.shutDown();
    return app::kExitOk;
}

// A namespace-scope object, so the command is registered during static initialisation, before
// dispatch looks it up.
const app::Registrar registrar{{"recheck", "the re-check run of a measurement list on the simulated machine", runRecheck}};

}  // namespace
