// zeta900-cli align --simulate SCENE --at X1,Y1 --at X2,Y2: the workpiece alignment on the digital
// twin, in-process through a Station and the alignment panels' core. Both circles are measured
// automatically (the automatic circle kind): the origin on the first, the X axis (--vertical: the Y
// axis) through the second. Prints the angle in degrees and the origin in machine µm; --truth adds
// the same from the scene features nearest the two positions; --write stores the *.OGD file.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "command_registry.h"
#include "temp_home.h"
#include "coords/alignment.h"
#include "shell/units.h"
#include "sim/scene.h"
#include "station/calibration_site.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace {

using namespace z9;

using app::TempHome;

// The round feature of the scene nearest to (xUm, yUm), in µm; nullopt without one.
std::optional<PlanePoint> nearestRound(const sim::Scene& scene, double xUm, double yUm) {
    // Only holes, rings, dots and cross circles count. Feature coordinates are in mm and are
    // scaled by 1000. On equal distances the first feature is kept. With no such feature, the
    // result is nullopt.
    std::optional<PlanePoint> best;
    double bestD = std::numeric_limits<double>::infinity();
    for (const auto& f : scene.features) {
        using T = sim::FeatureType;
        if (f.type != T::Hole && f.type != T::Ring && f.type != T::Dot && f.type != T::CrossCircle) continue;
        const double d = std::hypot(f.x * 1000.0 - xUm, f.y * 1000.0 - yUm);
        if (d < bestD) {
            bestD = d;
            best = PlanePoint{f.x * 1000.0, f.y * 1000.0};
        }
    }
    return best;
}

int runAlign(int argc, char** argv) {
    CLI::App app{"Work origin and alignment on two circles of the simulated machine.", "align"};
    std::string scenePath, home, writePath, unitName = "um";
    std::vector<double> at;
    bool vertical = false, truth = false;
    int settleMs = 200;
    app.add_option("--simulate", scenePath, "scene file of the simulated machine")->required();
    // type_size 2 with expected 1 to 2 flattens the uses of --at into one list of 2 or 4 numbers.
    // Anything other than 4 is refused below.
    app.add_option("--at", at, "workpiece position X,Y of a circle (twice: origin, then axis point)")
        ->delimiter(',')
        ->type_size(2)
        ->expected(1, 2)
        ->required();
    app.add_flag("--vertical", vertical, "align the Y axis (vertical rule) instead of the X axis");
    app.add_option("--write", writePath, "store the original-data file (*.OGD)");
    app.add_flag("--truth", truth, "add the angle and origin of the scene features nearest the positions");
    app.add_option("--settle-ms", settleMs, "extra wait after each move in ms (default 200)")->check(CLI::Range(0, 10000));
    app.add_option("--unit", unitName, "unit of --at: um (default), mm, inch, mil");
    app.add_option("--home", home, "home folder (default: a temporary one)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    Unit unit = Unit::Micrometre;
    if (!parseUnit(unitName, unit)) {
        std::fprintf(stderr, "align: unknown unit \"%s\" (um, mm, inch, mil)\n", unitName.c_str());
        return app::kExitUsage;
    }
    if (at.size() != 4) {
        std::fprintf(stderr, "align: give --at twice (the origin circle, then the axis circle)\n");
        return app::kExitUsage;
    }
    // k converts each given value to µm. The travel check compares in µm (travel mm × 1000), and
    // the error message divides by k to show the value in the unit the user gave.
    const double k = unitFactorOf(unit);
    const PlanePoint target[2] = {{at[0] * k, at[1] * k}, {at[2] * k, at[3] * k}};

    StationOptions options;
    options.simulate = true;
    try {
        options.loadedScene = std::make_shared<sim::Scene>(loadSimulationScene(scenePath, {}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return app::kExitRefused;
    }
    const auto& travel = options.loadedScene->machine.travelMm;
    // The check is written as a negated conjunction, so a NaN coordinate fails every comparison
    // and is refused as outside the travel.
    for (const PlanePoint& p : target)
        if (!(p.x >= 0.0 && p.x <= travel[0] * 1000.0 && p.y >= 0.0 && p.y <= travel[1] * 1000.0)) {
            std::fprintf(stderr, "Go to fail: %g,%g is outside the travel of the stage\n", p.x / k, p.y / k);
            return app::kExitRefused;
        }
    // temp is declared before station, so the temporary home is destroyed only after the Station
    // that uses it.
    TempHome temp{"zeta900-align"};
    options.home = home.empty() ? temp.path() : home;
    ConsoleHost host;
    host.quiet = {"Connected OK"};
    Station station(options, host);
    if (!station.startUp()) {
        std::fprintf(stderr, "align: the simulated machine did not start\n");
        return app::kExitRefused;
    }
    // Every return after a successful startUp goes through end, so the station is always shut down
    // before the code is returned.
    auto end = [&](int code) {
        station.shutDown();
        return code;
    };
    // The current kind is set to the automatic circle, so the circles the panel takes are measured
    // as automatic circles.
    station.list.currentKind = kAutoCircleKind;
    StationAlignmentSite site(station, settleMs);
    AnglePanel panel(vertical ? AlignmentRule::Vertical : AlignmentRule::Horizontal, station.coords, station.alignment, site);
    static const char* const kNames[] = {"first point", "second point"};
    for (int i = 0; i < 2; ++i) {
        int moved = kMoveRefused;
        // Up to three attempts, each reading the position before moving. Unlike Bench::moveTo,
        // output printed by the host does not stop the retries.
        for (int attempt = 0; attempt < 3 && moved != kMoveDone && moved != kMoveNothingToDo; ++attempt)
            if (station.link.readPosition()) moved = station.link.moveToXY(target[i].x, target[i].y);
        if (moved != kMoveDone && moved != kMoveNothingToDo) {
            std::fprintf(stderr, "align: the stage did not reach the %s (%g,%g)\n", kNames[i], at[2 * i], at[2 * i + 1]);
            return end(app::kExitRefused);
        }
        // This fixed 200 ms wait comes on top of the settleMs the site was given.
        site.settle(200);
        // The first circle sets the origin and the first point of the axis. The second circle sets
        // the axis point, and together they give the angle.
        const bool taken = i == 0 ? panel.originAndFirst() : panel.second();
        if (!taken) {
            std::fprintf(stderr, "align: no circle found at the %s (%g,%g)\n", kNames[i], at[2 * i], at[2 * i + 1]);
            return end(app::kExitRefused);
        }
    }
    if (!panel.ok()) {
        std::fprintf(stderr, "align: the two points give no angle\n");
        return end(app::kExitRefused);
    }
    if (!writePath.empty()) {
        // The *.OGD data is built from the coordinates, the alignment and the panel's rule. A
        // failed write prints kOgdWriteMessage after the path.
        const auto file = originalDataOf(station.coords, station.alignment, panel.rule());
        if (!writeOriginalData(writePath, file, nullptr)) {
            std::fprintf(stderr, "%s: %s\n", writePath.c_str(), kOgdWriteMessage);
            return end(app::kExitRefused);
        }
    }
    std::printf("angle %+.6f\n", station.coords.alignedAngle);
    std::printf("origin %.3f %.3f\n", station.coords.workOriginX, station.coords.workOriginY);
    if (truth && station.scene()) {
        const auto a = nearestRound(*station.scene(), target[0].x, target[0].y);
        const auto b = nearestRound(*station.scene(), target[1].x, target[1].y);
        if (a && b) {
            // The truth angle comes from the two nearest round features under the same rule,
            // converted to degrees. The truth origin is the first feature's centre in µm.
            std::printf("truth angle %+.6f\n", alignmentAngle(panel.rule(), *a, *b) * kDegreesPerRadian);
            std::printf("truth origin %.3f %.3f\n", a->x, a->y);
        }
    }
    return end(app::kExitOk);
}

// Registers the command word "align" with runAlign.
const app::Registrar registrar{{"align", "work origin and alignment on two circles of the simulated machine", runAlign}};

}  // namespace
