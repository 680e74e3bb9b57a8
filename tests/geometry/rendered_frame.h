#pragma once
// Test and benchmark frames from the simulated camera: a scene of a few features around the stage
// position (100, 80) mm at 200 px/mm, rendered with exact edge coverage, blur and noise, turned into
// the gray image of the frame analysis, with the exact pixel geometry of each feature.
#include <sstream>
#include <string>
#include <vector>

#include "draw/image.h"
#include "sim/render.h"
#include "sim/scene.h"

namespace z9::testframe {

inline constexpr double kStageX = 100.0, kStageY = 80.0, kCal = 200.0;

// Stage millimetres of the point that appears at pixel (px, py).
inline double mmX(double px) { return kStageX + (px - 351.0) / kCal; }
inline double mmY(double py) { return kStageY - (py - 239.0) / kCal; }

inline GrayImage toGray(const Image24& img) {
    GrayImage g(img.width, img.height);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = img.row(y);
        for (int x = 0; x < img.width; ++x)
            g.at(x, y) = static_cast<std::uint8_t>((2 * row[3 * x + 2] + 4 * row[3 * x + 1] + row[3 * x]) / 7);
    }
    return g;
}

struct Frame {
    GrayImage gray;
    Image24 colour;
    std::vector<sim::TruthItem> truth;
};

// features: the JSON array body (without brackets). bottomLight > 0 lights the frame from below
// (holes bright), otherwise the top light shines (holes dark).
inline Frame render(const std::string& features, double blur = 1.0, double noise = 2.0, std::uint64_t seed = 1,
                    int bottomLight = -1, int topLight = 180) {
    std::ostringstream s;
    s << R"({"machine":{"type":4,"start_mm":[100,80,0]},"camera":{"px_per_mm":[200,200],"blur_px":)" << blur
      << R"(,"noise":)" << noise << R"(,"seed":1},"features":[)" << features << "]}";
    const sim::Scene scene = sim::parseScene(s.str(), "test scene");
    sim::StageView view;
    view.xMm = kStageX;
    view.yMm = kStageY;
    view.lights.top = topLight;
    view.lights.bottom = bottomLight;
    Frame f;
    f.colour = sim::renderFrame(scene, view, seed);
    f.gray = toGray(f.colour);
    f.truth = sim::truthInView(scene, view);
    return f;
}

// A hole (or any round feature) whose centre is at pixel (px, py) with radius r px.
inline std::string hole(double px, double py, double r, const char* type = "hole") {
    std::ostringstream s;
    s.precision(12);
    s << R"({"type":")" << type << R"(","x":)" << mmX(px) << R"(,"y":)" << mmY(py) << R"(,"d":)" << 2.0 * r / kCal << "}";
    return s.str();
}

}  // namespace z9::testframe
