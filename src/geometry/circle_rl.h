#pragma once
// Circle fits from a traced region (the SCD pair): extent, sums and a first fit; screening of the
// rows against it; the refined sub-pixel fit; four extreme points and the partial-circle fit.
// Pixel (i, j)'s centre is at (i, j); a region's outline runs half a pixel outside its end pixels.
#include <array>
#include <vector>

#include "geometry/circle_fit.h"
#include "geometry/scd_data.h"

namespace z9 {

// Extent, sums and first fit of the region in rows first..last: smallest and largest column, the
// integer centre (Σx ÷ area, Σy ÷ area) and radius (√(area ÷ π), rounded), the pixel sums and count,
// and the circle fitted to the region's outline (x, y, rr; consensus start and geometric fit, so
// a burr or a flat side does not pull it). An empty range gives zeros.
void CalCircleRLData(const ScdPair& scd, int first, int last, int& minCol, int& maxCol, int& cx, int& cy, int& r,
                     long long& sumX, long long& sumY, long long& area, double& x, double& y, double& rr);
// Sets aside the row ends that lie off the circle (cx, cy, r) by more than max(1.5, r × tolPermille
// ÷ 1000) pixels (row offsets from cy multiplied by ratio = CalX ÷ CalY).
void CheckCircleRLData(ScdPair& scd, int first, int last, int cx, int cy, int r, int tolPermille, double ratio);

// Details of a refined fit, for callers that want more than the numbers of the library calls.
struct RefinedCircle {
    Circle circle;        // centre in image pixels, radius in true-scale pixels
    int edgePoints = 0;   // sub-pixel edge points found
    int inliers = 0;      // of them kept by the fit
    double rms = 0.0;     // residual RMS of the kept points (px)
    double blur = 0.0;    // estimated blur width of the edge (px)
    bool subpixel = false;  // false: only the pixel outline was available
    int candidates = 0;     // profiles cast (sub-pixel) or outline points (pixel fit)
    // Share of the candidates that the fit kept: near 1 for a whole circle, lower for a partial one.
    double support() const { return candidates > 0 ? double(inliers) / candidates : 0.0; }
};
// The refined fit: consensus start on the outline (screened ends left out), sub-pixel edges along
// radial profiles in the traced image, geometric fit with rejection, correction of the curvature
// bias of a blurred edge. False when no trustworthy circle results.
// `start` (true-scale pixels), when its radius is above 0, replaces the consensus start.
bool refineCircleFromScd(const ScdPair& scd, int first, int last, double kx, double ky, RefinedCircle& out,
                         const Circle& start = Circle{});
// The same on outline points already collected (true-scale pixels), with the image and levels of the
// trace; `start` (true-scale) replaces the consensus start when its radius is above 0.
bool refineCircleFromOutline(const std::vector<PointF>& outline, const GrayImage* image, int black, int white, double kx,
                             double ky, const Circle& start, RefinedCircle& out);

// Refined fit: xr[0] centre x, xr[1] radius, y centre y (pixels).
bool CalRLDataGetCircleOK(const ScdPair& scd, int first, int last, std::array<double, 2>& xr, double& y, double kx, double ky);
// mode 1: the circle of a partial outline (a half circle's flat side is left out by the fit):
// xs[0] centre x, xs[1] radius, ys[0] centre y. mode 0: four extreme outline points: E0 and E1 the
// two points farthest apart (E0 the one further left, then higher), E2 the point farthest from the
// line E0E1, E3 the point farthest on the other side of it; (xs[i], ys[i]) = Ei.
bool CalRLDataGet4P(const ScdPair& scd, int first, int last, std::array<double, 4>& xs, std::array<double, 4>& ys, int mode,
                    double kx, double ky);

// Outline points of the region: the midpoints of the pixel cracks between region and outside
// (true-scale: x ÷ kx, y ÷ ky). With honourScreening the set-aside row ends are left out.
void scdOutline(const ScdPair& scd, int first, int last, std::vector<PointF>& out, bool honourScreening, double kx = 1.0,
                double ky = 1.0);

}  // namespace z9
