// zeta900-sim render: one frame of the simulated camera as a 24-bit BMP, optionally with the exact
// pixel geometry of every feature in view.
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "command_registry.h"
#include "shell/units.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "video/bmp.h"

namespace {

// Accepts "X" or "X,Y"; a single value serves both axes, and !(a > 0) also rejects NaN. "50" gives
// 50,50, "50,48" gives 50,48, "0,5" fails; x and y are written only on success.
bool parseCal(const std::string& text, double& x, double& y) {
    const auto comma = text.find(',');
    double a = 0, b = 0;
    if (!z9::parseNumber(text.substr(0, comma), a) || !(a > 0)) return false;
    b = a;
    if (comma != std::string::npos && (!z9::parseNumber(text.substr(comma + 1), b) || !(b > 0))) return false;
    x = a;
    y = b;
    return true;
}

int runRender(int argc, char** argv) {
    CLI::App app{"Render the frame the simulated camera delivers with the stage at (x, y) mm"};
    std::string sceneFile, out, cal;
    double x = 0, y = 0, z = 0;
    // -1 for each light, per the help text, means the light is not fitted.
    int top = -1, bottom = -1, sections = -1, inner = -1;
    std::uint64_t seed = 0;
    bool seedGiven = false, truth = false;
    // Negative noise and blur are passed on as given; the help text names the scene's values as
    // the default.
    double noise = -1, blur = -1;
    app.add_option("--scene", sceneFile, "scene file (JSON)")->required();
    app.add_option("--x", x, "stage X in mm")->required();
    app.add_option("--y", y, "stage Y in mm")->required();
    app.add_option("--z", z, "stage Z in mm (away from the focus the picture blurs)");
    app.add_option("--cal", cal, "pixels per mm, X[,Y] (default: the scene's camera)");
    app.add_option("--top", top, "top light 0-255 (negative: not fitted)");
    app.add_option("--inner", inner, "inner top light 0-255");
    app.add_option("--bottom", bottom, "bottom light 0-255, or >= 300 switch-only (odd on)");
    app.add_option("--sections", sections, "light-section mask 0-255");
    app.add_option("--noise", noise, "sensor noise in gray levels (default: the scene's)");
    app.add_option("--blur", blur, "optical blur sigma in pixels (default: the scene's)");
    auto* seedOpt = app.add_option("--seed", seed, "noise seed (default: the scene's)");
    app.add_flag("--truth", truth, "print the exact pixel geometry of every feature in view");
    app.add_option("-o,--output", out, "frame file (.bmp)")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? z9::app::kExitOk : z9::app::kExitUsage;
    }
    // count() tells an explicit --seed 0 apart from no option, so 0 can still be chosen.
    seedGiven = seedOpt->count() > 0;
    z9::sim::StageView view;
    view.xMm = x;
    view.yMm = y;
    view.zMm = z;
    // Without --cal the view keeps its own calibration defaults.
    if (!cal.empty() && !parseCal(cal, view.calX, view.calY)) {
        std::cerr << "--cal: expected PX_PER_MM or PX_PER_MM_X,PX_PER_MM_Y greater than 0, got \"" << cal << "\"\n";
        return z9::app::kExitUsage;
    }
    // Order of the lights in the view: top, inner, sections, bottom.
    view.lights = {top, inner, sections, bottom};
    z9::sim::Scene scene;
    try {
        scene = z9::sim::loadScene(sceneFile);
    } catch (const z9::sim::SceneError& e) {
        std::cerr << e.what() << "\n";
        return z9::app::kExitRefused;
    }
    z9::sim::RenderSettings settings;
    settings.noise = noise;
    settings.blurPx = blur;
    const auto frame = z9::sim::renderFrame(scene, view, seedGiven ? seed : scene.camera.seed, settings);
    std::string err;
    if (!z9::writeBmp24(out, frame, &err)) {
        std::cerr << out << ": " << err << "\n";
        return z9::app::kExitRefused;
    }
    // The truth lines are printed only after the frame has been written.
    if (truth)
        for (const auto& t : z9::sim::truthInView(scene, view)) std::cout << t.line() << "\n";
    return z9::app::kExitOk;
}

const z9::app::Registrar reg{{"render", "render one simulated camera frame of a scene to a BMP file", runRender}};

}  // namespace
