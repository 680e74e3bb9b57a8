// Rendered circles are found by OpenCV where the renderer's truth puts them: an independent check
// of the pixel convention, the exact edge coverage and the blur's symmetry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

#include "sim/render.h"
#include "video/bmp.h"

namespace fs = std::filesystem;
using namespace z9::sim;

namespace {

// Returns the first interpreter whose `import cv2` exits with status 0. It returns an empty string
// when neither does, and the test then skips.
std::string pythonWithOpenCv() {
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        // Both output streams go to /dev/null, so only the exit status decides.
        const std::string cmd = std::string(py) + " -c \"import cv2\" >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) return py;
    }
    return {};
}

}  // namespace

TEST(RenderOpenCv, CircleCentresAndRadiiMatchTheTruth) {
    const std::string py = pythonWithOpenCv();
    if (py.empty()) GTEST_SKIP() << "python3 with cv2 not available";
    const Scene scene = parseScene(R"({
      "camera": { "px_per_mm": [100.0, 100.0], "blur_px": 1.0, "noise": 2.0, "seed": 7 },
      "features": [
        { "type": "hole", "x": 0.0, "y": 0.0, "d": 0.8 },
        { "type": "hole", "x": 2.0137, "y": 0.5521, "d": 0.4 },
        { "type": "glass", "x": -1.99, "y": -0.77, "w": 2.6, "h": 2.6 },
        { "type": "dot", "x": -1.9913, "y": -0.7707, "d": 1.234 },
        { "type": "pad", "x": 1.5, "y": -1.5, "w": 1.5, "h": 0.6 },
        { "type": "hole", "x": 1.4, "y": -1.5, "d": 0.35 }
      ] })",
                                   "opencv-scene");
    // Top light by default; back light alone; top light with all light sections at another
    // magnification in X than in Y.
    struct Case {
        double x, y, calX, calY;
        Lights lights;
    };
    // The cases are the scene's default lighting, the back light alone, and lit sections with calX
    // 103.7 against calY 96.2.
    const Case cases[] = {{0.0042, 0.0071, 0, 0, {}},
                          {0.01234, -0.0333, 0, 0, {0, 0, 0, 200}},
                          {0.0, 0.0, 103.7, 96.2, {-1, -1, 0xFF, -1}}};
    // The process id in the directory name keeps concurrent runs from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("z9_render_opencv_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        StageView view;
        view.xMm = c.x;
        view.yMm = c.y;
        view.calX = c.calX;
        view.calY = c.calY;
        view.lights = c.lights;
        const auto frame = renderFrame(scene, view, 11);
        ASSERT_TRUE(z9::writeBmp24(dir / "frame.bmp", frame));
        std::vector<TruthItem> round;
        {
            std::ofstream truth(dir / "truth.txt");
            for (const auto& t : truthInView(scene, view))
                if (t.round) {
                    truth << t.cx << " " << t.cy << " " << t.rx << " " << t.ry << "\n";
                    round.push_back(t);
                }
        }
        // Four round items are expected: the three holes and the dot. The glass and the pad add
        // none.
        ASSERT_EQ(round.size(), 4u);
        const std::string cmd = py + " " + Z9_TEST_DATA + "/video/find_circles.py " + (dir / "frame.bmp").string() + " " +
                                (dir / "truth.txt").string() + " > " + (dir / "found.txt").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream found(dir / "found.txt");
        // The found values are read in the order the truth file listed them, so the script must
        // answer line by line in that order.
        for (const auto& t : round) {
            double cx = 0, cy = 0, rx = 0, ry = 0;
            ASSERT_TRUE(found >> cx >> cy >> rx >> ry);
            // Centres must agree within 0.05 px and radii within 0.2 px.
            EXPECT_NEAR(cx, t.cx, 0.05) << t.line();
            EXPECT_NEAR(cy, t.cy, 0.05) << t.line();
            EXPECT_NEAR(rx, t.rx, 0.2) << t.line();
            EXPECT_NEAR(ry, t.ry, 0.2) << t.line();
        }
    }
    fs::remove_all(dir);
}
