// zeta900-cli measure circle|arc|line-width|rect|edge --simulate SCENE: one automatic measurement on
// the digital twin, run in-process through the same Station and measuring procedure as the window:
// the stage moves to --at (workpiece coordinates), the Measure menu's automatic kind grabs, detects
// and is confirmed with OK, and the stored record is printed as "kind x y value1 [value2]".
// --truth adds "truth …" lines taken from the scene for the feature under the crosshair.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "command_registry.h"
#include "temp_home.h"
#include "geometry/plane.h"
#include "shell/units.h"
#include "sim/scene.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace {

using namespace z9;

struct KindChoice {
    const char* name;  // command-line word
    const char* item;  // Measure menu item
    bool twoValues;    // the record's value2 is printed too
};
constexpr KindChoice kKinds[] = {
    {"circle", "miACircleCD", false}, {"arc", "miAArc", false},        {"line-width", "miALineW", false},
    {"rect", "miARectangle", true},   {"edge", "miALineS", false},
};

const KindChoice* findKind(const std::string& name) {
    for (const auto& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

using app::TempHome;

// --- truth from the scene ------------------------------------------------------------------------

// Prints the truth of the feature of the right type nearest to the crosshair (xMm, yMm); values in
// the output unit.
void printTruth(const sim::Scene& scene, const std::string& kind, double xMm, double yMm, double perUm) {
    const sim::Feature* best = nullptr;
    double bestDist = std::numeric_limits<double>::infinity();
    double footX = 0, footY = 0;
    for (const auto& f : scene.features) {
        using T = sim::FeatureType;
        double d = std::numeric_limits<double>::infinity();
        PointF foot;
        const bool round = f.type == T::Hole || f.type == T::Ring || f.type == T::Dot || f.type == T::CrossCircle;
        if ((kind == "circle" && round) || (kind == "arc" && (round || f.type == T::HalfCircle)) ||
            (kind == "rect" && (f.type == T::Pad || f.type == T::Rect))) {
            d = std::hypot(f.x - xMm, f.y - yMm);
        } else if ((kind == "line-width" && f.type == T::Trace) || (kind == "edge" && f.type == T::Edge)) {
            const PointF a{f.x1, f.y1}, b{f.x2, f.y2}, at{xMm, yMm};
            d = distanceToSegment(a, b, at);
            foot = footOnLine(a, b, at);
        }
        if (d < bestDist) {
            bestDist = d;
            best = &f;
            footX = foot.x;
            footY = foot.y;
        }
    }
    if (!best) {
        std::printf("truth none\n");
        return;
    }
    const auto v = [perUm](double mm) { return mm * 1000.0 * perUm; };
    const std::string type = sim::featureTypeName(best->type);
    const sim::Feature& f = *best;
    if (kind == "circle") {
        std::printf("truth %s %.3f %.3f %.3f\n", type.c_str(), v(f.x), v(f.y), v(f.d));
    } else if (kind == "arc") {  // the arc kind stores the radius
        std::printf("truth %s %.3f %.3f %.3f\n", type.c_str(), v(f.x), v(f.y), v(f.d / 2.0));
    } else if (kind == "rect") {
        std::printf("truth %s %.3f %.3f %.3f %.3f %.3f\n", type.c_str(), v(f.x), v(f.y), v(f.w), v(f.h), f.angle);
    } else if (kind == "line-width") {
        std::printf("truth %s %.3f %.3f %.3f\n", type.c_str(), v(footX), v(footY), v(f.w));
    } else {
        const double angle = directionDeg({f.x1, f.y1}, {f.x2, f.y2});
        std::printf("truth %s %.3f %.3f %.4f\n", type.c_str(), v(footX), v(footY), angle);
    }
}

int runMeasure(int argc, char** argv) {
    CLI::App app{"One automatic measurement on the simulated machine; prints the stored record.", "measure"};
    std::string kindName, scenePath, home, unitName = "um";
    std::vector<double> at;
    bool truth = false;
    app.add_option("kind", kindName, "circle, arc, line-width, rect or edge")->required();
    app.add_option("--simulate", scenePath, "scene file of the simulated machine")->required();
    app.add_option("--at", at, "workpiece position X,Y to measure at (default: where the stage stands)")
        ->delimiter(',')
        ->expected(2);
    app.add_flag("--truth", truth, "add the scene's truth for the feature under the crosshair");
    app.add_option("--unit", unitName, "unit of --at and the output: um (default), mm, inch, mil");
    app.add_option("--home", home, "home folder (default: a temporary one)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    const KindChoice* kind = findKind(kindName);
    if (!kind) {
        std::fprintf(stderr, "measure: unknown kind \"%s\" (circle, arc, line-width, rect, edge)\n", kindName.c_str());
        return app::kExitUsage;
    }
    // µm per output unit: values are divided by it on output, --at multiplied.
    Unit unit = Unit::Micrometre;
    if (!parseUnit(unitName, unit)) {
        std::fprintf(stderr, "measure: unknown unit \"%s\" (um, mm, inch, mil)\n", unitName.c_str());
        return app::kExitUsage;
    }
    const double umPerUnit = unitFactorOf(unit);

    StationOptions options;
    options.simulate = true;
    try {
        options.loadedScene = std::make_shared<sim::Scene>(loadSimulationScene(scenePath, {}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return app::kExitRefused;
    }
    TempHome temp;
    options.home = home.empty() ? temp.path() : home;
    if (at.size() == 2) {
        // The stage cannot leave its travel: refuse a target outside it before anything moves.
        const auto& travel = options.loadedScene->machine.travelMm;
        const double xMm = at[0] * umPerUnit / 1000.0, yMm = at[1] * umPerUnit / 1000.0;
        if (!(xMm >= 0.0 && xMm <= travel[0] && yMm >= 0.0 && yMm <= travel[1])) {
            std::fprintf(stderr, "Go to fail: %g,%g is outside the travel of the stage (0-%g mm, 0-%g mm)\n", at[0],
                         at[1], travel[0], travel[1]);
            return app::kExitRefused;
        }
    }
    ConsoleHost host;
    host.quiet = {"Connected OK"};
    Station station(options, host);
    if (!station.startUp()) {
        std::string ran;
        for (const auto& step : station.lifecycle.formCreate.ran()) ran += " [" + step + "]";
        std::fprintf(stderr, "measure: the simulated machine did not start (steps run:%s)\n", ran.c_str());
        return app::kExitRefused;
    }

    if (at.size() == 2) {
        // A position request that goes unanswered on a busy computer is asked again, as the
        // measuring procedure does; a move the controller or the link refused with a message is final.
        int moved = kMoveRefused;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = host.printed();
            if (!station.session.machine.readPosition()) break;
            moved = station.link.moveToXY(at[0] * umPerUnit, at[1] * umPerUnit);
            if (moved == kMoveDone || moved == kMoveNothingToDo || host.printed() != before) break;
        }
        if (moved != kMoveDone && moved != kMoveNothingToDo) {
            if (host.printed() == 0) std::fprintf(stderr, "measure: the stage did not reach %g,%g\n", at[0], at[1]);
            station.shutDown();
            return app::kExitRefused;
        }
    }
    station.link.readPosition();
    const double xMm = station.coords.workX / 1000.0, yMm = station.coords.workY / 1000.0;

    auto& procedure = station.session.procedure;
    const int before = station.list.count();
    procedure.start(kind->item);
    for (int step = 0; step < 10 && procedure.isOpen() && station.list.count() == before; ++step) procedure.ok();
    if (procedure.isOpen()) procedure.cancel();
    if (station.list.count() == before) {
        if (host.printed() == 0) std::fprintf(stderr, "measure: nothing found under the crosshair\n");
        station.shutDown();
        return app::kExitRefused;
    }
    const MeasureRecord& r = station.list.at(station.list.count() - 1);
    const double k = 1.0 / umPerUnit;
    if (kind->twoValues)
        std::printf("%d %.3f %.3f %.3f %.3f\n", r.kind, r.x[0] * k, r.y[0] * k, r.value1 * k, r.value2 * k);
    else
        std::printf("%d %.3f %.3f %.3f\n", r.kind, r.x[0] * k, r.y[0] * k, r.value1 * k);
    if (truth && station.scene()) printTruth(*station.scene(), kind->name, xMm, yMm, 1.0 / umPerUnit);
    station.shutDown();
    return app::kExitOk;
}

const app::Registrar registrar{{"measure", "one automatic measurement on the simulated machine", runMeasure}};

}  // namespace
