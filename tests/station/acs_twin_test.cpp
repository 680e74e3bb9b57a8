// The stage error compensation on the twin: the mark centre on rendered ruler frames at sub-pixel
// phases, and runs of the Station against the scene's scale error curve.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "measure/frame_levels.h"
#include "measure/frame_window.h"
#include "measure/trace_stripe.h"
#include "sim/render.h"
#include "sim/scene.h"

namespace z9 {
namespace {

std::shared_ptr<sim::Scene> scene(const char* name) {
    // Each call loads a fresh copy of the named scene from the share directory.
    return std::make_shared<sim::Scene>(sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/" + name));
}

}  // namespace

TEST(AcsMarkCentre, SubPixelPhases) {
    const auto sc = scene("compensation.json");
    // The test relies on the scene listing the X ruler first and the Y ruler third.
    const sim::Feature& xRuler = sc->features[0];
    const sim::Feature& yRuler = sc->features[2];
    double worst = 0.0, slowestMs = 0.0;
    for (int axis = 0; axis < 2; ++axis) {
        for (int phase = 0; phase < 10; ++phase) {
            const double mark = 120.0;  // mm along the ruler
            // At 200 px/mm one pixel is 0.005 mm, so the shift runs from 0.3 px (phase 0) to 1.2
            // px (phase 9) in tenth-pixel steps.
            const double shift = (phase / 10.0 + 0.3) / 200.0;  // mm: a tenth of a pixel per step
            sim::StageView v;
            double expected = 0;
            if (axis == 0) {
                // The mark's true position adds the ruler's markOffsetMm at 120 mm to its nominal
                // place.
                const double markX = xRuler.x + mark + xRuler.markOffsetMm(mark);
                v.xMm = markX + shift;
                v.yMm = 30.0;
                // A stage further in +X puts the mark left of the crosshair at 351. Phase 0
                // expects 351 − 0.3 = 350.7.
                expected = 351.0 + (markX - v.xMm) * 200.0;
            } else {
                const double markY = yRuler.y + mark + yRuler.markOffsetMm(mark);
                v.xMm = 630.0;
                v.yMm = markY + shift;
                // The sign flips for Y: a stage further in +Y moves the mark down the image, to
                // 239 + shift in pixels.
                expected = 239.0 - (markY - v.yMm) * 200.0;
            }
            // The seed changes with the phase, so each frame also carries different noise.
            const GrayImage g = measure::grayFromFrame(sim::renderFrame(*sc, v, 11 + phase));
            measure::GrayState levels;
            measure::applyAutomaticLevels(levels, g);
            double c = 0;
            std::string reason;
            const auto t0 = std::chrono::steady_clock::now();
            // The search window is narrow along the measured axis and long across it: 60 × 400 for
            // X and 400 × 60 for Y.
            const bool found = measure::markCentre(g, 352, 240, axis == 0 ? 60 : 400, axis == 0 ? 400 : 60, levels, c, &reason);
            slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            ASSERT_TRUE(found) << reason << " axis " << axis << " phase " << phase;
            worst = std::max(worst, std::abs(c - expected));
            EXPECT_NEAR(c, expected, 0.05) << "axis " << axis << " phase " << phase;
        }
    }
    // The worst error and the slowest search are recorded as test properties; only the 0.05 px
    // limit fails the test.
    RecordProperty("worst_px", std::to_string(worst));
    RecordProperty("slowest_ms", std::to_string(slowestMs));
}

}  // namespace z9
