#pragma once
// The scene renderer of the simulated camera: the 704 × 480 frame the camera sees with the stage at
// a true position, at a magnification and under lights. Edges carry their exact area coverage, the
// optics blur the picture with a Gaussian, the sensor adds noise; the same seed gives the same frame.
//
// Pixel convention: the centre of pixel (i, j) is at (i, j); a stage point (fx, fy) mm appears at
// (351 + (fx − sx)·calX, 239 − (fy − sy)·calY) with the stage at (sx, sy).
#include <cstdint>
#include <string>
#include <vector>

#include "draw/image.h"
#include "sim/render_coverage.h"
#include "sim/scene.h"

namespace z9::sim {

// Where the camera looks and how: the stage's TRUE position, the magnification and the lights.
struct StageView {
    double xMm = 0, yMm = 0, zMm = 0;
    double calX = 0, calY = 0;  // pixels per millimetre; 0 or less takes the scene's camera values
    Lights lights;              // negative levels: not fitted, the scene's default illumination
};

// Overrides of the scene's camera for one frame (negative: keep the scene's value).
struct RenderSettings {
    double noise = -1;
    double blurPx = -1;
};

// Renders one frame, rows top-down, bytes B, G, R.
Image24 renderFrame(const Scene& scene, const StageView& view, std::uint64_t seed, const RenderSettings& settings = {});

// The magnification the view uses after applying the scene defaults.
void effectiveCalibration(const Scene& scene, const StageView& view, double& calX, double& calY);

// Exact pixel geometry of one feature (or one ruler mark) in the frame.
struct TruthItem {
    std::string kind;     // feature type; "ruler_mark" for the marks of a ruler
    int feature = 0;      // index in the scene file's "features" array
    int copy = 0;         // copy in a grid, or mark number of a ruler
    bool round = false;   // centre and radii below are valid
    double cx = 0, cy = 0;
    double rx = 0, ry = 0;            // radius in X and Y pixels
    double innerRx = 0, innerRy = 0;  // ring: inner radius
    double angleDeg = 0;              // ellipse: turn of its w axis (counter-clockwise in the scene)
    std::vector<Vec2> corners;        // polygons: corners; edges: the two points where it meets the frame

    // One line: "<kind> <feature>[.<copy>] <numbers>"; round features give "cx cy r" (and "ry" when it
    // differs from r, the inner radius for rings), others their corner points.
    std::string line() const;
};

// Every feature of which some part lies in the frame, with its exact pixel geometry.
std::vector<TruthItem> truthInView(const Scene& scene, const StageView& view);

}  // namespace z9::sim
