// Scene files: the fixed keys, the feature types, grids and every refusal naming file and feature.
#include <gtest/gtest.h>

#include <string>

#include "sim/scene.h"

using namespace z9::sim;

TEST(Scene, ReadsMachineCameraAndFeatures) {
    const Scene s = parseScene(R"({
      "machine": { "type": 7, "start_mm": [1, 2, 3], "um_per_count": [0.5, 0.5, 1], "travel_mm": [10, 20, 30] },
      "camera": { "px_per_mm": [150, 140], "blur_px": 0.5, "noise": 1, "seed": 9,
                  "default_lights": {"top": 100}, "zoom": [[1000, 300], [0, 100]] },
      "features": [
        { "type": "hole", "x": 1, "y": 2, "d": 0.5, "grid": [3, 2, 1.0, 2.0] },
        { "type": "ring", "x": 0, "y": 0, "d": 1.2, "d_inner": 0.6, "material": "black", "inner": "copper" },
        { "type": "paste", "x": 5, "y": 5, "w": 1, "h": 1, "height_um": 120, "angle": 0 }
      ] })",
                               "s.json");
    EXPECT_EQ(s.machine.type, 7);
    EXPECT_EQ(s.machine.startMm[2], 3.0);
    EXPECT_EQ(s.camera.pxPerMm[1], 140.0);
    EXPECT_EQ(s.camera.seed, 9u);
    EXPECT_EQ(s.camera.defaultLights.top, 100);
    // Only "top" is given, so the bottom light keeps the default of 0.
    EXPECT_EQ(s.camera.defaultLights.bottom, 0);
    // The grid [3, 2, 1.0, 2.0] expands the first hole into 6 copies. With the ring and the paste
    // this gives 8 features.
    ASSERT_EQ(s.features.size(), 8u);
    // Copy 5 is the last of the 3 × 2 grid: x = 1 + 2·1.0 = 3 and y = 2 + 1·2.0 = 4.
    EXPECT_EQ(s.features[5].x, 3.0);
    EXPECT_EQ(s.features[5].y, 4.0);
    EXPECT_EQ(s.features[5].copy, 5);
    // Index 6 is the ring, the first feature after the expanded grid.
    EXPECT_EQ(s.features[6].material, Material::Black);
    EXPECT_EQ(s.features[6].inner, Material::Copper);
    // The 1 × 1 paste centred at (5, 5) spans 4.5…5.5, so (5.2, 4.7) lies on it and (6.0, 5.0)
    // does not.
    EXPECT_EQ(s.surfaceHeightUm(5.2, 4.7), 120.0);
    EXPECT_EQ(s.surfaceHeightUm(6.0, 5.0), 0.0);
    // Zoom table: linear between points, the camera's X/Y aspect kept.
    const auto m = s.pxPerMmAtZoom(500);
    // Zoom 500 lies halfway between the points (0, 100) and (1000, 300), giving 200 px/mm in X. Y
    // keeps the ratio 140/150, which is about 186.7.
    EXPECT_DOUBLE_EQ(m[0], 200.0);
    EXPECT_NEAR(m[1], 200.0 * 140 / 150, 1e-9);
}

// Every case must throw SceneError. A parse that returns counts as a failure, since no case here
// is valid.
TEST(Scene, RefusesBadInputNamingFileAndFeature) {
    struct Case {
        const char* json;
        const char* expect;
    };
    // The JSON syntax case expects ":3", the line holding `{"type": }`, so parse errors report the
    // line within the named file.
    const Case cases[] = {
        {R"({"features": [{"type": "hoel", "x": 1, "y": 1, "d": 1}]})", "bad.json: features[0] (hoel): unknown feature type"},
        {R"({"features": [{"type": "hole", "x": 1, "y": 1}]})", "bad.json: features[0] (hole): missing \"d\""},
        {R"({"features": [{"type": "hole", "x": 1, "y": 1, "d": 1}, {"type": "pad", "x": 1, "y": 1, "w": -1, "h": 1}]})",
         "bad.json: features[1] (pad): \"w\" must be greater than 0"},
        {R"({"features": [{"type": "hole", "x": 1, "y": 1, "d": 1, "colour": "red"}]})",
         "bad.json: features[0] (hole): unknown key \"colour\""},
        {R"({"features": [{"type": "ring", "x": 1, "y": 1, "d": 1, "d_inner": 1.5}]})",
         "bad.json: features[0] (ring): \"d_inner\" must be smaller than \"d\""},
        {R"({"features": [{"type": "hole", "x": "1", "y": 1, "d": 1}]})", "bad.json: features[0] (hole): \"x\" must be a number"},
        {R"({"features": [{"type": "hole", "x": 1, "y": 1, "d": 1, "material": "gold"}]})",
         "bad.json: features[0] (hole): unknown material \"gold\""},
        {R"({"features": [{"type": "trace", "x1": 1, "y1": 1, "x2": 1, "y2": 1, "w": 0.1}]})",
         "bad.json: features[0] (trace): the two ends are the same point"},
        {R"({"features": [{"type": "paste", "x": 1, "y": 1, "w": 1, "h": 1}]})",
         "bad.json: features[0] (paste): missing \"height_um\""},
        {R"({"features": [{"type": "hole", "x": 1, "y": 1, "d": 1, "grid": [0, 1, 1, 1]}]})",
         "bad.json: features[0] (hole): \"grid\" counts"},
        {R"({"camera": {"px_per_mm": [0, 100]}, "features": []})", "bad.json: camera: \"px_per_mm\" must be greater than 0"},
        {R"({"camera": {"pixels": 3}, "features": []})", "bad.json: camera: unknown key \"pixels\""},
        {R"({"machine": {"type": 9}, "features": []})", "bad.json: machine: \"type\" must lie in 0–7"},
        {R"({"features": {}})", "bad.json: \"features\" must be an array"},
        {R"({"feature": []})", "bad.json: unknown key \"feature\""},
        {"{\n \"features\": [\n  {\"type\": }\n]}", "bad.json:3: not valid JSON"},
        {R"([1, 2])", "bad.json: the scene must be a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            // The second argument is the file name that each message starts with.
            parseScene(c.json, "bad.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SceneError& e) {
            // The expected text only has to occur within the message, so messages may carry more
            // detail after it.
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what() << "\n expected: " << c.expect;
        }
    }
}

TEST(Scene, DemoSceneLoads) {
    // The demo scene is read from the installed share directory. Its start position and feature
    // count pin down that file.
    const Scene s = loadScene(std::string(Z9_SHARE_DIR) + "/scenes/demo.json");
    EXPECT_GT(s.features.size(), 40u);
    EXPECT_EQ(s.machine.startMm[0], 100.0);
    // A path that cannot be opened is reported as a SceneError.
    EXPECT_THROW(loadScene("/nonexistent/scene.json"), SceneError);
}
