// The twin's laser gauge: the scene block and the height it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sim/laser_gauge.h"

namespace z9::sim {
namespace {

// Builds the scene text from a laser block and a features array and parses it, so a bad block
// throws SceneError from here.
Scene sceneWith(const std::string& laser, const std::string& features = "[]") {
    return parseScene(R"({"machine": {"laser": )" + laser + R"(}, "features": )" + features + "}", "t.json");
}

TEST(LaserGaugeScene, DefaultsAndRefusals) {
    // A scene with no machine block gives the defaults: fitted, zero at 500 µm, and board origin
    // at (100, 80) mm.
    const auto d = laserSetupFrom(parseScene(R"({"features": []})", "t.json"));
    EXPECT_TRUE(d.fitted);
    EXPECT_EQ(d.zeroUm, 500.0);
    EXPECT_EQ(d.originMm[0], 100.0);
    EXPECT_EQ(d.originMm[1], 80.0);
    const auto s = laserSetupFrom(sceneWith(R"({"fitted": false, "zero_um": 10, "noise_um": 0.5, "seed": 7,
        "board_tilt_um_per_mm": [1, -2], "board_origin_mm": [5, 6], "copper_um": 35})"));
    EXPECT_FALSE(s.fitted);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.tiltUmPerMm[1], -2.0);
    EXPECT_EQ(s.copperUm, 35.0);
    // Each of these is refused: an unknown key, a wrongly typed value, negative noise, a
    // fractional seed, a tilt with one component, and a block that is not an object.
    for (const char* bad : {R"({"zero": 1})", R"({"fitted": 1})", R"({"noise_um": -1})", R"({"seed": 1.5})",
                            R"({"board_tilt_um_per_mm": [1]})", R"({"copper_um": "x"})", R"([1])"}) {
        EXPECT_THROW(sceneWith(bad), SceneError) << bad;
    }
}

TEST(LaserGauge, ReadingIsBoardPlusCopperPlusPaste) {
    auto scene = std::make_shared<Scene>(sceneWith(
        R"({"zero_um": 500, "board_tilt_um_per_mm": [1.0, -0.5], "board_origin_mm": [100, 80], "copper_um": 35})",
        R"([{"type": "pad", "x": 110, "y": 90, "w": 2, "h": 2},
            {"type": "paste", "x": 110, "y": 90, "w": 1, "h": 1, "height_um": 120}])"));
    LaserGauge g(laserSetupFrom(*scene), scene);
    EXPECT_DOUBLE_EQ(g.truthUm(100, 80), 500.0);
    // The board height is zero_um plus the tilt times the offset from the origin: at (104, 86)
    // that is 500 + 1.0·4 − 0.5·6 = 501.
    EXPECT_DOUBLE_EQ(g.truthUm(104, 86), 500.0 + 4 - 3);
    // Features are centred on x and y, so 110.8 lies inside the 2 mm pad but outside the 1 mm
    // paste: copper adds 35 µm and paste adds nothing.
    EXPECT_DOUBLE_EQ(g.truthUm(110.8, 90), 500.0 + 10.8 - 5 + 35);        // on the pad, beside the paste
    EXPECT_DOUBLE_EQ(g.truthUm(110, 90), 500.0 + 10 - 5 + 35 + 120);      // paste on the pad
    // With no noise_um in the block, the reading is the truth rounded to whole micrometres: 540.8
    // gives 541.
    EXPECT_EQ(g.readUm(110.8, 90), std::lround(540.8));
}

TEST(LaserGauge, NoiseIsSeededAndCentred) {
    auto scene = std::make_shared<Scene>(sceneWith(R"({"noise_um": 2.0, "seed": 3})"));
    // Two gauges built with the same seed give the same sequence of readings.
    LaserGauge a(laserSetupFrom(*scene), scene), b(laserSetupFrom(*scene), scene);
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
        const long r = a.readUm(100, 80);
        EXPECT_EQ(r, b.readUm(100, 80));
        sum += static_cast<double>(r);
    }
    // Over 2000 readings with 2 µm noise, the mean stays within 0.2 µm of the true 500, so the
    // noise is centred.
    EXPECT_NEAR(sum / 2000, 500.0, 0.2);
}

}  // namespace
}  // namespace z9::sim
