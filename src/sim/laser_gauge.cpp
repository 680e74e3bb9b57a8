/*
 * Reads the optional "machine.laser" block of a scene into LaserSetup, checking each key strictly.
 * It also computes the simulated gauge reading: a tilted plane, plus copper where a point lies on
 * a rotated rectangular pad, plus the scene's surface height. Noise is added from a seeded
 * generator that readUm guards with a mutex.
 */
#include "sim/laser_gauge.h"

#include <cmath>
#include <set>
#include <string>

namespace z9::sim {

namespace {

using nlohmann::json;

// Every message names the scene's source and the block path, so errors point at the exact key.
[[noreturn]] void refuse(const Scene& scene, const std::string& what) {
    throw SceneError(scene.source + ": machine: laser: " + what);
}

double number(const Scene& scene, const json& v, const char* key) {
    // NaN and infinities cannot pass, and neither can numbers written as strings.
    if (!v.is_number() || !std::isfinite(v.get<double>())) refuse(scene, std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

std::array<double, 2> pair(const Scene& scene, const json& v, const char* key) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        refuse(scene, std::string("\"") + key + "\" must be two numbers");
    std::array<double, 2> out{v[0].get<double>(), v[1].get<double>()};
    for (double d : out)
        if (!std::isfinite(d)) refuse(scene, std::string("\"") + key + "\" must be two numbers");
    return out;
}

}  // namespace

// A missing machine object or a missing "laser" key gives the defaults. A present but malformed
// block throws instead.
LaserSetup laserSetupFrom(const Scene& scene) {
    LaserSetup s;
    const json& m = scene.machine.raw;
    if (!m.is_object() || !m.contains("laser")) return s;
    const json& l = m.at("laser");
    if (!l.is_object()) refuse(scene, "must be an object");
    static const std::set<std::string> kKeys{"fitted",  "zero_um", "noise_um", "seed", "board_tilt_um_per_mm",
                                             "board_origin_mm", "copper_um"};
    for (auto it = l.begin(); it != l.end(); ++it)
        if (!kKeys.count(it.key())) refuse(scene, "unknown key \"" + it.key() + "\"");
    if (l.contains("fitted")) {
        if (!l.at("fitted").is_boolean()) refuse(scene, "\"fitted\" must be true or false");
        s.fitted = l.at("fitted").get<bool>();
    }
    if (l.contains("zero_um")) s.zeroUm = number(scene, l.at("zero_um"), "zero_um");
    if (l.contains("noise_um")) {
        s.noiseUm = number(scene, l.at("noise_um"), "noise_um");
        if (s.noiseUm < 0) refuse(scene, "\"noise_um\" must not be negative");
    }
    if (l.contains("seed")) {
        const json& v = l.at("seed");
        // The sign is checked as a signed value before the unsigned read, so a negative seed is
        // refused rather than wrapped.
        if (!v.is_number_integer() || v.get<long long>() < 0) refuse(scene, "\"seed\" must be a whole number, 0 or more");
        s.seed = v.get<std::uint64_t>();
    }
    if (l.contains("board_tilt_um_per_mm")) s.tiltUmPerMm = pair(scene, l.at("board_tilt_um_per_mm"), "board_tilt_um_per_mm");
    if (l.contains("board_origin_mm")) s.originMm = pair(scene, l.at("board_origin_mm"), "board_origin_mm");
    if (l.contains("copper_um")) s.copperUm = number(scene, l.at("copper_um"), "copper_um");
    return s;
}

LaserGauge::LaserGauge(LaserSetup setup, std::shared_ptr<const Scene> scene)
    : setup_(setup), scene_(std::move(scene)), rng_(setup.seed) {}

// A plane through zeroUm at originMm. For example, zero 500, tilt [0.1, 0] and origin [100, 80]
// give 501 µm at x = 110 mm.
double LaserGauge::boardUm(double xMm, double yMm) const {
    return setup_.zeroUm + setup_.tiltUmPerMm[0] * (xMm - setup_.originMm[0]) +
           setup_.tiltUmPerMm[1] * (yMm - setup_.originMm[1]);
}

bool LaserGauge::onPad(double xMm, double yMm) const {
    if (!scene_) return false;
    for (const auto& f : scene_->features) {
        if (f.type != FeatureType::Pad) continue;
        // The point is rotated by the negative pad angle into the pad's own axes. w and h are full
        // widths, and the edge counts as inside. For a 2 × 1 pad at the origin turned 90°, the
        // point (0, 0.8) maps to u = 0.8, v = 0, so it is on the pad.
        const double a = -f.angle * M_PI / 180.0;
        const double dx = xMm - f.x, dy = yMm - f.y;
        const double u = dx * std::cos(a) - dy * std::sin(a);
        const double v = dx * std::sin(a) + dy * std::cos(a);
        if (std::abs(u) <= f.w / 2 && std::abs(v) <= f.h / 2) return true;
    }
    return false;
}

double LaserGauge::truthUm(double xMm, double yMm) const {
    double h = boardUm(xMm, yMm);
    // Copper is added once even where pads overlap, since onPad stops at the first hit.
    if (onPad(xMm, yMm)) h += setup_.copperUm;
    if (scene_) h += scene_->surfaceHeightUm(xMm, yMm);
    return h;
}

long LaserGauge::readUm(double xMm, double yMm) {
    double h = truthUm(xMm, yMm);
    // With zero noise the generator is not touched, so readings stay exact and the random sequence
    // does not advance.
    if (setup_.noiseUm > 0) {
        std::lock_guard lock(mutex_);
        h += setup_.noiseUm * noise_(rng_);
    }
    // lround rounds halves away from zero: 500.5 reads 501, −0.5 reads −1.
    return std::lround(h);
}

}  // namespace z9::sim
