#pragma once
// Sub-pixel straight edges: the gray profile along each row (or column) that crosses the edge, the
// edge of each profile from the area between its two plateaus, and a robust orthogonal line fit
// over the profiles with outliers (burrs, dust, a nick) set aside. Pixel (i, j)'s centre is at (i, j).
//
// Area rule: with the plateaus A (low index side) and B (high index side) and the samples I_k over
// k = lo … hi, the edge lies at hi + ½ − Σ (I_k − A) ÷ (B − A). For a step blurred by any symmetric
// kernel and sampled at whole pixels this is exact whatever the sub-pixel phase, unlike a level
// crossing between two samples. The plateaus are means over the edge's profiles of their end
// samples, the farthest from the edge, so their noise does not enter every point; profiles whose
// ends stray from the median by more than the noise (near a corner, over dust) are left out.
#include <span>
#include <string>
#include <vector>

#include "draw/image.h"
#include "draw/point.h"

namespace z9 {

// Least gray step between the two plateaus of a refined edge.
inline constexpr double kMinEdgeContrast = 10.0;

// A straight line through p with unit direction d.
struct FittedLine {
    PointF p;
    PointF d{1.0, 0.0};
    int used = 0;      // points kept by the fit
    int total = 0;     // points offered
    double rms = 0.0;  // orthogonal residual of the kept points (px)
    // The point of the line at x (a line that is not vertical) or at y (not horizontal).
    PointF atX(double x) const { return {x, p.y + (x - p.x) * d.y / d.x}; }
    PointF atY(double y) const { return {p.x + (y - p.y) * d.x / d.y, y}; }
    // Signed distance of q from the line along the normal (−d.y, d.x).
    double offset(PointF q) const { return (q.y - p.y) * d.x - (q.x - p.x) * d.y; }
};

// Robust orthogonal fit: a Theil–Sen start, then total least squares over the points within three
// robust deviations (at least 0.1 px) of the line, three rounds. With guard > 0 the points within
// `guard` px along the line of a point set aside are set aside as well and the line fitted once
// more. kept, when given, flags the points the fit kept. False when fewer than 3 points or less
// than half of them remain.
bool fitLineRobust(std::span<const PointF> pts, FittedLine& out, double guard = 0.0, std::vector<char>* kept = nullptr);

// The profiles of one edge: profile i runs along X (a row) when alongX, at line lines[i], and its
// samples stay within [lo[i], hi[i]]; coarse[i] is the pixel-level crossing it starts from.
struct EdgeProfiles {
    bool alongX = true;
    std::vector<int> lines;
    std::vector<double> coarse;
    std::vector<int> lo, hi;
    void add(int line, double c, int from, int to) {
        lines.push_back(line);
        coarse.push_back(c);
        lo.push_back(from);
        hi.push_back(to);
    }
    std::size_t size() const { return lines.size(); }
};

struct RefinedEdge {
    FittedLine line;
    std::vector<PointF> points;  // the profiles' crossings
    double low = 0.0, high = 0.0;  // plateaus on the low and the high index side
    double blur = 0.0;             // width (sigma, px) of the blurred step along the profiles
};

// Refines one edge: crossings from the coarse positions, a fit, and a second round from the fitted
// line. Fails with a reason when the two plateaus are not found (contrast below minContrast), or
// too few profiles give a crossing.
bool refineEdge(const GrayImage& g, const EdgeProfiles& profiles, double minContrast, RefinedEdge& out,
                std::string* reason = nullptr);

}  // namespace z9
