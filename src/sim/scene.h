#pragma once
// The workpiece scene of the simulated machine: features in stage millimetres with their materials,
// the machine's start values and the camera's magnification, blur, noise and default lights.
// Scenes are JSON files written by hand or by other tools; unknown keys are refused so that a typo
// never passes silently.
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace z9::sim {

// A refused scene file; what() names the file and the feature.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a surface answers the three lights.
enum class Material { Stage, Mask, Copper, Hole, Glass, Chrome, Paste, Ink, Black };

const char* materialName(Material m);

enum class FeatureType {
    Hole,         // drilled through hole: back light shines through it
    Ring,         // annular ring (via pad, fiducial) around an inner disc of another material
    Pad,          // rectangular copper pad
    Rect,         // any rectangle of a chosen material
    Trace,        // stripe of width w between two points
    Edge,         // board edge, board on its left seen from the first point to the second
    CrossCircle,  // disc with a cross of two bars through its centre
    HalfCircle,   // half disc, the kept half lies in the direction `angle`
    Ellipse,      // ellipse with full axes w, h turned by `angle`
    Ruler,        // glass ruler: strip with marks every `pitch`, long marks every 10, middle every 5
    Dot,          // calibration dot (chrome on glass)
    Paste,        // solder-paste deposit with a height
    Glass,        // glass plate (carrier of calibration dots)
};

const char* featureTypeName(FeatureType t);

// One feature after parsing; a "grid" in the file has already been expanded into its copies.
struct Feature {
    FeatureType type = FeatureType::Hole;
    int index = 0;        // position in the file's "features" array (0-based)
    int copy = 0;         // copy number inside a grid (0 for a single feature)
    std::string name;     // optional "name"
    Material material = Material::Copper;
    Material inner = Material::Hole;  // ring: inner disc; cross circle: the bars
    double x = 0, y = 0;              // centre (mm); ruler: position of mark 0
    double d = 0, dInner = 0;         // diameters (mm)
    double w = 0, h = 0;              // widths (mm)
    double angle = 0;                 // degrees counter-clockwise
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // trace and edge ends (mm)
    double barWidth = 0;              // cross circle bars (mm)
    double barLength = 0;             // cross circle bars, full length (mm)
    double length = 0;                // ruler length (mm)
    double pitch = 1.0;               // ruler mark pitch (mm)
    double markWidth = 0.05;          // ruler mark width (mm)
    std::vector<std::pair<double, double>> markErrorUm;  // ruler: [mark position mm, µm off nominal], ascending
    double markOffsetMm(double atMm) const;  // the ruler's mark error at a nominal position, mm
    double markShort = 0.3, markMid = 0.45, markLong = 0.6;  // ruler mark lengths (mm)
    double heightUm = 0;              // paste height above the board (µm)
};

// Light levels as the controller knows them: 0–255; a negative level is a light that is not fitted.
// A bottom level of 300 and more is a switch-only light: odd on, even off.
struct Lights {
    int top = -1;
    int inner = -1;
    int sections = -1;  // bit mask of the eight light sections
    int bottom = -1;
};

struct ZoomPoint {
    double lensCount = 0;  // C-axis count of the zoom motor
    double pxPerMm = 0;    // magnification there
    double offXUm = 0, offYUm = 0;  // lens-centre offset there: the picture shows the stage shifted by it
};

struct MachineInfo {
    int type = 4;
    std::array<double, 3> startMm{100.0, 80.0, 0.0};
    std::array<double, 3> umPerCount{1.0, 1.0, 1.0};
    std::array<double, 3> travelMm{600.0, 400.0, 100.0};
    nlohmann::json raw = nlohmann::json::object();  // the whole "machine" object, for the machine model
};

struct CameraInfo {
    std::array<double, 2> pxPerMm{200.0, 200.0};
    double blurPx = 1.0;         // Gaussian sigma of the optics in focus (pixels)
    double noise = 2.0;          // sensor noise, standard deviation in gray levels
    std::uint64_t seed = 1;
    double focusZmm = 0.0;       // Z at which the workpiece is sharp
    double defocusPxPerMm = 20.0;  // extra blur sigma per millimetre out of focus
    Lights defaultLights{180, 0, 0, 0};  // used for every light that is not fitted
    std::vector<ZoomPoint> zoom;         // machine type 7: magnification along the zoom axis
};

struct Scene {
    std::string source;  // file name used in messages
    MachineInfo machine;
    CameraInfo camera;
    std::vector<Feature> features;

    // Magnification at a zoom-motor count (linear between the points of camera.zoom); the scene's
    // px_per_mm when no zoom table is given.
    std::array<double, 2> pxPerMmAtZoom(double lensCount) const;
    // Lens-centre offset in µm at a zoom-motor count (linear between the points; 0 without a table):
    // with it the crosshair shows the stage point (position − offset).
    std::array<double, 2> lensOffsetAtZoom(double lensCount) const;
    // Height of the surface at a stage position in µm: the paste deposit there, 0 elsewhere.
    double surfaceHeightUm(double xMm, double yMm) const;
};

// Reads and checks a scene file. Throws SceneError ("FILE: features[3] (ring): ...") on bad input.
Scene loadScene(const std::filesystem::path& path);
// Parses scene text; `source` is the name used in messages.
Scene parseScene(std::string_view text, const std::string& source);

}  // namespace z9::sim
