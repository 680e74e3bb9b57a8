// zeta900-cli laser read|teach|run|coa|four-base: laser paste thickness on the digital twin
// (--simulate SCENE, in-process through a Station, the ordinary serial code on its pseudo-terminals)
// or on a machine (--port DEV --aux DEV), with the same teach, run and four-base code as the window.
// Positions in the command's unit (--unit, default µm), heights and thicknesses in µm.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "temp_home.h"
#include "laser/four_base.h"
#include "laser/laser_basic_data.h"
#include "laser/laser_session.h"
#include "laser/laser_texts.h"
#include "laser/link_laser_machine.h"
#include "link/gauge_link.h"
#include "shell/texts.h"
#include "shell/units.h"
#include "sim/laser_gauge.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace {

using namespace z9;
namespace fs = std::filesystem;

using app::TempHome;

// The options every machine command shares.
struct MachineOptions {
    // Exactly one machine source must be given: --simulate SCENE alone, or --port and --aux
    // together; Rig::start refuses every other mix.
    std::string scene, port, aux, basic, home, unitName = "um";
    // A delay of -1 means --delay-ms was not given, so Rig::start falls back to the default the
    // command passes in.
    int delayMs = -1;
    // add() does not register --truth; read, run and four-base add their own flag for it, each
    // with its own help text.
    bool truth = false;
    void add(CLI::App& app) {
        app.add_option("--simulate", scene, "scene file of the simulated machine");
        app.add_option("--port", port, "controller serial device of a machine");
        app.add_option("--aux", aux, "auxiliary serial device (lights and laser gauge) of a machine");
        app.add_option("--basic", basic, "laser basic data file (default: the home folder's LaserBasicData.dat)");
        // The range allows up to 600000 ms, ten minutes per move; CLI11 rejects anything outside
        // it as a usage error.
        app.add_option("--delay-ms", delayMs, "wait after each move, ms")->check(CLI::Range(0, 600000));
        app.add_option("--unit", unitName, "unit of positions: um (default), mm, inch, mil");
        app.add_option("--home", home, "home folder (default: a temporary one)");
    }
};

// A machine run: the Station, the gauge and the laser machine on its link.
class Rig {
public:
    // The host is replaced on each start-up attempt, so its quiet list and terminating state begin
    // fresh every time.
    ConsoleHost host;
    std::unique_ptr<Station> station;
    std::unique_ptr<GaugeLink> gauge;
    std::unique_ptr<laser::LinkLaserMachine> machine;
    laser::BasicData basic;
    // Positions are multiplied by this before moves and divided by it in out(); positions given in
    // µm pass through unchanged.
    double umPerUnit = 1.0;
    int delayMs = 0;
    // Set only when the Station runs a simulated machine; it stays null on a real machine, so both
    // truth helpers then return nothing.
    std::shared_ptr<sim::LaserGauge> simGauge;

    // Builds and starts everything; an exit code when it cannot.
    std::optional<int> start(const MachineOptions& o, const char* what, int defaultDelay) {
        Unit unit = Unit::Micrometre;
        if (!parseUnit(o.unitName, unit)) {
            std::fprintf(stderr, "laser %s: unknown unit \"%s\" (um, mm, inch, mil)\n", what, o.unitName.c_str());
            return app::kExitUsage;
        }
        umPerUnit = unitFactorOf(unit);
        // Both sides are true when nothing is given or when only one serial device is given, and
        // both are false when a scene and both devices are given; all of these are usage errors.
        // Example: --simulate with no --port gives false against true and goes on.
        if (o.scene.empty() == (o.port.empty() || o.aux.empty())) {
            std::fprintf(stderr, "laser %s: give either --simulate SCENE or --port DEV --aux DEV\n", what);
            return app::kExitUsage;
        }
        StationOptions options;
        options.camera = false;
        if (!o.scene.empty()) {
            options.simulate = true;
            try {
                // A scene that fails to load is reported as a refusal, not a usage error, since
                // the options themselves were well formed.
                options.loadedScene = std::make_shared<sim::Scene>(loadSimulationScene(o.scene, {}));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return app::kExitRefused;
            }
        }
        // The temporary home lives in temp_, a member of this Rig, so the folder lasts for the
        // whole run.
        options.home = o.home.empty() ? temp_.path() : o.home;
        // The twin's controller may answer its presence check late on a busy computer: it is started
        // again (up to three times) before the run gives up.
        const int attempts = options.simulate ? 3 : 1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            const bool last = attempt + 1 == attempts;
            // A new ConsoleHost per attempt keeps output that was silenced on an earlier attempt
            // from carrying over.
            host = ConsoleHost{};
            host.quiet = {"Connected OK", text(laser::kTextRunDone)};
            // Text 6000 is silenced only on attempts that can still be retried, so it reaches the
            // user only from the final attempt.
            if (!last) host.quiet.push_back(text(6000));
            station = std::make_unique<Station>(options, host);
            if (!options.simulate) {
                station->link.settings.controllerDevice = o.port;
                station->link.settings.auxDevice = o.aux;
            }
            // A start-up that succeeded but left the host terminating still counts as a failure
            // and is retried.
            if (station->startUp() && !host.terminating()) break;
            if (last) {
                std::fprintf(stderr, "laser %s: the machine did not start\n", what);
                return app::kExitRefused;
            }
            // The failed Station is shut down and released before the next attempt builds a new
            // one with the same options.
            station->shutDown();
            station.reset();
        }
        const fs::path basicFile = o.basic.empty() ? station->home.file(laser::kBasicDataFileName) : fs::path(o.basic);
        std::string error;
        // Only an explicit --basic must already exist; the default file in the home folder is left
        // for readBasicData to report on.
        if (!o.basic.empty() && !fs::exists(basicFile)) {
            std::fprintf(stderr, "%s: no such file\n", basicFile.string().c_str());
            return app::kExitRefused;
        }
        if (!laser::readBasicData(basicFile, basic, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return app::kExitRefused;
        }
        delayMs = o.delayMs >= 0 ? o.delayMs : defaultDelay;
        // The chosen delay is also copied into the basic data, so the laser sessions built from it
        // wait the same time.
        basic.delayMs = delayMs;
        // Both the gauge and the machine use station->link; machine is declared after gauge and
        // station, so it is destroyed before them.
        gauge = std::make_unique<GaugeLink>(station->link);
        machine = std::make_unique<laser::LinkLaserMachine>(station->link, *gauge);
        if (station->machine()) simGauge = station->machine()->aux().gauge();
        return std::nullopt;
    }
    // Moves can only be made on machine types 4 and up.
    bool canMove(const char* what) {
        // Types below 4 are refused here, before any session starts, so a command never begins a
        // plan it cannot move through.
        if (station->link.settings.machineType >= 4) return true;
        std::fprintf(stderr, "laser %s: machine type %d does not move the stage by itself\n", what,
                     station->link.settings.machineType);
        return false;
    }
    // Moves to a position in the command's unit and waits the delay.
    bool moveTo(double x, double y) {
        // A failed move that printed something through the host is not retried, because the host
        // has already told the user. A silent failure is tried again, up to three times, before
        // the generic message.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = host.printed();
            // Example: with a factor of 1000, the position 1.5,2 is sent as 1500,2000 µm.
            if (machine->moveTo(x * umPerUnit, y * umPerUnit)) {
                // The delay runs only after a successful move, so that the reading that follows is
                // taken once the stage has settled.
                host.delayMs(delayMs);
                return true;
            }
            if (host.printed() != before) return false;
        }
        std::fprintf(stderr, "Go to fail: the stage did not reach %g,%g\n", x, y);
        return false;
    }
    // Converts µm back into the command's unit for printing; it is the inverse of the scaling in
    // moveTo.
    double out(double um) const { return um / umPerUnit; }
    // The gauge's height without noise at the stage's true position.
    std::optional<double> truthHeight() const {
        // The true stage position is used, not the commanded one, so the value shows what the
        // gauge should see where the stage actually stands.
        if (!simGauge || !station->machine()) return std::nullopt;
        const auto p = station->machine()->model().truePositionMm();
        return simGauge->truthUm(p[0], p[1]);
    }
    std::optional<double> truthPaste() const {
        if (!simGauge || !station->machine()) return std::nullopt;
        const auto p = station->machine()->model().truePositionMm();
        // Paste height is the surface height less the board height at the same point, both taken
        // without noise.
        return simGauge->truthUm(p[0], p[1]) - simGauge->boardUm(p[0], p[1]);
    }
    // Every command path taken after a successful start returns through this, so the Station is
    // shut down before the exit code goes back.
    int finish(int code) {
        if (station) station->shutDown();
        return code;
    }

private:
    // Names the temporary home folder that start uses when --home is not given.
    TempHome temp_{"zeta900-laser"};
};

// Splits at the first comma; each half must be non-empty and read entirely by strtod. Example:
// "1.5,-2" gives 1.5 and -2, "1,2,3" fails on the second comma, and "nan,1" fails the finiteness
// check.
bool parseXY(const std::string& s, double& x, double& y) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    char* end = nullptr;
    const std::string a = s.substr(0, comma), b = s.substr(comma + 1);
    x = std::strtod(a.c_str(), &end);
    if (a.empty() || *end) return false;
    y = std::strtod(b.c_str(), &end);
    if (b.empty() || *end) return false;
    return std::isfinite(x) && std::isfinite(y);
}

// Parses the options: kGoOn, or the exit code (help printed or a usage error).
constexpr int kGoOn = -1;
// CLI11's exit() prints the help text or the error; it returns 0 only for help requests, which
// then end with kExitOk.
int parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    return kGoOn;
}

// --- read ----------------------------------------------------------------------------------------

int runRead(int argc, char** argv) {
    CLI::App app{"Moves to a position and reads the laser gauge.", "laser read"};
    MachineOptions o;
    o.add(app);
    std::string at;
    app.add_option("--at", at, "workpiece position X,Y")->required();
    app.add_flag("--truth", o.truth, "add the gauge's height without noise at the true stage position");
    if (const int rc = parse(app, argc, argv); rc != kGoOn) return rc;
    double x = 0, y = 0;
    if (!parseXY(at, x, y)) {
        std::fprintf(stderr, "laser read: --at needs X,Y\n");
        return app::kExitUsage;
    }
    Rig rig;
    // A filled optional is an exit code from a failed start; an empty one means the rig is ready.
    if (auto rc = rig.start(o, "read", 0)) return *rc;
    // A refused move ends the command before any reading, so the printed height always belongs to
    // the requested position.
    if (!rig.canMove("read") || !rig.moveTo(x, y)) return rig.finish(app::kExitRefused);
    const auto h = rig.machine->readHeight();
    if (!h) return rig.finish(app::kExitRefused);
    std::printf("height %.3f\n", *h);
    if (o.truth)
        if (auto t = rig.truthHeight()) std::printf("truth height %.3f\n", *t);
    return rig.finish(app::kExitOk);
}

// --- teach ---------------------------------------------------------------------------------------

struct PlanStep {
    // A base step takes a base reading and a point step takes a measurement; both carry a position
    // in the command's unit.
    bool base = false;
    double x = 0, y = 0;
};

// Blank lines and lines whose first word begins with '#' are skipped; every other line must be
// exactly a keyword and two finite numbers. Example: "point 10 20 # note" is rejected because of
// the extra word. A file with no steps gives an empty plan.
std::optional<std::vector<PlanStep>> readPlan(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return std::nullopt;
    }
    std::vector<PlanStep> plan;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // The line count includes skipped lines, so error messages point at the real line in the
        // file.
        ++n;
        std::istringstream s(line);
        std::string word, extra;
        if (!(s >> word) || word[0] == '#') continue;
        PlanStep p;
        if (word != "base" && word != "point") {
            std::fprintf(stderr, "%s:%d: expected \"base X Y\" or \"point X Y\"\n", file.c_str(), n);
            return std::nullopt;
        }
        p.base = word == "base";
        if (!(s >> p.x >> p.y) || (s >> extra) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
            std::fprintf(stderr, "%s:%d: expected \"%s X Y\"\n", file.c_str(), n, word.c_str());
            return std::nullopt;
        }
        plan.push_back(p);
    }
    return plan;
}

int runTeach(int argc, char** argv) {
    CLI::App app{"Teaches laser points from a plan and writes the teaching file.", "laser teach"};
    MachineOptions o;
    o.add(app);
    std::string planFile, outFile;
    app.add_option("--plan", planFile, "plan: lines \"base X Y\" and \"point X Y\"")->required();
    app.add_option("-o", outFile, "teaching file to write (.LTD)")->required();
    if (const int rc = parse(app, argc, argv); rc != kGoOn) return rc;
    // The plan is read before the rig starts, so a bad plan never touches the machine.
    const auto plan = readPlan(planFile);
    if (!plan) return app::kExitRefused;
    Rig rig;
    if (auto rc = rig.start(o, "teach", 0)) return *rc;
    if (!rig.canMove("teach")) return rig.finish(app::kExitRefused);
    laser::LaserSession session(rig.host, *rig.machine, rig.basic, rig.station->home.root());
    session.startTeaching();
    int n = 0;
    for (const auto& step : *plan) {
        ++n;
        if (!rig.moveTo(step.x, step.y)) return rig.finish(app::kExitRefused);
        const laser::Take t = step.base ? session.takeBase() : session.takeMeasure();
        // A take that found no row has no recorded position, so the machine's current position is
        // printed instead.
        const laser::Position at = t.row >= 0 ? t.at : rig.machine->position();
        const char* judgement = "";
        switch (t.kind) {
        case laser::Take::Base: judgement = "base"; break;
        // A recorded point is judged "OK" only while the basic data's window is on; otherwise it
        // shows "-".
        case laser::Take::Recorded: judgement = rig.basic.windowOn() ? "OK" : "-"; break;
        case laser::Take::Dropped: judgement = "dropped"; break;
        case laser::Take::NoPoints: judgement = "6012"; break;
        case laser::Take::Refused:
        // A refused or failed take stops teaching without writing the file, so no partial teaching
        // file is left behind.
        case laser::Take::Failed: return rig.finish(app::kExitRefused);
        }
        // Each line gives the step number from 1, the position in the command's unit, the height
        // in µm and the judgement.
        std::printf("%d %.3f %.3f %.3f %s\n", n, rig.out(at.xUm), rig.out(at.yUm), t.heightUm, judgement);
    }
    if (!session.saveTeaching(outFile)) return rig.finish(app::kExitRefused);
    return rig.finish(app::kExitOk);
}

// --- run -----------------------------------------------------------------------------------------

int runRun(int argc, char** argv) {
    CLI::App app{"Runs a teaching file automatically and prints the thicknesses.", "laser run"};
    MachineOptions o;
    o.add(app);
    std::string teachFile, outFile, coaFile;
    int layers = 1;
    app.add_option("file", teachFile, "teaching file (.LTD)")->required();
    app.add_option("-o", outFile, "measurement file to write (.LMD; .LMM with --layers above 1)");
    app.add_option("--layers", layers, "measure the points this many times, one layer each")->check(CLI::Range(1, 99));
    app.add_option("--coa", coaFile, "COA file of the group averages (last layer)");
    app.add_flag("--truth", o.truth, "add the gauge's height without noise at each point");
    if (const int rc = parse(app, argc, argv); rc != kGoOn) return rc;
    Rig rig;
    // Unlike the other commands, run waits the session's default delay when --delay-ms is not
    // given.
    if (auto rc = rig.start(o, "run", laser::kDefaultDelayMs)) return *rc;
    if (!rig.canMove("run")) return rig.finish(app::kExitRefused);
    laser::LaserSession session(rig.host, *rig.machine, rig.basic, rig.station->home.root());
    if (!session.openTeaching(teachFile)) return rig.finish(app::kExitRefused);
    // Every question the session asks during the run is answered with false, so the run goes on
    // without waiting for input.
    rig.host.answer = [](const std::string&) { return false; };  // 6115: go on
    for (int layer = 0; layer < layers; ++layer) {
        // The first layer uses the rows as opened; each later layer starts a new one before the
        // rows are measured again.
        if (layer > 0) session.newLayer();
        int done = 0, ng = 0;
        std::vector<std::string> truthLines;
        const auto end = session.autoRun([&](const laser::RunStep& st) {
            const auto& row = session.rows()[static_cast<std::size_t>(st.row)];
            const char* judgement = st.base ? "base" : rig.basic.judgement(st.valueUm);
            // A point counts as NG only while the window is on and its value falls outside it;
            // base rows never count.
            if (!st.base && rig.basic.windowOn() && !rig.basic.inWindow(st.valueUm)) ++ng;
            ++done;
            std::printf("%d %.3f %.3f %.3f %s\n", st.row + 1, rig.out(row.xUm), rig.out(row.yUm), st.valueUm, judgement);
            if (o.truth)
                if (auto t = rig.truthHeight()) std::printf("truth %d height %.3f\n", st.row + 1, *t);
        });
        // For each base row with a value in this layer, the following rows up to the next base
        // form its group. The base's value is printed as the group average, with the number of
        // those rows that have a value. Example: base B1 at 5.0 followed by one point with a value
        // and one without prints group B1 average 5.000 points 1.
        const auto& rows = session.rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].isBase() || !rows[i].values.back()) continue;
            int points = 0;
            for (std::size_t j = i + 1; j < rows.size() && !rows[j].isBase(); ++j)
                if (rows[j].values.back()) ++points;
            if (points > 0)
                std::printf("group %s average %.3f points %d\n", rows[i].name.substr(0, 2).c_str(), *rows[i].values.back(), points);
        }
        // done counts the steps the run reported, so it can be below the row count when the run
        // ends early.
        std::printf("rows %d/%d ng %d\n", done, static_cast<int>(rows.size()), ng);
        // The summary is printed before an unfinished run is refused; only a stop gets its own
        // message, and no files are written.
        if (end != laser::RunEnd::Done) {
            if (end == laser::RunEnd::Stopped) std::fprintf(stderr, "laser run: stopped\n");
            return rig.finish(app::kExitRefused);
        }
    }
    if (!outFile.empty()) {
        // Several layers go into one multi-layer file; a single layer is written as an ordinary
        // measurement file.
        const bool ok = layers > 1 ? session.saveLayers(outFile) : session.saveMeasure(outFile);
        if (!ok) return rig.finish(app::kExitRefused);
    }
    // The COA file is written after the measurement file, and only when the whole run finished.
    if (!coaFile.empty() && !session.saveCoa(coaFile)) return rig.finish(app::kExitRefused);
    return rig.finish(app::kExitOk);
}

// --- coa -----------------------------------------------------------------------------------------

int runCoa(int argc, char** argv) {
    CLI::App app{"Writes one COA file from several measurement files.", "laser coa"};
    std::vector<std::string> files;
    std::string outFile;
    app.add_option("files", files, "measurement files (.LMD)")->required();
    app.add_option("-o", outFile, "COA file to write")->required();
    if (const int rc = parse(app, argc, argv); rc != kGoOn) return rc;
    // No machine is started: the COA is built from files only, through a bare host.
    ConsoleHost host;
    // Each question is shown on stderr and answered false, so the remaining files are still
    // collected.
    host.answer = [](const std::string& question) {  // a missing file: go on with the others
        std::fprintf(stderr, "%s\n", question.c_str());
        return false;
    };
    std::vector<fs::path> paths(files.begin(), files.end());
    const auto coa = laser::collectMultiCoa(host, paths);
    if (!coa) return app::kExitRefused;
    for (const auto& g : coa->emptyGroups) std::fprintf(stderr, "%s: group without measuring points left out\n", g.c_str());
    if (!laser::saveMultiCoa(host, *coa, outFile)) return app::kExitRefused;
    // Values are counted in blocks of eight, rounded up: 17 values give (17+7)/8 = 3 blocks.
    std::printf("values %d blocks %d\n", static_cast<int>(coa->mm.size()), static_cast<int>((coa->mm.size() + 7) / 8));
    // Values that were left out are reported, but the exit code stays OK.
    if (coa->leftOut > 0) std::fprintf(stderr, "left out %d\n", coa->leftOut);
    return app::kExitOk;
}

// --- four-base -----------------------------------------------------------------------------------

int runFourBase(int argc, char** argv) {
    CLI::App app{"Thickness against four base points.", "laser four-base"};
    MachineOptions o;
    o.add(app);
    std::vector<std::string> bases, points;
    std::string outFile;
    app.add_option("--base", bases, "a base point X,Y (four times)")->required();
    app.add_option("--at", points, "a measuring point X,Y (repeatable)")->required();
    app.add_option("-o", outFile, "measurement file to write (.LMD)");
    app.add_flag("--truth", o.truth, "add the paste height of the scene at each point");
    if (const int rc = parse(app, argc, argv); rc != kGoOn) return rc;
    // The count is checked before any position is parsed or the machine is started.
    if (bases.size() != 4) {
        std::fprintf(stderr, "laser four-base: --base must be given four times\n");
        return app::kExitUsage;
    }
    std::vector<std::pair<double, double>> b, p;
    // Both lists are parsed in one loop, and the list pointer chooses where each pair goes, so a
    // bad entry in either list stops the command with the same message.
    for (auto* list : {&bases, &points})
        for (const auto& s : *list) {
            double x = 0, y = 0;
            if (!parseXY(s, x, y)) {
                std::fprintf(stderr, "laser four-base: \"%s\" is not X,Y\n", s.c_str());
                return app::kExitUsage;
            }
            (list == &bases ? b : p).emplace_back(x, y);
        }
    Rig rig;
    if (auto rc = rig.start(o, "four-base", 0)) return *rc;
    if (!rig.canMove("four-base")) return rig.finish(app::kExitRefused);
    laser::FourBaseSession session(rig.host, *rig.machine, rig.basic);
    session.open();
    // Each base needs a successful move and a base take; the first failure ends the command before
    // any measuring point.
    for (const auto& [x, y] : b)
        if (!rig.moveTo(x, y) || !session.takeBase()) return rig.finish(app::kExitRefused);
    // All four bases were taken by this point, so bases() can be read at indexes 0 to 3.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& base = session.bases()[k];
        std::printf("base %d %.3f %.3f %.3f\n", static_cast<int>(k + 1), rig.out(base.xUm), rig.out(base.yUm), base.heightUm);
    }
    int refused = 0;
    for (const auto& [x, y] : p) {
        if (!rig.moveTo(x, y)) return rig.finish(app::kExitRefused);
        const auto m = session.takeMeasure();
        if (m == laser::FourBaseSession::Measured::Failed || m == laser::FourBaseSession::Measured::Refused)
            return rig.finish(app::kExitRefused);
        const auto& row = session.rows().back();
        // The printed number is the row count less four. Example: with five rows, the first point
        // prints as 01.
        const int nn = static_cast<int>(session.rows().size()) - 4;
        // A point without a value is printed with "-" and 6020 and counted, while the remaining
        // points are still measured.
        if (row.valueUm)
            std::printf("%02d %.3f %.3f %.3f %s\n", nn, rig.out(row.xUm), rig.out(row.yUm), *row.valueUm, row.via.c_str());
        else {
            std::printf("%02d %.3f %.3f - 6020\n", nn, rig.out(row.xUm), rig.out(row.yUm));
            ++refused;
        }
        if (o.truth)
            if (auto t = rig.truthPaste()) std::printf("truth %02d paste %.3f\n", nn, *t);
    }
    if (!outFile.empty() && !session.save(outFile)) return rig.finish(app::kExitRefused);
    // The file is still written when points lacked a value, but the command then ends as refused.
    return rig.finish(refused > 0 ? app::kExitRefused : app::kExitOk);
}

int runLaser(int argc, char** argv) {
    struct Sub {
        const char* name;
        int (*run)(int, char**);
    };
    static constexpr Sub kSubs[] = {
        {"read", runRead}, {"teach", runTeach}, {"run", runRun}, {"coa", runCoa}, {"four-base", runFourBase},
    };
    if (argc >= 2)
        for (const auto& s : kSubs)
            if (std::string(argv[1]) == s.name) return s.run(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: zeta900-cli laser read|teach|run|coa|four-base [options] (--help for each)\n");
    return app::kExitUsage;
}

// The registrar is built during static initialisation, which puts "laser" in the command registry
// before main runs.
const app::Registrar registrar{{"laser", "laser paste thickness: read, teach, run, coa, four-base", runLaser}};

}  // namespace
