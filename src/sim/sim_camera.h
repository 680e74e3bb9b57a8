#pragma once
// The simulated camera: renders the scene at the stage's TRUE position (asked through a callback,
// so it does not care who moves the stage), at the scene's magnification or the zoom lens's, under
// the machine's lights. Frames are delivered rows bottom-up like the original capture driver.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sim/machine_model.h"
#include "sim/render.h"
#include "sim/scene.h"
#include "video/camera.h"

namespace z9::sim {

// What the camera needs to know about the machine at the moment of a grab.
struct StageState {
    double xMm = 0, yMm = 0, zMm = 0;
    bool zoomLens = false;  // machine type 7: the magnification follows the zoom motor
    double lensCount = 0;   // zoom motor (C axis) count
    Lights lights;          // negative: the light is not fitted
};

// The stage state of a running machine model. `fitted` carries the configuration's light settings:
// a negative value marks a light as not fitted (it then shows the scene's default illumination).
StageState stageStateOf(const MachineSnapshot& snap, const Lights& fitted, bool zoomLens);

class SimCamera : public Camera {
public:
    SimCamera(std::shared_ptr<const Scene> scene, std::function<StageState()> stage);

    std::string description() const override { return "ZETA900 simulated camera"; }
    VideoFormat format() const override { return {kFrameWidth, kFrameHeight, 24}; }
    bool showFormatDialog() override { return true; }
    bool grab(std::vector<std::uint8_t>& bottomUp) override;
    double frameRate() const override { return 30.0; }
    // Brightness (−64…64, 0 plain) and contrast (50…150 %, 100 plain) applied to every frame.
    std::vector<PictureControlRange> pictureControls() override;
    bool setPictureControl(PictureControl control, int value) override;

    // The next frame top-down (for a live view that shows frames without the driver's flip).
    Image24 renderNext();
    // The magnification used for the current stage state.
    std::array<double, 2> pxPerMm(const StageState& s) const;
    const Scene& scene() const { return *scene_; }

private:
    std::shared_ptr<const Scene> scene_;
    std::function<StageState()> stage_;
    std::uint64_t frameNo_ = 0;
    std::atomic<int> brightness_{0};
    std::atomic<int> contrast_{100};
    std::mutex mutex_;
};

}  // namespace z9::sim
