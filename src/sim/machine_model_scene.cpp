/*
 * Builds the MachineSetup for a scene. Type, start position, scale resolution and travel are
 * copied from the parsed machine block. The optional extras are read from its raw JSON, each one
 * checked, and any extra that is absent keeps its MachineSetup default. Any malformed extra ends
 * in a SceneError whose text starts with the scene's source and "machine:".
 */
#include "sim/machine_model_scene.h"

#include <algorithm>
#include <cmath>

namespace z9::sim {

namespace {

using nlohmann::json;

[[noreturn]] void refuse(const Scene& scene, const std::string& what) {
    throw SceneError(scene.source + ": machine: " + what);
}

// Returns the fallback when the key is absent. The !(x > 0) test also rejects NaN and isfinite
// rejects infinity, so only finite values above zero pass.
double positiveNumber(const Scene& scene, const json& m, const char* key, double fallback) {
    if (!m.contains(key)) return fallback;
    const json& v = m.at(key);
    if (!v.is_number() || !(v.get<double>() > 0.0) || !std::isfinite(v.get<double>()))
        refuse(scene, std::string("\"") + key + "\" must be a positive number");
    return v.get<double>();
}

ScaleErrorCurve curve(const Scene& scene, const json& c, const char* axis) {
    ScaleErrorCurve out;
    if (!c.is_array()) refuse(scene, std::string("scale_error_um.") + axis + " must be a list of [mm, um] pairs");
    for (const json& p : c) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            refuse(scene, std::string("scale_error_um.") + axis + " must be a list of [mm, um] pairs");
        out.points.emplace_back(p[0].get<double>(), p[1].get<double>());
    }
    // Sorting puts the pairs in ascending true position, the order the curve's points must have.
    // An empty list stays empty, which means a perfect scale.
    std::sort(out.points.begin(), out.points.end());
    return out;
}

}  // namespace

MachineSetup machineSetupFrom(const Scene& scene) {
    MachineSetup s;
    s.type = scene.machine.type;
    s.startMm = scene.machine.startMm;
    s.umPerCount = scene.machine.umPerCount;
    s.travelMm = scene.machine.travelMm;
    const json& m = scene.machine.raw;
    // A block that is not a JSON object leaves every extra at its default.
    if (!m.is_object()) return s;
    if (m.contains("home_mm")) {
        const json& h = m.at("home_mm");
        if (!h.is_array() || h.size() != 3) refuse(scene, "\"home_mm\" must be three numbers");
        for (std::size_t i = 0; i < 3; ++i) {
            if (!h[i].is_number()) refuse(scene, "\"home_mm\" must be three numbers");
            s.homeMm[i] = h[i].get<double>();
        }
    }
    s.speedMmS = positiveNumber(scene, m, "speed_mm_s", s.speedMmS);
    s.accelMmS2 = positiveNumber(scene, m, "accel_mm_s2", s.accelMmS2);
    s.zoomCountsPerS = positiveNumber(scene, m, "zoom_counts_s", s.zoomCountsPerS);
    if (m.contains("squareness_arcsec")) {
        const json& v = m.at("squareness_arcsec");
        if (!v.is_number()) refuse(scene, "\"squareness_arcsec\" must be a number");
        // Arcseconds to radians: 3600 arcsec is 1°, which is π/180 ≈ 0.01745 rad. The sign is
        // kept, and 0 means a square stage.
        s.squarenessRad = v.get<double>() / 3600.0 * M_PI / 180.0;
    }
    if (m.contains("scale_error_um")) {
        const json& e = m.at("scale_error_um");
        if (!e.is_object()) refuse(scene, "\"scale_error_um\" must be an object with \"x\" and/or \"y\"");
        // Either axis may be given alone, and a missing one keeps a perfect scale. Any key other
        // than "x" or "y" is refused.
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() == "x") s.errorX = curve(scene, it.value(), "x");
            else if (it.key() == "y") s.errorY = curve(scene, it.value(), "y");
            else refuse(scene, "scale_error_um: unknown key \"" + it.key() + "\"");
        }
    }
    return s;
}

}  // namespace z9::sim
