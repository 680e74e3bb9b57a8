/*
 * Turns the JSON text of a scene file into a checked Scene: the optional machine and camera
 * objects, then every entry of the features array, expanded by its grid. Each check throws
 * SceneError with a "where: what" message that names the file and, for features, the entry's index
 * and type. parseScene also converts exceptions from the JSON library into SceneError, adding the
 * line number where it can find one. loadScene reads the file and passes its text and path to
 * parseScene. The Scene methods answer later questions from the parsed data: magnification and
 * lens offset at a zoom position, and the paste height under a point.
 */
#include "sim/scene.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "shell/atomic_file.h"
#include "sim/laser_gauge.h"
#include "sim/machine_model_scene.h"

namespace z9::sim {

namespace {

using nlohmann::json;

struct MaterialEntry {
    const char* name;
    Material m;
};
// One table serves both directions: parseMaterial looks names up here and materialName maps back.
// The list in the unknown-material message names the same nine entries.
constexpr MaterialEntry kMaterials[] = {
    {"stage", Material::Stage}, {"mask", Material::Mask},     {"copper", Material::Copper},
    {"hole", Material::Hole},   {"glass", Material::Glass},   {"chrome", Material::Chrome},
    {"paste", Material::Paste}, {"ink", Material::Ink},       {"black", Material::Black},
};

struct TypeEntry {
    const char* name;
    FeatureType t;
};
// parseFeature matches the "type" text against these names, and featureTypeName maps back.
constexpr TypeEntry kTypes[] = {
    {"hole", FeatureType::Hole},           {"ring", FeatureType::Ring},
    {"pad", FeatureType::Pad},             {"rect", FeatureType::Rect},
    {"trace", FeatureType::Trace},         {"edge", FeatureType::Edge},
    {"cross_circle", FeatureType::CrossCircle}, {"half_circle", FeatureType::HalfCircle},
    {"ellipse", FeatureType::Ellipse},     {"ruler", FeatureType::Ruler},
    {"dot", FeatureType::Dot},             {"paste", FeatureType::Paste},
    {"glass", FeatureType::Glass},
};

// Keys each feature type takes: required first, then optional ones.
struct KeySet {
    std::vector<std::string> required;
    std::vector<std::string> optional;
};

// Every type also accepts type, name and material; "type" sits among the optional keys only
// because parseFeature has already demanded it. Only the types listed with "grid" can be copied by
// addWithGrid, and all of those are placed by x and y.
KeySet keysOf(FeatureType t) {
    const std::vector<std::string> common{"type", "name", "material"};
    KeySet k;
    switch (t) {
    case FeatureType::Hole:
    case FeatureType::Dot: k = {{"x", "y", "d"}, {"grid"}}; break;
    case FeatureType::Ring: k = {{"x", "y", "d", "d_inner"}, {"inner", "grid"}}; break;
    case FeatureType::Pad:
    case FeatureType::Rect:
    case FeatureType::Glass: k = {{"x", "y", "w", "h"}, {"angle", "grid"}}; break;
    case FeatureType::Paste: k = {{"x", "y", "w", "h", "height_um"}, {"angle", "grid"}}; break;
    case FeatureType::Ellipse: k = {{"x", "y", "w", "h"}, {"angle"}}; break;
    case FeatureType::Trace: k = {{"x1", "y1", "x2", "y2", "w"}, {}}; break;
    case FeatureType::Edge: k = {{"x1", "y1", "x2", "y2"}, {}}; break;
    case FeatureType::CrossCircle: k = {{"x", "y", "d"}, {"bar_w", "bar_len", "inner"}}; break;
    case FeatureType::HalfCircle: k = {{"x", "y", "d"}, {"angle"}}; break;
    case FeatureType::Ruler:
        k = {{"x", "y", "length"}, {"angle", "pitch", "w", "mark_w", "mark_short", "mark_mid", "mark_long", "mark_error_um"}};
        break;
    }
    k.optional.insert(k.optional.end(), common.begin(), common.end());
    return k;
}

// Used only when a feature has no "material" key.
Material defaultMaterial(FeatureType t) {
    switch (t) {
    case FeatureType::Hole: return Material::Hole;
    case FeatureType::Dot: return Material::Chrome;
    case FeatureType::Paste: return Material::Paste;
    case FeatureType::Glass:
    case FeatureType::Ruler: return Material::Glass;
    case FeatureType::Edge: return Material::Mask;
    default: return Material::Copper;
    }
}

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw SceneError(where + ": " + what); }

// obj.at throws when the key is absent, so callers test contains first; any such library exception
// still ends as a SceneError in parseScene.
double number(const json& obj, const char* key, const std::string& where) {
    const auto& v = obj.at(key);
    if (!v.is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail(where, std::string("\"") + key + "\" is not a finite number");
    return d;
}

// The default comes back without checks, so callers that need a range test the result themselves.
double optNumber(const json& obj, const char* key, double def, const std::string& where) {
    return obj.contains(key) ? number(obj, key, where) : def;
}

// When the key is absent, the default comes back unchanged. When present, it must hold exactly N
// finite numbers: px_per_mm needs two, start_mm three.
template <std::size_t N>
std::array<double, N> numberArray(const json& obj, const char* key, std::array<double, N> def, const std::string& where) {
    if (!obj.contains(key)) return def;
    const auto& v = obj.at(key);
    if (!v.is_array() || v.size() != N) fail(where, std::string("\"") + key + "\" must be an array of " + std::to_string(N) + " numbers");
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
            fail(where, std::string("\"") + key + "\" must be an array of " + std::to_string(N) + " numbers");
        out[i] = v[i].get<double>();
    }
    return out;
}

Material parseMaterial(const json& v, const std::string& where, const char* key) {
    if (!v.is_string()) fail(where, std::string("\"") + key + "\" must be a material name");
    const auto s = v.get<std::string>();
    for (const auto& e : kMaterials)
        if (s == e.name) return e.m;
    fail(where, std::string("unknown material \"") + s + "\" (stage, mask, copper, hole, glass, chrome, paste, ink, black)");
}

// Misspelled keys are refused rather than ignored, so a typo cannot silently leave a default in
// place.
void refuseUnknownKeys(const json& obj, const std::set<std::string>& allowed, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!allowed.count(it.key())) fail(where, "unknown key \"" + it.key() + "\"");
}

// Written as !(v > 0) so that NaN fails too.
void positive(double v, const char* key, const std::string& where) {
    if (!(v > 0)) fail(where, std::string("\"") + key + "\" must be greater than 0");
}

// A value such as 3.0 is not an integer to the JSON library and is refused. The range is tested on
// the long long before narrowing, so an out-of-range value never reaches the cast.
int checkedInt(const json& v, const std::string& where, const char* key, int lo, int hi) {
    if (!v.is_number_integer()) fail(where, std::string("\"") + key + "\" must be a whole number");
    const auto i = v.get<long long>();
    if (i < lo || i > hi) fail(where, std::string("\"") + key + "\" must lie in " + std::to_string(lo) + "–" + std::to_string(hi));
    return static_cast<int>(i);
}

void parseMachine(const json& m, MachineInfo& out, const std::string& where) {
    if (!m.is_object()) fail(where, "\"machine\" must be an object");
    // The machine model reads its own extras (speeds, scale errors, squareness) from `raw`.
    refuseUnknownKeys(m,
                      {"type", "start_mm", "um_per_count", "travel_mm", "home_mm", "speed_mm_s", "accel_mm_s2",
                       "scale_error_um", "squareness_arcsec", "zoom_travel", "zoom_counts_s", "laser"},
                      where);
    // type may be 0–7. Absent keys keep the values already in out, and the checks below apply to
    // those values as well.
    if (m.contains("type")) out.type = checkedInt(m.at("type"), where, "type", 0, 7);
    out.startMm = numberArray<3>(m, "start_mm", out.startMm, where);
    out.umPerCount = numberArray<3>(m, "um_per_count", out.umPerCount, where);
    out.travelMm = numberArray<3>(m, "travel_mm", out.travelMm, where);
    // Scale factors must be positive, while a travel of 0 is accepted.
    for (double v : out.umPerCount) positive(v, "um_per_count", where);
    for (double v : out.travelMm)
        if (v < 0) fail(where, "\"travel_mm\" must not be negative");
    // The whole object is kept so the machine model can read the keys not parsed here.
    out.raw = m;
}

void parseLights(const json& l, Lights& out, const std::string& where) {
    if (!l.is_object()) fail(where, "\"default_lights\" must be an object");
    refuseUnknownKeys(l, {"top", "inner", "sections", "bottom"}, where);
    // Each level is optional and must lie in 0–255; an absent one keeps its previous value.
    if (l.contains("top")) out.top = checkedInt(l.at("top"), where, "top", 0, 255);
    if (l.contains("inner")) out.inner = checkedInt(l.at("inner"), where, "inner", 0, 255);
    if (l.contains("sections")) out.sections = checkedInt(l.at("sections"), where, "sections", 0, 255);
    if (l.contains("bottom")) out.bottom = checkedInt(l.at("bottom"), where, "bottom", 0, 255);
}

void parseCamera(const json& c, CameraInfo& out, const std::string& where) {
    if (!c.is_object()) fail(where, "\"camera\" must be an object");
    refuseUnknownKeys(c, {"px_per_mm", "blur_px", "noise", "seed", "focus_z_mm", "defocus_px_per_mm", "default_lights", "zoom"},
                      where);
    // Both magnifications are tested after merging, so a bad default would be refused just as a
    // bad file value would.
    out.pxPerMm = numberArray<2>(c, "px_per_mm", out.pxPerMm, where);
    positive(out.pxPerMm[0], "px_per_mm", where);
    positive(out.pxPerMm[1], "px_per_mm", where);
    out.blurPx = optNumber(c, "blur_px", out.blurPx, where);
    out.noise = optNumber(c, "noise", out.noise, where);
    // The ranges also apply to the merged values: blur 0–20 pixels, noise 0–100.
    if (out.blurPx < 0 || out.blurPx > 20) fail(where, "\"blur_px\" must lie in 0–20");
    if (out.noise < 0 || out.noise > 100) fail(where, "\"noise\" must lie in 0–100");
    if (c.contains("seed")) {
        // Only the integer test is made here; the value is then read as unsigned 64-bit.
        if (!c.at("seed").is_number_integer()) fail(where, "\"seed\" must be a whole number");
        out.seed = c.at("seed").get<std::uint64_t>();
    }
    out.focusZmm = optNumber(c, "focus_z_mm", out.focusZmm, where);
    out.defocusPxPerMm = optNumber(c, "defocus_px_per_mm", out.defocusPxPerMm, where);
    if (out.defocusPxPerMm < 0) fail(where, "\"defocus_px_per_mm\" must not be negative");
    if (c.contains("default_lights")) parseLights(c.at("default_lights"), out.defaultLights, where + ".default_lights");
    // Each point is [lens_count, px_per_mm], optionally followed by lens offsets in micrometres.
    // Points without offsets keep ZoomPoint's defaults for them.
    if (c.contains("zoom")) {
        const auto& z = c.at("zoom");
        const char* shape = "\"zoom\" must be an array of [lens_count, px_per_mm] or [lens_count, px_per_mm, off_x_um, off_y_um]";
        if (!z.is_array()) fail(where, shape);
        for (const auto& p : z) {
            if (!p.is_array() || (p.size() != 2 && p.size() != 4)) fail(where, shape);
            for (const auto& v : p)
                if (!v.is_number() || !std::isfinite(v.get<double>())) fail(where, shape);
            ZoomPoint zp{p[0].get<double>(), p[1].get<double>()};
            if (p.size() == 4) {
                zp.offXUm = p[2].get<double>();
                zp.offYUm = p[3].get<double>();
            }
            if (!(zp.pxPerMm > 0)) fail(where, "\"zoom\" magnification must be greater than 0");
            out.zoom.push_back(zp);
        }
        // zoomSpan scans in ascending lensCount, so the table is sorted once here. Equal lens
        // counts are allowed, but their relative order after the sort is unspecified.
        std::sort(out.zoom.begin(), out.zoom.end(), [](const ZoomPoint& a, const ZoomPoint& b) { return a.lensCount < b.lensCount; });
    }
}

}  // namespace

// Interpolates linearly in the (mm, µm) table, holds its first and last values outside it, and
// returns millimetres. With points (0, 0) and (100, 10), atMm = 25 gives 2.5 µm, so 0.0025 is
// returned. parseFeature keeps the mm values strictly ascending, so the divisor is never zero; an
// empty table means no error.
double Feature::markOffsetMm(double atMm) const {
    const auto& e = markErrorUm;
    if (e.empty()) return 0.0;
    if (atMm <= e.front().first) return e.front().second / 1000.0;
    if (atMm >= e.back().first) return e.back().second / 1000.0;
    for (std::size_t i = 0; i + 1 < e.size(); ++i)
        if (atMm <= e[i + 1].first)
            return (e[i].second + (atMm - e[i].first) / (e[i + 1].first - e[i].first) * (e[i + 1].second - e[i].second)) / 1000.0;
    return e.back().second / 1000.0;
}

namespace {

Feature parseFeature(const json& f, int index, const std::string& file) {
    // where grows as the feature is read: first its index in the features array, then its type
    // name, so every later message names both.
    std::string where = file + ": features[" + std::to_string(index) + "]";
    if (!f.is_object()) fail(where, "a feature must be an object");
    if (!f.contains("type") || !f.at("type").is_string()) fail(where, "missing \"type\"");
    const auto typeName = f.at("type").get<std::string>();
    where += " (" + typeName + ")";
    Feature out;
    bool known = false;
    // There is no break, but the names are distinct, so at most one entry matches.
    for (const auto& e : kTypes)
        if (typeName == e.name) {
            out.type = e.t;
            known = true;
        }
    if (!known) fail(where, "unknown feature type");
    out.index = index;
    // Order matters: unknown keys are refused before missing required ones are reported, and both
    // happen before any value is read.
    const KeySet keys = keysOf(out.type);
    std::set<std::string> allowed(keys.required.begin(), keys.required.end());
    allowed.insert(keys.optional.begin(), keys.optional.end());
    refuseUnknownKeys(f, allowed, where);
    for (const auto& k : keys.required)
        if (!f.contains(k)) fail(where, "missing \"" + k + "\"");
    if (f.contains("name")) {
        if (!f.at("name").is_string()) fail(where, "\"name\" must be a text");
        out.name = f.at("name").get<std::string>();
    }
    out.material = f.contains("material") ? parseMaterial(f.at("material"), where, "material") : defaultMaterial(out.type);
    // A cross circle's inner material defaults to mask; an explicit "inner" then overrides it, for
    // this or any other type that allows the key.
    if (out.type == FeatureType::CrossCircle) out.inner = Material::Mask;
    if (f.contains("inner")) out.inner = parseMaterial(f.at("inner"), where, "inner");

    // Keys not allowed for the type were refused above, so reading every coordinate here only sets
    // the absent ones to 0.
    auto num = [&](const char* k, double def) { return optNumber(f, k, def, where); };
    out.x = num("x", 0);
    out.y = num("y", 0);
    out.d = num("d", 0);
    out.dInner = num("d_inner", 0);
    out.w = num("w", 0);
    out.h = num("h", 0);
    out.angle = num("angle", 0);
    out.x1 = num("x1", 0);
    out.y1 = num("y1", 0);
    out.x2 = num("x2", 0);
    out.y2 = num("y2", 0);
    out.heightUm = num("height_um", 0);

    // Per-type checks follow; angle, x and y may take any finite value.
    switch (out.type) {
    case FeatureType::Hole:
    case FeatureType::Dot:
    case FeatureType::HalfCircle: positive(out.d, "d", where); break;
    case FeatureType::Ring:
        positive(out.d, "d", where);
        positive(out.dInner, "d_inner", where);
        if (out.dInner >= out.d) fail(where, "\"d_inner\" must be smaller than \"d\"");
        break;
    case FeatureType::Pad:
    case FeatureType::Rect:
    case FeatureType::Glass:
    case FeatureType::Ellipse:
        positive(out.w, "w", where);
        positive(out.h, "h", where);
        break;
    case FeatureType::Paste:
        positive(out.w, "w", where);
        positive(out.h, "h", where);
        positive(out.heightUm, "height_um", where);
        break;
    case FeatureType::Trace:
        positive(out.w, "w", where);
        // A zero-length trace or edge has no direction, so identical ends are refused.
        if (out.x1 == out.x2 && out.y1 == out.y2) fail(where, "the two ends are the same point");
        break;
    case FeatureType::Edge:
        if (out.x1 == out.x2 && out.y1 == out.y2) fail(where, "the two ends are the same point");
        break;
    case FeatureType::CrossCircle:
        positive(out.d, "d", where);
        // bar_w defaults to d/8 and bar_len to d, so d = 2 gives 0.25 and 2. bar_w must stay below
        // d, but bar_len is not bounded.
        out.barWidth = num("bar_w", out.d / 8.0);
        out.barLength = num("bar_len", out.d);
        positive(out.barWidth, "bar_w", where);
        positive(out.barLength, "bar_len", where);
        if (out.barWidth >= out.d) fail(where, "\"bar_w\" must be smaller than \"d\"");
        break;
    case FeatureType::Ruler:
        // length is required for rulers, so its 0 default never applies. The other ruler sizes
        // default to pitch 1, w 2 and mark_w 0.05.
        out.length = num("length", 0);
        out.pitch = num("pitch", 1.0);
        out.w = num("w", 2.0);
        out.markWidth = num("mark_w", 0.05);
        if (f.contains("mark_error_um")) {
            const char* shape = "\"mark_error_um\" must be a list of [mm, um] pairs with ascending mm";
            const auto& e = f.at("mark_error_um");
            if (!e.is_array()) fail(where, shape);
            for (const auto& p : e) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) fail(where, shape);
                const double mm = p[0].get<double>(), um = p[1].get<double>();
                if (!std::isfinite(mm) || !std::isfinite(um)) fail(where, shape);
                // mm must rise strictly from pair to pair, which markOffsetMm relies on for its
                // divisions.
                if (!out.markErrorUm.empty() && !(mm > out.markErrorUm.back().first)) fail(where, shape);
                out.markErrorUm.emplace_back(mm, um);
            }
        }
        out.markShort = num("mark_short", 0.3);
        out.markMid = num("mark_mid", 0.45);
        out.markLong = num("mark_long", 0.6);
        positive(out.length, "length", where);
        positive(out.pitch, "pitch", where);
        positive(out.w, "w", where);
        positive(out.markWidth, "mark_w", where);
        positive(out.markShort, "mark_short", where);
        positive(out.markMid, "mark_mid", where);
        positive(out.markLong, "mark_long", where);
        // Bounds the number of marks. Length 50 with pitch 0.0005 gives exactly 100000 and passes;
        // pitch 0.0004 gives 125000 and fails.
        if (out.length / out.pitch > 100000) fail(where, "too many marks (length / pitch above 100000)");
        // Each mark length must fit across the strip; the defaults 0.3, 0.45 and 0.6 fit the
        // default w of 2.
        if (out.markLong > out.w || out.markMid > out.w || out.markShort > out.w)
            fail(where, "marks must not be longer than the strip width \"w\"");
        break;
    }
    return out;
}

// Expands "grid": [nx, ny, pitch_x, pitch_y] into copies at x + i·pitch_x, y + j·pitch_y.
void addWithGrid(const json& f, const Feature& base, std::vector<Feature>& out, const std::string& file) {
    // Without a grid, the parsed feature is added as it is.
    if (!f.contains("grid")) {
        out.push_back(base);
        return;
    }
    const std::string where = file + ": features[" + std::to_string(base.index) + "] (" + featureTypeName(base.type) + ")";
    const auto& g = f.at("grid");
    if (!g.is_array() || g.size() != 4 || !g[0].is_number_integer() || !g[1].is_number_integer() || !g[2].is_number() ||
        !g[3].is_number())
        fail(where, "\"grid\" must be [nx, ny, pitch_x_mm, pitch_y_mm]");
    const auto nx = g[0].get<long long>(), ny = g[1].get<long long>();
    // Both counts must be at least 1, with at most 100000 copies in total. The pitches need only
    // be finite, so zero or negative pitches are accepted.
    if (nx < 1 || ny < 1 || nx * ny > 100000) fail(where, "\"grid\" counts must be at least 1 and at most 100000 copies");
    const double px = g[2].get<double>(), py = g[3].get<double>();
    if (!std::isfinite(px) || !std::isfinite(py)) fail(where, "\"grid\" pitches must be finite numbers");
    int copy = 0;
    // Copies run row by row, with copy = j·nx + i. With nx = 3 and ny = 2, copy 4 is i = 1, j = 1,
    // at (x + pitch_x, y + pitch_y). Each copy keeps the base's index.
    for (long long j = 0; j < ny; ++j)
        for (long long i = 0; i < nx; ++i) {
            Feature c = base;
            c.x += static_cast<double>(i) * px;
            c.y += static_cast<double>(j) * py;
            c.copy = copy++;
            out.push_back(c);
        }
}

}  // namespace

// Returns "?" for a value not in the table.
const char* materialName(Material m) {
    for (const auto& e : kMaterials)
        if (e.m == m) return e.name;
    return "?";
}

const char* featureTypeName(FeatureType t) {
    for (const auto& e : kTypes)
        if (e.t == t) return e.name;
    return "?";
}

namespace {

// The zoom table point pair around `lensCount` and the share t of the way from the first to the
// second (clamped to the table's ends).
std::pair<const ZoomPoint*, std::pair<const ZoomPoint*, double>> zoomSpan(const std::vector<ZoomPoint>& z, double lensCount) {
    // Both callers return early on an empty table, so z holds at least one point here. Outside the
    // table, both pointers name the end point with t = 0, which holds the value there. Two
    // neighbours with equal lens count give t = 0 rather than a division by zero. Example: with
    // points at lens counts 0 and 100, lensCount 25 gives that pair with t = 0.25.
    if (lensCount <= z.front().lensCount) return {&z.front(), {&z.front(), 0.0}};
    if (lensCount >= z.back().lensCount) return {&z.back(), {&z.back(), 0.0}};
    for (std::size_t i = 1; i < z.size(); ++i)
        if (lensCount <= z[i].lensCount) {
            const double span = z[i].lensCount - z[i - 1].lensCount;
            return {&z[i - 1], {&z[i], span > 0 ? (lensCount - z[i - 1].lensCount) / span : 0.0}};
        }
    return {&z.back(), {&z.back(), 0.0}};
}

}  // namespace

// The table gives the X magnification, and Y follows from the camera's Y/X ratio. With px_per_mm
// [100, 110] and table values 10 and 30 at lens counts 0 and 100, lensCount 25 gives m = 15 and
// returns {15, 16.5}. Without a table, the camera's values are returned whatever the lens count.
std::array<double, 2> Scene::pxPerMmAtZoom(double lensCount) const {
    const auto& z = camera.zoom;
    if (z.empty()) return camera.pxPerMm;
    const auto [a, rest] = zoomSpan(z, lensCount);
    const auto [b, t] = rest;
    const double m = a->pxPerMm + t * (b->pxPerMm - a->pxPerMm);
    // Keep the scene's X/Y aspect of the camera, at the ends of the table too.
    const double aspect = camera.pxPerMm[1] / camera.pxPerMm[0];
    return {m, m * aspect};
}

// Interpolated the same way as the magnification, in micrometres; with no table there is no
// offset.
std::array<double, 2> Scene::lensOffsetAtZoom(double lensCount) const {
    const auto& z = camera.zoom;
    if (z.empty()) return {0.0, 0.0};
    const auto [a, rest] = zoomSpan(z, lensCount);
    const auto [b, t] = rest;
    return {a->offXUm + t * (b->offXUm - a->offXUm), a->offYUm + t * (b->offYUm - a->offYUm)};
}

// Each paste is tested in its own frame: the point is turned by −angle degrees about the paste
// centre and must lie within ±w/2 and ±h/2, edges included. Later features overwrite earlier ones,
// and a point on no paste has height 0.
double Scene::surfaceHeightUm(double xMm, double yMm) const {
    double hUm = 0;
    for (const auto& f : features) {
        if (f.type != FeatureType::Paste) continue;
        const double a = -f.angle * M_PI / 180.0;
        const double dx = xMm - f.x, dy = yMm - f.y;
        const double u = dx * std::cos(a) - dy * std::sin(a);
        const double v = dx * std::sin(a) + dy * std::cos(a);
        if (std::abs(u) <= f.w / 2 && std::abs(v) <= f.h / 2) hUm = f.heightUm;  // the last one on top
    }
    return hUm;
}

namespace {

// "FILE:LINE: "key": the number TOKEN is out of range" for the library's overflow message
// ("... number overflow parsing 'TOKEN'"); the token is looked up in the text.
std::string numberOverflowMessage(std::string_view text, const std::string& source, const std::string& what) {
    // The token is the text between the first two single quotes of the library message; without
    // one, only the file is named.
    std::string token;
    if (const auto a = what.find('\''); a != std::string::npos) {
        const auto b = what.find('\'', a + 1);
        if (b != std::string::npos) token = what.substr(a + 1, b - a - 1);
    }
    // The first place in the text where the token appears is the one reported, and its line is one
    // plus the newlines before it.
    const auto at = token.empty() ? std::string_view::npos : text.find(token);
    if (at == std::string_view::npos) return source + ": a number is out of range";
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    // The nearest "key": before the number.
    std::string key;
    // The key is the quoted text just before the last colon ahead of the number. For {"x": 1e999}
    // this gives "file:1: "x": the number 1e999 is out of range".
    const auto colon = text.rfind(':', at);
    if (colon != std::string_view::npos) {
        const auto close = text.rfind('"', colon);
        // The close == 0 test keeps close − 1 from wrapping below zero.
        const auto open = close == std::string_view::npos || close == 0 ? std::string_view::npos : text.rfind('"', close - 1);
        if (open != std::string_view::npos) key = std::string(text.substr(open + 1, close - open - 1));
    }
    std::string m = source + ":" + std::to_string(line) + ": ";
    if (!key.empty()) m += "\"" + key + "\": ";
    return m + "the number " + token + " is out of range";
}

Scene sceneOf(const json& root, const std::string& source) {
    // name and comment are accepted but never read.
    refuseUnknownKeys(root, {"machine", "camera", "features", "name", "comment"}, source);
    Scene s;
    s.source = source;
    if (root.contains("machine")) parseMachine(root.at("machine"), s.machine, source + ": machine");
    if (root.contains("camera")) parseCamera(root.at("camera"), s.camera, source + ": camera");
    // machine and camera are optional and keep Scene's defaults when absent, but features is
    // required.
    if (!root.contains("features")) throw SceneError(source + ": missing \"features\"");
    const auto& fs = root.at("features");
    if (!fs.is_array()) throw SceneError(source + ": \"features\" must be an array");
    // The 100000 limit counts array entries. The 200000 limit counts features after grid copies
    // and is tested after each entry, so a large grid stops the load as soon as the total passes
    // it.
    if (fs.size() > 100000) throw SceneError(source + ": too many features");
    // index counts array entries, not copies, so messages and Feature::index match the positions
    // in the file.
    int index = 0;
    for (const auto& f : fs) {
        Feature feat = parseFeature(f, index, source);
        addWithGrid(f, feat, s.features, source);
        if (s.features.size() > 200000) throw SceneError(source + ": too many features after expanding grids");
        ++index;
    }
    return s;
}

}  // namespace

Scene parseScene(std::string_view text, const std::string& source) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library reports the byte offset; name the line as well.
        const std::size_t byte = std::min(static_cast<std::size_t>(e.byte), text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n');
        throw SceneError(source + ":" + std::to_string(line) + ": not valid JSON");
    } catch (const json::exception& e) {
        // A number too large for a double: name its line and the key it belongs to.
        throw SceneError(numberOverflowMessage(text, source, e.what()));
    }
    // A top-level array or scalar is valid JSON but is not a scene.
    if (!root.is_object()) throw SceneError(source + ": the scene must be a JSON object");
    try {
        // sceneOf reads values through library calls that throw on unexpected types; those
        // exceptions are caught below.
        Scene s = sceneOf(root, source);
        // The machine model's extras are checked now, so a scene that loads also starts a machine.
        machineSetupFrom(s);
        laserSetupFrom(s);
        return s;
    } catch (const json::exception& e) {
        // A value of a type the checks did not expect: refused like every other bad value.
        throw SceneError(source + ": " + e.what());
    }
}

// The limit 64u << 20 (64 MiB) goes to readFileLimited. Its message gets the path in front unless
// it already contains it, and the path string becomes the source named in every later message.
Scene loadScene(const std::filesystem::path& path) {
    std::string text, err;
    if (!readFileLimited(path, text, 64u << 20, &err))
        throw SceneError(err.find(path.string()) != std::string::npos ? err : path.string() + ": " + err);
    return parseScene(text, path.string());
}

}  // namespace z9::sim
