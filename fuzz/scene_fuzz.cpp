// Fuzz target: the scene files of the simulated machine. Bad input is refused with a SceneError
// naming the file; no other exception comes out. An accepted scene gives its machine and the
// exact geometry of what the camera sees at the start position.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "sim/machine_model_scene.h"
#include "sim/render.h"
#include "sim/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    z9::sim::Scene scene;
    try {
        scene = z9::sim::parseScene(z9::fuzz::text(data, size), "fuzz.json");
    } catch (const z9::sim::SceneError& e) {
        const std::string what = e.what();
        Z9_FUZZ_CHECK(what.rfind("fuzz.json", 0) == 0, "a scene refusal does not name the file: " + what);
        return 0;
    } catch (const std::exception& e) {
        z9::fuzz::fail(__FILE__, __LINE__, std::string("the scene reader let out an exception: ") + e.what());
    }
    scene.pxPerMmAtZoom(0.0);
    scene.pxPerMmAtZoom(1e6);
    scene.surfaceHeightUm(0.0, 0.0);
    if (scene.features.size() <= 50) {
        z9::sim::StageView view;
        view.xMm = scene.machine.startMm[0];
        view.yMm = scene.machine.startMm[1];
        for (const auto& item : z9::sim::truthInView(scene, view)) item.line();
    }
    try {
        z9::sim::machineSetupFrom(scene);
    } catch (const z9::sim::SceneError&) {
    } catch (const std::exception& e) {
        z9::fuzz::fail(__FILE__, __LINE__, std::string("the machine setup let out an exception: ") + e.what());
    }
    return 0;
}
