/*
 * Renders simulated camera frames of a scene at the stage state that a callback reports, then
 * adjusts their gray levels. stageStateOf turns a machine snapshot into that state and marks
 * unfitted lights as -1. renderNext numbers the frame under the mutex, asks the callback for the
 * stage, picks the magnification and the zoom lens offset, renders with a per-frame seed and
 * remaps every byte through a brightness and contrast table. grab returns that frame with its rows
 * in reverse order. The picture controls are atomics, so they can be set while frames are being
 * rendered.
 */
#include "sim/sim_camera.h"

#include <algorithm>
#include <array>

#include <cstring>

namespace z9::sim {

StageState stageStateOf(const MachineSnapshot& snap, const Lights& fitted, bool zoomLens) {
    StageState s;
    s.xMm = snap.trueMm[0];
    s.yMm = snap.trueMm[1];
    s.zMm = snap.trueMm[2];
    s.zoomLens = zoomLens;
    s.lensCount = snap.zoomC;
    s.lights.top = fitted.top < 0 ? -1 : snap.topLight;
    s.lights.inner = fitted.top < 0 ? -1 : snap.innerLight;
    s.lights.sections = fitted.sections < 0 ? -1 : snap.sections;
    if (fitted.bottom < 0) s.lights.bottom = -1;
    else if (fitted.bottom >= 300) s.lights.bottom = snap.bottomSwitchedOn ? 255 : 0;
    else s.lights.bottom = snap.bottomLight;
    return s;
}

SimCamera::SimCamera(std::shared_ptr<const Scene> scene, std::function<StageState()> stage)
    : scene_(std::move(scene)), stage_(std::move(stage)) {}

std::array<double, 2> SimCamera::pxPerMm(const StageState& s) const {
    return s.zoomLens ? scene_->pxPerMmAtZoom(s.lensCount) : scene_->camera.pxPerMm;
}

Image24 SimCamera::renderNext() {
    std::uint64_t n;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the frame counter is locked, so frames rendered at the same time still get distinct
        // numbers.
        n = frameNo_++;
    }
    // Without a callback, the frame shows the scene's start position with no zoom and every light
    // unfitted.
    const StageState s = stage_ ? stage_() : StageState{scene_->machine.startMm[0], scene_->machine.startMm[1],
                                                        scene_->machine.startMm[2], false, 0, {}};
    const auto cal = pxPerMm(s);
    // The zoom lens's centre offset shifts what the crosshair looks at.
    const auto off = s.zoomLens ? scene_->lensOffsetAtZoom(s.lensCount) : std::array<double, 2>{0.0, 0.0};
    StageView v;
    // The offset is in µm, so dividing by 1000 gives mm. The view is centred on the position minus
    // the offset.
    v.xMm = s.xMm - off[0] / 1000.0;
    v.yMm = s.yMm - off[1] / 1000.0;
    v.zMm = s.zMm;
    v.calX = cal[0];
    v.calY = cal[1];
    v.lights = s.lights;
    // Each frame gets its own noise, but the same scene seed repeats the sequence: seed 1 at frame
    // 2 gives 1000005.
    Image24 img = renderFrame(*scene_, v, scene_->camera.seed * 1000003ull + n);
    const int b = brightness_.load(), c = contrast_.load();
    if (b != 0 || c != 100) {
        std::array<std::uint8_t, 256> map{};
        // Integer maths, clamped to 0–255. With c=150 and b=10, level 200 becomes
        // 72*150/100+138=246 and level 20 becomes -162+138=-24, clamped to 0.
        for (int i = 0; i < 256; ++i) map[std::size_t(i)] = static_cast<std::uint8_t>(std::clamp((i - 128) * c / 100 + 128 + b, 0, 255));
        for (std::uint8_t& p : img.bgr) p = map[p];
    }
    return img;
}

std::vector<PictureControlRange> SimCamera::pictureControls() {
    return {{PictureControl::Brightness, -64, 64, 1, 0, brightness_.load()},
            {PictureControl::Contrast, 50, 150, 1, 100, contrast_.load()}};
}

bool SimCamera::setPictureControl(PictureControl control, int value) {
    // Out-of-range values are clamped rather than refused. Any other control is refused with
    // false.
    if (control == PictureControl::Brightness) brightness_ = std::clamp(value, -64, 64);
    else if (control == PictureControl::Contrast) contrast_ = std::clamp(value, 50, 150);
    else return false;
    return true;
}

bool SimCamera::grab(std::vector<std::uint8_t>& bottomUp) {
    const Image24 img = renderNext();
    const std::size_t rowBytes = static_cast<std::size_t>(img.width) * 3;
    bottomUp.resize(rowBytes * static_cast<std::size_t>(img.height));
    for (int r = 0; r < img.height; ++r)
        std::memcpy(bottomUp.data() + static_cast<std::size_t>(img.height - 1 - r) * rowBytes, img.row(r), rowBytes);
    return true;
}

}  // namespace z9::sim
