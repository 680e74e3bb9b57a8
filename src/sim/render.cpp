#include "sim/render.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/c_numbers.h"

namespace z9::sim {

namespace {

constexpr int W = kFrameWidth;
constexpr int H = kFrameHeight;
constexpr double kHalfDiag = 0.70710678118654757;
constexpr double kPi = 3.14159265358979323846;

// Light per channel while a frame is composed: reflectances (fractions) and intensities on the 0-255
// scale that may exceed full scale before the sensor clips. Blending works on these floats; only the
// finished frame is quantised, so this is not the 8-bit Color of the drawing code.
struct Radiance {
    float r = 0, g = 0, b = 0;
};

// Response of a material to the lights: reflectance under the top light, under the light sections
// (a low ring light) and transmission of the bottom light, as fractions of full scale.
struct Optics {
    Radiance top, ring, transmit;
};

Optics opticsOf(Material m) {
    switch (m) {
    case Material::Stage: return {{0.10f, 0.10f, 0.11f}, {0.06f, 0.06f, 0.07f}, {0.90f, 0.90f, 0.88f}};
    case Material::Mask: return {{0.16f, 0.36f, 0.20f}, {0.22f, 0.42f, 0.24f}, {0.03f, 0.05f, 0.02f}};
    case Material::Copper: return {{0.95f, 0.82f, 0.52f}, {0.50f, 0.44f, 0.32f}, {0.0f, 0.0f, 0.0f}};
    case Material::Hole: return {{0.04f, 0.04f, 0.04f}, {0.12f, 0.11f, 0.10f}, {0.96f, 0.96f, 0.95f}};
    case Material::Glass: return {{0.07f, 0.07f, 0.08f}, {0.04f, 0.04f, 0.05f}, {0.93f, 0.93f, 0.92f}};
    case Material::Chrome: return {{0.88f, 0.88f, 0.90f}, {0.25f, 0.25f, 0.26f}, {0.0f, 0.0f, 0.0f}};
    case Material::Paste: return {{0.55f, 0.55f, 0.57f}, {0.80f, 0.80f, 0.82f}, {0.0f, 0.0f, 0.0f}};
    case Material::Ink: return {{0.90f, 0.90f, 0.88f}, {0.85f, 0.85f, 0.83f}, {0.02f, 0.02f, 0.02f}};
    case Material::Black: return {{0.03f, 0.03f, 0.03f}, {0.04f, 0.04f, 0.04f}, {0.0f, 0.0f, 0.0f}};
    }
    return {};
}

// Light strengths 0–1 after replacing the lights that are not fitted by the scene's defaults.
struct LightLevels {
    float top = 0, ring = 0, bottom = 0;
};

LightLevels levelsOf(const Lights& asked, const Lights& defaults) {
    auto pick = [](int v, int def) { return v >= 0 ? v : std::max(def, 0); };
    const int top = pick(asked.top, defaults.top);
    const int inner = pick(asked.inner, defaults.inner);
    const int sections = pick(asked.sections, defaults.sections);
    int bottom = pick(asked.bottom, defaults.bottom);
    if (bottom >= 300) bottom = (bottom % 2 == 1) ? 255 : 0;  // switch-only bottom light: odd is on
    LightLevels l;
    l.top = std::min(1.5f, (static_cast<float>(std::min(top, 255)) + 0.6f * static_cast<float>(std::min(inner, 255))) / 255.0f);
    l.ring = 0.9f * static_cast<float>(std::popcount(static_cast<unsigned>(sections & 0xFF))) / 8.0f;
    l.bottom = static_cast<float>(std::min(bottom, 255)) / 255.0f;
    return l;
}

Radiance colourOf(Material m, const LightLevels& l) {
    const Optics o = opticsOf(m);
    constexpr float ambient = 0.04f;
    auto ch = [&](float t, float r, float tr) { return 255.0f * ((ambient + l.top) * t + l.ring * r + l.bottom * tr); };
    return {ch(o.top.r, o.ring.r, o.transmit.r), ch(o.top.g, o.ring.g, o.transmit.g), ch(o.top.b, o.ring.b, o.transmit.b)};
}

// Stage millimetres to frame pixels and back.
struct Mapper {
    double sx, sy, cx, cy;
    Vec2 px(double fx, double fy) const { return {kCrossX + (fx - sx) * cx, kCrossY - (fy - sy) * cy}; }
    Vec2 mm(double px, double py) const { return {sx + (px - kCrossX) / cx, sy - (py - kCrossY) / cy}; }
};

// Corners (mm) of a rectangle of full sizes w × h centred at (x, y), turned by angle degrees.
std::array<Vec2, 4> rectCornersMm(double x, double y, double w, double h, double angleDeg) {
    const double a = angleDeg * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    const double hw = w / 2, hh = h / 2;
    const std::array<Vec2, 4> local{Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}};
    std::array<Vec2, 4> out{};
    for (std::size_t k = 0; k < 4; ++k) out[k] = {x + local[k].x * c - local[k].y * s, y + local[k].x * s + local[k].y * c};
    return out;
}

std::array<Vec2, 4> toPixels(const Mapper& m, const std::array<Vec2, 4>& mm) {
    std::array<Vec2, 4> out{};
    for (std::size_t k = 0; k < 4; ++k) out[k] = m.px(mm[k].x, mm[k].y);
    return out;
}

// Corners (mm) of a stripe of width w from (x1, y1) to (x2, y2).
std::array<Vec2, 4> stripeCornersMm(double x1, double y1, double x2, double y2, double w) {
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    return {Vec2{x1 + nx, y1 + ny}, Vec2{x2 + nx, y2 + ny}, Vec2{x2 - nx, y2 - ny}, Vec2{x1 - nx, y1 - ny}};
}

// Ruler marks in the ruler's own frame: along u from mark 0, v across the strip (v = 0 at its
// lower side). Calls f(k, corners in mm) for every mark k.
template <typename F>
void forEachRulerMark(const Feature& r, F&& f) {
    const long long n = static_cast<long long>(std::floor(r.length / r.pitch + 1e-9));
    const double a = r.angle * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    for (long long k = 0; k <= n; ++k) {
        const double len = (k % 10 == 0) ? r.markLong : (k % 5 == 0) ? r.markMid : r.markShort;
        const double u = static_cast<double>(k) * r.pitch + r.markOffsetMm(static_cast<double>(k) * r.pitch);
        // Mark centre: on the lower side of the strip, reaching len into it.
        const double v = -r.w / 2 + len / 2;
        f(static_cast<int>(k), rectCornersMm(r.x + u * c - v * s, r.y + u * s + v * c, r.markWidth, len, r.angle));
    }
}

std::array<Vec2, 4> rulerStripMm(const Feature& r) {
    const double a = r.angle * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    const double mid = r.length / 2;
    return rectCornersMm(r.x + mid * c, r.y + mid * s, r.length + 2.0 * r.pitch, r.w, r.angle);
}

bool isAxisAligned(double angleDeg, bool& swapped) {
    const double q = angleDeg / 90.0;
    const double nearest = std::round(q);
    if (std::abs(q - nearest) > 1e-12) return false;
    swapped = (static_cast<long long>(nearest) % 2) != 0;
    return true;
}

// The canvas the shapes are composited into: three float planes.
class Planes {
public:
    std::vector<float> r, g, b;
    void reset() {
        const std::size_t n = static_cast<std::size_t>(W) * H;
        r.resize(n);
        g.resize(n);
        b.resize(n);
    }
    void fill(Radiance c) {
        std::fill(r.begin(), r.end(), c.r);
        std::fill(g.begin(), g.end(), c.g);
        std::fill(b.begin(), b.end(), c.b);
    }
    inline void blend(int i, int j, float a, Radiance c) {
        const std::size_t k = static_cast<std::size_t>(j) * W + static_cast<std::size_t>(i);
        if (a >= 1.0f) {
            r[k] = c.r;
            g[k] = c.g;
            b[k] = c.b;
        } else {
            r[k] += a * (c.r - r[k]);
            g[k] += a * (c.g - g[k]);
            b[k] += a * (c.b - b[k]);
        }
    }
};

struct Box {
    int i0, j0, i1, j1;  // inclusive pixel range, empty when i0 > i1 or j0 > j1
    bool empty() const { return i0 > i1 || j0 > j1; }
};

Box boxOf(double minX, double minY, double maxX, double maxY) {
    // Test in double first: far-away features must not overflow the int conversion.
    if (!(maxX >= -0.5 && maxY >= -0.5 && minX <= W - 0.5 && minY <= H - 0.5)) return {0, 0, -1, -1};
    minX = std::max(minX, -1.0);
    minY = std::max(minY, -1.0);
    maxX = std::min(maxX, W + 1.0);
    maxY = std::min(maxY, H + 1.0);
    Box b{static_cast<int>(std::floor(minX + 0.5)), static_cast<int>(std::floor(minY + 0.5)),
          static_cast<int>(std::ceil(maxX - 0.5)), static_cast<int>(std::ceil(maxY - 0.5))};
    b.i0 = std::max(b.i0, 0);
    b.j0 = std::max(b.j0, 0);
    b.i1 = std::min(b.i1, W - 1);
    b.j1 = std::min(b.j1, H - 1);
    return b;
}

Box boxOfPoints(const Vec2* p, std::size_t n) {
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (std::size_t k = 1; k < n; ++k) {
        x0 = std::min(x0, p[k].x);
        x1 = std::max(x1, p[k].x);
        y0 = std::min(y0, p[k].y);
        y1 = std::max(y1, p[k].y);
    }
    return boxOf(x0, y0, x1, y1);
}

// Axis-parallel ellipse: exact coverage, with a quick test for pixels wholly inside or outside.
struct EllipseCoverage {
    double cx, cy, rx, ry;
    double operator()(int i, int j) const {
        const double u0 = (i - 0.5 - cx) / rx, u1 = (i + 0.5 - cx) / rx;
        const double v0 = (j - 0.5 - cy) / ry, v1 = (j + 0.5 - cy) / ry;
        const double nu = u0 > 0 ? u0 : (u1 < 0 ? u1 : 0.0);
        const double nv = v0 > 0 ? v0 : (v1 < 0 ? v1 : 0.0);
        if (nu * nu + nv * nv >= 1.0) return 0.0;
        const double fu = std::max(std::abs(u0), std::abs(u1)), fv = std::max(std::abs(v0), std::abs(v1));
        if (fu * fu + fv * fv <= 1.0) return 1.0;
        return std::min(1.0, ellipseRectArea(cx, cy, rx, ry, i - 0.5, j - 0.5, i + 0.5, j + 0.5));
    }
};

// Convex polygon: exact coverage by clipping, with a quick test on the half-plane distances.
struct PolygonCoverage {
    const ConvexPolygon& poly;
    double operator()(int i, int j) const {
        bool inside = true;
        for (std::size_t k = 0; k < poly.planes; ++k) {
            const Vec2 n = poly.normals[k];
            const double d = n.x * i + n.y * j - poly.offsets[k];
            const double reach = 0.5 * (std::abs(n.x) + std::abs(n.y));
            if (d >= reach) return 0.0;
            if (d > -reach) inside = false;
        }
        if (inside) return 1.0;
        return convexPixelCoverage(poly, i, j);
    }
};

// Any shape given by an inside test in stage millimetres: 16 × 16 samples on pixels that the
// conservative distance test cannot decide (rotated ellipses, the cut of half circles).
template <typename Inside>
double sampledCoverage(const Mapper& m, int i, int j, Inside&& inside) {
    constexpr int n = 16;
    int hits = 0;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const Vec2 p = m.mm(i - 0.5 + (b + 0.5) / n, j - 0.5 + (a + 0.5) / n);
            hits += inside(p) ? 1 : 0;
        }
    return hits / static_cast<double>(n * n);
}

template <typename Cov>
void paint(Planes& planes, const Box& box, Radiance colour, Cov&& cov) {
    if (box.empty()) return;
    for (int j = box.j0; j <= box.j1; ++j)
        for (int i = box.i0; i <= box.i1; ++i) {
            const double a = cov(i, j);
            if (a > 0.0) planes.blend(i, j, static_cast<float>(a), colour);
        }
}

void paintEllipse(Planes& planes, double cx, double cy, double rx, double ry, Radiance colour) {
    paint(planes, boxOf(cx - rx, cy - ry, cx + rx, cy + ry), colour, EllipseCoverage{cx, cy, rx, ry});
}

void paintPolygon(Planes& planes, const std::array<Vec2, 4>& px, Radiance colour) {
    const ConvexPolygon poly = ConvexPolygon::fromCorners(px.data(), px.size());
    paint(planes, boxOfPoints(px.data(), px.size()), colour, PolygonCoverage{poly});
}

// An ellipse of full axes w, h (mm) at (x, y) turned by angleDeg.
void paintTurnedEllipse(Planes& planes, const Mapper& m, double x, double y, double w, double h, double angleDeg, Radiance colour) {
    bool swapped = false;
    if (isAxisAligned(angleDeg, swapped)) {
        const double a = swapped ? h : w, b = swapped ? w : h;
        const Vec2 c = m.px(x, y);
        paintEllipse(planes, c.x, c.y, a / 2 * m.cx, b / 2 * m.cy, colour);
        return;
    }
    const double t = angleDeg * kPi / 180.0, ct = std::cos(t), st = std::sin(t);
    const double a = w / 2, b = h / 2;
    auto rho = [&](Vec2 p) {
        const double dx = p.x - x, dy = p.y - y;
        const double u = (dx * ct + dy * st) / a, v = (-dx * st + dy * ct) / b;
        return std::sqrt(u * u + v * v);
    };
    const double slack = kHalfDiag / std::min(m.cx, m.cy) / std::min(a, b);
    const Vec2 c = m.px(x, y);
    const double reachX = std::max(a, b) * m.cx, reachY = std::max(a, b) * m.cy;
    paint(planes, boxOf(c.x - reachX, c.y - reachY, c.x + reachX, c.y + reachY), colour, [&](int i, int j) {
        const double r = rho(m.mm(i, j));
        if (r - slack >= 1.0) return 0.0;
        if (r + slack <= 1.0) return 1.0;
        return sampledCoverage(m, i, j, [&](Vec2 p) { return rho(p) <= 1.0; });
    });
}

void paintHalfCircle(Planes& planes, const Mapper& m, const Feature& f, Radiance colour) {
    const Vec2 c = m.px(f.x, f.y);
    const double rx = f.d / 2 * m.cx, ry = f.d / 2 * m.cy;
    const double t = f.angle * kPi / 180.0;
    // Kept side: (p − c)·dir ≥ 0 in pixels, dir the angle's direction on screen (y down).
    Vec2 dir{std::cos(t) * m.cx, -std::sin(t) * m.cy};
    ConvexPolygon cut;
    cut.addHalfPlane({-dir.x, -dir.y}, -(dir.x * c.x + dir.y * c.y));
    const EllipseCoverage disc{c.x, c.y, rx, ry};
    const PolygonCoverage half{cut};
    paint(planes, boxOf(c.x - rx, c.y - ry, c.x + rx, c.y + ry), colour, [&](int i, int j) {
        const double d = disc(i, j);
        if (d <= 0.0) return 0.0;
        const double h = half(i, j);
        if (h <= 0.0) return 0.0;
        if (h >= 1.0) return d;
        if (d >= 1.0) return h;
        return sampledCoverage(m, i, j, [&](Vec2 p) {
            const double dx = p.x - f.x, dy = p.y - f.y;
            return dx * dx + dy * dy <= f.d * f.d / 4 && dx * std::cos(t) + dy * std::sin(t) >= 0.0;
        });
    });
}

// The board: the region left of every edge (seen from its first point to its second).
bool boardRegion(const Scene& scene, const Mapper& m, ConvexPolygon& board) {
    bool any = false;
    for (const auto& f : scene.features) {
        if (f.type != FeatureType::Edge) continue;
        any = true;
        const Vec2 a = m.px(f.x1, f.y1), b = m.px(f.x2, f.y2);
        // On screen (y down) "left in the scene" is the side of the normal (dy, −dx)·(−1).
        const double dx = b.x - a.x, dy = b.y - a.y;
        const Vec2 outward{-dy, dx};  // points to the right of the edge in the scene (outside the board)
        board.addHalfPlane(outward, outward.x * a.x + outward.y * a.y);
    }
    return any;
}

// out[x] += k·in[x] for x < n. Vectorised; on x86-64 also built for AVX2 and chosen at run time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default"), optimize("O3")))
#endif
void addScaled(float* __restrict out, const float* __restrict in, float k, int n) {
    for (int x = 0; x < n; ++x) out[x] += k * in[x];
}
static_assert(W % 4 == 0, "rows are processed four pixels at a time");

// Gaussian blur, separable, borders repeated.
void blurPlane(std::vector<float>& plane, std::vector<float>& tmp, std::vector<float>& row, const std::vector<float>& k) {
    const int r = static_cast<int>(k.size() / 2);
    tmp.resize(plane.size());
    // Vertical: each output row is a weighted sum of whole input rows.
    for (int y = 0; y < H; ++y) {
        float* out = tmp.data() + static_cast<std::size_t>(y) * W;
        std::fill(out, out + W, 0.0f);
        for (int t = -r; t <= r; ++t) {
            const int yy = std::clamp(y + t, 0, H - 1);
            const float kt = k[static_cast<std::size_t>(t + r)];
            addScaled(out, plane.data() + static_cast<std::size_t>(yy) * W, kt, W);
        }
    }
    // Horizontal on a padded copy of each row.
    row.resize(static_cast<std::size_t>(W + 2 * r));
    for (int y = 0; y < H; ++y) {
        const float* in = tmp.data() + static_cast<std::size_t>(y) * W;
        float* pad = row.data();
        for (int x = 0; x < r; ++x) {
            pad[x] = in[0];
            pad[W + r + x] = in[W - 1];
        }
        std::copy(in, in + W, pad + r);
        float* out = plane.data() + static_cast<std::size_t>(y) * W;
        std::fill(out, out + W, 0.0f);
        for (int t = 0; t <= 2 * r; ++t) {
            const float kt = k[static_cast<std::size_t>(t)];
            addScaled(out, pad + t, kt, W);
        }
    }
}

std::vector<float> gaussianKernel(double sigma) {
    const int r = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<float> k(static_cast<std::size_t>(2 * r + 1));
    double sum = 0;
    for (int t = -r; t <= r; ++t) {
        const double v = std::exp(-0.5 * t * t / (sigma * sigma));
        k[static_cast<std::size_t>(t + r)] = static_cast<float>(v);
        sum += v;
    }
    for (auto& v : k) v = static_cast<float>(v / sum);
    return k;
}

// Fast deterministic noise: xorshift64*, four bytes summed give a near-Gaussian value.
struct NoiseSource {
    std::uint64_t s;
    explicit NoiseSource(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (s == 0) s = 1;
    }
    std::uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
};

struct Workspace {
    Planes planes;
    std::vector<float> tmp, row;
};

}  // namespace

void effectiveCalibration(const Scene& scene, const StageView& view, double& calX, double& calY) {
    calX = view.calX > 0 ? view.calX : scene.camera.pxPerMm[0];
    calY = view.calY > 0 ? view.calY : scene.camera.pxPerMm[1];
}

Image24 renderFrame(const Scene& scene, const StageView& view, std::uint64_t seed, const RenderSettings& settings) {
    thread_local Workspace ws;
    Planes& planes = ws.planes;
    planes.reset();
    double calX = 0, calY = 0;
    effectiveCalibration(scene, view, calX, calY);
    const Mapper m{view.xMm, view.yMm, calX, calY};
    const LightLevels levels = levelsOf(view.lights, scene.camera.defaultLights);

    // Ground: the stage glass, the board on it.
    ConvexPolygon board;
    if (boardRegion(scene, m, board)) {
        planes.fill(colourOf(Material::Stage, levels));
        paint(planes, Box{0, 0, W - 1, H - 1}, colourOf(Material::Mask, levels), PolygonCoverage{board});
    } else {
        planes.fill(colourOf(Material::Mask, levels));
    }

    for (const auto& f : scene.features) {
        const Radiance colour = colourOf(f.material, levels);
        switch (f.type) {
        case FeatureType::Edge: break;
        case FeatureType::Hole:
        case FeatureType::Dot: {
            const Vec2 c = m.px(f.x, f.y);
            paintEllipse(planes, c.x, c.y, f.d / 2 * calX, f.d / 2 * calY, colour);
            break;
        }
        case FeatureType::Ring: {
            const Vec2 c = m.px(f.x, f.y);
            paintEllipse(planes, c.x, c.y, f.d / 2 * calX, f.d / 2 * calY, colour);
            paintEllipse(planes, c.x, c.y, f.dInner / 2 * calX, f.dInner / 2 * calY, colourOf(f.inner, levels));
            break;
        }
        case FeatureType::CrossCircle: {
            const Vec2 c = m.px(f.x, f.y);
            paintEllipse(planes, c.x, c.y, f.d / 2 * calX, f.d / 2 * calY, colour);
            const Radiance bars = colourOf(f.inner, levels);
            paintPolygon(planes, toPixels(m, rectCornersMm(f.x, f.y, f.barLength, f.barWidth, 0)), bars);
            paintPolygon(planes, toPixels(m, rectCornersMm(f.x, f.y, f.barWidth, f.barLength, 0)), bars);
            break;
        }
        case FeatureType::HalfCircle: paintHalfCircle(planes, m, f, colour); break;
        case FeatureType::Ellipse: paintTurnedEllipse(planes, m, f.x, f.y, f.w, f.h, f.angle, colour); break;
        case FeatureType::Pad:
        case FeatureType::Rect:
        case FeatureType::Glass:
        case FeatureType::Paste: paintPolygon(planes, toPixels(m, rectCornersMm(f.x, f.y, f.w, f.h, f.angle)), colour); break;
        case FeatureType::Trace: paintPolygon(planes, toPixels(m, stripeCornersMm(f.x1, f.y1, f.x2, f.y2, f.w)), colour); break;
        case FeatureType::Ruler: {
            const auto strip = toPixels(m, rulerStripMm(f));
            if (boxOfPoints(strip.data(), strip.size()).empty()) break;
            paintPolygon(planes, strip, colour);
            const Radiance marks = colourOf(Material::Chrome, levels);
            forEachRulerMark(f, [&](int, const std::array<Vec2, 4>& mm) {
                const auto px = toPixels(m, mm);
                if (!boxOfPoints(px.data(), px.size()).empty()) paintPolygon(planes, px, marks);
            });
            break;
        }
        }
    }

    // Optics: in-focus blur plus defocus away from the focus plane.
    const double blur = settings.blurPx >= 0 ? settings.blurPx : scene.camera.blurPx;
    const double defocus = scene.camera.defocusPxPerMm * std::abs(view.zMm - scene.camera.focusZmm);
    const double sigma = std::min(20.0, std::sqrt(blur * blur + defocus * defocus));
    if (sigma >= 0.05) {
        const auto k = gaussianKernel(sigma);
        blurPlane(planes.r, ws.tmp, ws.row, k);
        blurPlane(planes.g, ws.tmp, ws.row, k);
        blurPlane(planes.b, ws.tmp, ws.row, k);
    }

    // Sensor: noise and 8-bit quantisation.
    const double noise = settings.noise >= 0 ? settings.noise : scene.camera.noise;
    Image24 img(W, H);
    const std::size_t n = static_cast<std::size_t>(W) * H;
    std::uint8_t* out = img.bgr.data();
    // Round to the nearest level and clamp; for values below −0.5 the truncation gives 0 or less,
    // which the clamp makes 0 as a floor would (and it avoids a library call per sample).
    auto quant = [](float v) -> std::uint8_t {
        const float c = v < -1.0f ? -1.0f : (v > 256.0f ? 256.0f : v);
        const int q = static_cast<int>(c + 0.5f);
        return static_cast<std::uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
    };
    if (noise > 0) {
        NoiseSource rng(seed);
        // Sum of four uniform bytes: mean 510, standard deviation 147.8.
        const float scale = static_cast<float>(noise / 147.8020);
        auto sample = [&](std::uint64_t bits) {
            const int s = static_cast<int>(bits & 0xFF) + static_cast<int>((bits >> 8) & 0xFF) +
                          static_cast<int>((bits >> 16) & 0xFF) + static_cast<int>((bits >> 24) & 0xFF);
            return static_cast<float>(s - 510) * scale;
        };
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint64_t a = rng.next(), b = rng.next();
            out[3 * k + 0] = quant(planes.b[k] + sample(a));
            out[3 * k + 1] = quant(planes.g[k] + sample(a >> 32));
            out[3 * k + 2] = quant(planes.r[k] + sample(b));
        }
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            out[3 * k + 0] = quant(planes.b[k]);
            out[3 * k + 1] = quant(planes.g[k]);
            out[3 * k + 2] = quant(planes.r[k]);
        }
    }
    return img;
}

std::string TruthItem::line() const {
    std::string s = kind + " " + std::to_string(feature);
    if (copy != 0 || kind == "ruler_mark") s += "." + std::to_string(copy);
    char b[96];
    auto add = [&](double v) {
        const CNumbers cNumbers;
        std::snprintf(b, sizeof b, " %.4f", v);
        s += b;
    };
    if (round) {
        add(cx);
        add(cy);
        add(rx);
        if (std::abs(ry - rx) > 1e-9 || kind == "ellipse") add(ry);
        if (kind == "ellipse") add(angleDeg);
        if (innerRx > 0) {
            add(innerRx);
            if (std::abs(innerRy - innerRx) > 1e-9) add(innerRy);
        }
    } else {
        for (const auto& p : corners) {
            add(p.x);
            add(p.y);
        }
    }
    return s;
}

namespace {

// The part of the infinite line through a and b that lies in the frame, if any.
bool clipLineToFrame(Vec2 a, Vec2 b, Vec2& p, Vec2& q) {
    const double x0 = -0.5, y0 = -0.5, x1 = W - 0.5, y1 = H - 0.5;
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = -1e300, t1 = 1e300;
    auto clip = [&](double pdir, double qdist) {
        if (pdir == 0) return qdist >= 0;
        const double t = qdist / pdir;
        if (pdir < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return true;
    };
    if (!clip(-dx, a.x - x0) || !clip(dx, x1 - a.x) || !clip(-dy, a.y - y0) || !clip(dy, y1 - a.y)) return false;
    if (t0 > t1) return false;
    p = {a.x + t0 * dx, a.y + t0 * dy};
    q = {a.x + t1 * dx, a.y + t1 * dy};
    return true;
}

}  // namespace

std::vector<TruthItem> truthInView(const Scene& scene, const StageView& view) {
    double calX = 0, calY = 0;
    effectiveCalibration(scene, view, calX, calY);
    const Mapper m{view.xMm, view.yMm, calX, calY};
    std::vector<TruthItem> out;
    auto roundItem = [&](const Feature& f, double d) {
        TruthItem t;
        t.kind = featureTypeName(f.type);
        t.feature = f.index;
        t.copy = f.copy;
        t.round = true;
        const Vec2 c = m.px(f.x, f.y);
        t.cx = c.x;
        t.cy = c.y;
        t.rx = d / 2 * calX;
        t.ry = d / 2 * calY;
        return t;
    };
    auto roundVisible = [&](const TruthItem& t) { return !boxOf(t.cx - t.rx, t.cy - t.ry, t.cx + t.rx, t.cy + t.ry).empty(); };
    auto polyItem = [&](const std::string& kind, const Feature& f, int copy, const std::array<Vec2, 4>& px) {
        if (boxOfPoints(px.data(), px.size()).empty()) return;
        TruthItem t;
        t.kind = kind;
        t.feature = f.index;
        t.copy = copy;
        t.corners.assign(px.begin(), px.end());
        out.push_back(std::move(t));
    };
    for (const auto& f : scene.features) {
        switch (f.type) {
        case FeatureType::Hole:
        case FeatureType::Dot:
        case FeatureType::CrossCircle:
        case FeatureType::HalfCircle: {
            auto t = roundItem(f, f.d);
            if (f.type == FeatureType::HalfCircle) t.angleDeg = f.angle;
            if (roundVisible(t)) out.push_back(t);
            break;
        }
        case FeatureType::Ring: {
            auto t = roundItem(f, f.d);
            t.innerRx = f.dInner / 2 * calX;
            t.innerRy = f.dInner / 2 * calY;
            if (roundVisible(t)) out.push_back(t);
            break;
        }
        case FeatureType::Ellipse: {
            auto t = roundItem(f, f.w);
            // Half axes in pixels (exact for axis-parallel ellipses or equal calibrations).
            t.rx = f.w / 2 * calX;
            t.ry = f.h / 2 * calY;
            t.angleDeg = f.angle;
            const double reach = std::max(f.w, f.h) / 2 * std::max(calX, calY);
            if (!boxOf(t.cx - reach, t.cy - reach, t.cx + reach, t.cy + reach).empty()) out.push_back(t);
            break;
        }
        case FeatureType::Pad:
        case FeatureType::Rect:
        case FeatureType::Glass:
        case FeatureType::Paste:
            polyItem(featureTypeName(f.type), f, f.copy, toPixels(m, rectCornersMm(f.x, f.y, f.w, f.h, f.angle)));
            break;
        case FeatureType::Trace: polyItem("trace", f, 0, toPixels(m, stripeCornersMm(f.x1, f.y1, f.x2, f.y2, f.w))); break;
        case FeatureType::Edge: {
            Vec2 p, q;
            if (clipLineToFrame(m.px(f.x1, f.y1), m.px(f.x2, f.y2), p, q)) {
                TruthItem t;
                t.kind = "edge";
                t.feature = f.index;
                t.corners = {p, q};
                out.push_back(std::move(t));
            }
            break;
        }
        case FeatureType::Ruler: {
            polyItem("ruler", f, 0, toPixels(m, rulerStripMm(f)));
            forEachRulerMark(f, [&](int k, const std::array<Vec2, 4>& mm) { polyItem("ruler_mark", f, k, toPixels(m, mm)); });
            break;
        }
        }
    }
    return out;
}

}  // namespace z9::sim
