#pragma once
// The laser displacement gauge of the simulated machine. Its reading at a true stage position p (mm)
// is round(zero + tilt · (p − origin) + copper on pads + paste height + N(0, noise)) in µm: a board
// that is not flat, copper pads, paste deposits (Scene::surfaceHeightUm) and the gauge's noise.
//
// The scene's "machine.laser" block sets it up (defaults shown; unknown keys are refused):
//   {"fitted": true, "zero_um": 500.0, "noise_um": 0.0, "seed": 1,
//    "board_tilt_um_per_mm": [0.0, 0.0], "board_origin_mm": [100.0, 80.0], "copper_um": 0.0}
// An unfitted gauge never answers.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

#include "sim/scene.h"

namespace z9::sim {

struct LaserSetup {
    bool fitted = true;
    double zeroUm = 500.0;
    double noiseUm = 0.0;
    std::uint64_t seed = 1;
    std::array<double, 2> tiltUmPerMm{0.0, 0.0};
    std::array<double, 2> originMm{100.0, 80.0};
    double copperUm = 0.0;
};

// Reads the scene's "machine.laser" block (defaults without one). Throws SceneError on bad input.
LaserSetup laserSetupFrom(const Scene& scene);

class LaserGauge {
public:
    LaserGauge(LaserSetup setup, std::shared_ptr<const Scene> scene);
    const LaserSetup& setup() const { return setup_; }
    // The height without noise or rounding at a true stage position (mm).
    double truthUm(double xMm, double yMm) const;
    // One reading: the truth plus noise, rounded to whole µm. Thread-safe.
    long readUm(double xMm, double yMm);
    // The board alone (no copper, no paste) at a position: what a base point on bare board reads.
    double boardUm(double xMm, double yMm) const;
    // True when the position lies on a copper pad.
    bool onPad(double xMm, double yMm) const;

private:
    LaserSetup setup_;
    std::shared_ptr<const Scene> scene_;
    std::mutex mutex_;
    std::mt19937_64 rng_;
    std::normal_distribution<double> noise_{0.0, 1.0};
};

}  // namespace z9::sim
