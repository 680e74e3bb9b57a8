// zeta900-cli ccd show|calibrate: the camera magnification. `show` prints the calibration of the
// home folder or of a named *.CCD file; `calibrate` runs the fully automatic or the optical-scale
// automatic procedure on the digital twin in-process through a Station, as the calibration panels
// do, and with --write stores the result through the same OK path.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_registry.h"
#include "temp_home.h"
#include "coords/ccd_files.h"
#include "coords/ccd_procedures.h"
#include "shell/home_folder.h"
#include "shell/units.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
#include "station/calibration_site.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace {

using namespace z9;

using app::TempHome;

int runShow(const std::string& home, const std::string& file) {
    const std::filesystem::path path =
        file.empty() ? HomeFolder::resolve(home).file(kCcdCalibrationFileName) : std::filesystem::path(file);
    const CcdFileRead r = readCcdFile(path);
    if (r.status != CcdFileStatus::Loaded) {
        std::fprintf(stderr, "%s\n", r.reason.c_str());
        return app::kExitRefused;
    }
    std::printf("%.5f %.5f %.5f\n", r.values.calX, r.values.calY, std::sqrt(r.values.calX * r.values.calY));
    return app::kExitOk;
}

// Brings the mark onto the guide at pixel (gx, gy) by moving the stage, as the operator does; the
// position of the mark is known from where the run started (it was under the crosshair there). The
// mark is put a little towards the middle of the frame, as an operator keeps it whole in the
// picture: a 0.4 mm dot exactly on the top or bottom guide would touch the frame's edge.
bool bringMarkTo(Station& s, double markX, double markY, int gx, int gy, double calX, double calY) {
    const double px = 351.0 + (gx - 351.0) * 0.94, py = 239.0 + (gy - 239.0) * 0.94;
    const int moved = s.link.moveToXY(markX - (px - 351.0) * 1000.0 / calX, markY + (py - 239.0) * 1000.0 / calY);
    return moved == kMoveDone || moved == kMoveNothingToDo;
}

int runCalibrate(const std::string& scenePath, const std::string& homeGiven, const std::vector<double>& at,
                 const std::string& method, bool write, bool truth, int settleMs, double umPerUnit) {
    StationOptions options;
    options.simulate = true;
    try {
        options.loadedScene = std::make_shared<sim::Scene>(loadSimulationScene(scenePath, {}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return app::kExitRefused;
    }
    TempHome temp{"zeta900-ccd"};
    options.home = homeGiven.empty() ? temp.path() : homeGiven;
    const double x = at[0] * umPerUnit, y = at[1] * umPerUnit;
    const auto& travel = options.loadedScene->machine.travelMm;
    if (!(x >= 0.0 && x <= travel[0] * 1000.0 && y >= 0.0 && y <= travel[1] * 1000.0)) {
        std::fprintf(stderr, "Go to fail: %g,%g is outside the travel of the stage\n", at[0], at[1]);
        return app::kExitRefused;
    }
    ConsoleHost host;
    host.quiet = {"Connected OK"};
    Station station(options, host);
    if (!station.startUp()) {
        std::fprintf(stderr, "ccd: the simulated machine did not start\n");
        return app::kExitRefused;
    }
    auto end = [&](int code) {
        station.shutDown();
        return code;
    };
    // Opening a calibration panel clears the rotation: the procedures work in machine axes.
    clearRotation(station);
    int moved = kMoveRefused;
    for (int attempt = 0; attempt < 3 && moved != kMoveDone && moved != kMoveNothingToDo; ++attempt)
        if (station.link.readPosition()) moved = station.link.moveToXY(x, y);
    if (moved != kMoveDone && moved != kMoveNothingToDo) {
        std::fprintf(stderr, "Fail: move to %g,%g\n", at[0], at[1]);
        return end(app::kExitRefused);
    }

    StationCalibrationRig rig(station, settleMs);
    double calX = 0, calY = 0;
    if (method == "auto") {
        AutoCalibration run(rig, rig, settleMs);
        const AutoCalibrationResult r = run.run();
        if (!r.ok) {
            std::fprintf(stderr, "Fail: %s\n", r.failedStep.c_str());
            return end(app::kExitRefused);
        }
        calX = r.calX;
        calY = r.calY;
    } else {
        // The operator lines the mark up with each guide by eye: here with the calibration the home
        // folder holds, which only has to be near enough for the mark to lie on the guide.
        const CcdCalibration& guess = station.calibration.current();
        double markX = 0, markY = 0;
        const auto seen = rig.findMark(352, 240);
        if (!seen || !rig.readPosition(markX, markY)) {
            std::fprintf(stderr, "Fail: no mark under the crosshair\n");
            return end(app::kExitRefused);
        }
        const XY off = CoordinateModel::frameOffset(seen->cx, seen->cy, guess);
        markX += off.x;
        markY += off.y;
        ScaleCalibration scale(rig, &rig, settleMs);
        while (auto g = scale.guide()) {
            std::string failed;
            if (!bringMarkTo(station, markX, markY, g->first, g->second, guess.calX, guess.calY) || !scale.press(&failed)) {
                std::fprintf(stderr, "Fail: %s\n", failed.empty() ? "move to the guide" : failed.c_str());
                return end(app::kExitRefused);
            }
        }
        calX = *scale.calX();
        calY = *scale.calY();
    }
    if (write) {
        std::string why;
        if (!storeCalibration(station, calX, calY, CalibrationTarget::Both, &why)) {
            std::fprintf(stderr, "Fail: store (%s)\n", why.c_str());
            return end(app::kExitRefused);
        }
    }
    std::printf("%.5f %.5f\n", calX, calY);
    if (truth && station.scene()) {
        const sim::Scene& scene = *station.scene();
        std::array<double, 2> t = scene.camera.pxPerMm;
        if (scene.machine.type == 7 && station.machine())
            t = scene.pxPerMmAtZoom(station.machine()->model().snapshot().zoomC);
        std::printf("truth %.5f %.5f\n", t[0], t[1]);
    }
    return end(app::kExitOk);
}

int runCcd(int argc, char** argv) {
    CLI::App app{"Camera magnification: show the stored calibration, or calibrate on the simulated machine.", "ccd"};
    app.require_subcommand(1);
    std::string home, file, scenePath, method = "auto", unitName = "um";
    std::vector<double> at;
    bool write = false, truth = false;
    int settleMs = 200;
    auto* show = app.add_subcommand("show", "print CalX CalY M of CCDCalibration.dat or a *.CCD file");
    show->add_option("--home", home, "home folder");
    show->add_option("file", file, "a *.CCD file (default: CCDCalibration.dat of the home folder)");
    auto* cal = app.add_subcommand("calibrate", "run an automatic calibration on the simulated machine");
    cal->add_option("--simulate", scenePath, "scene file of the simulated machine")->required();
    cal->add_option("--at", at, "workpiece position X,Y of the calibration dot")->delimiter(',')->expected(2)->required();
    cal->add_option("--method", method, "auto (default) or scale-auto")->check(CLI::IsMember({"auto", "scale-auto"}));
    cal->add_flag("--write", write, "store CCDCalibration.dat in the home folder");
    cal->add_flag("--truth", truth, "add the scene camera's magnification");
    cal->add_option("--settle-ms", settleMs, "extra wait after each move in ms (default 200)")->check(CLI::Range(0, 10000));
    cal->add_option("--unit", unitName, "unit of --at: um (default), mm, inch, mil");
    cal->add_option("--home", home, "home folder (default: a temporary one)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    if (show->parsed()) return runShow(home, file);
    Unit unit = Unit::Micrometre;
    if (!parseUnit(unitName, unit)) {
        std::fprintf(stderr, "ccd: unknown unit \"%s\" (um, mm, inch, mil)\n", unitName.c_str());
        return app::kExitUsage;
    }
    if (at.size() != 2 || !std::isfinite(at[0]) || !std::isfinite(at[1])) {
        std::fprintf(stderr, "ccd: --at takes X,Y\n");
        return app::kExitUsage;
    }
    return runCalibrate(scenePath, home, at, method, write, truth, settleMs, unitFactorOf(unit));
}

const app::Registrar registrar{{"ccd", "camera magnification: show, calibrate on the simulated machine", runCcd}};

}  // namespace
