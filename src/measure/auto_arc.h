#pragma once
// The automatic arc: radial scan lines across the band of the arc aid, one edge per line at the
// strongest gray step, and a consensus fit of the circle through the edge points (frame pixels).
#include <string>
#include <vector>

#include "draw/image.h"
#include "draw/point.h"

namespace z9::measure {

struct ArcAid {
    int R = 150;      // arc radius (px)
    int w = 40;       // band width = scan length (px)
    int S = 236;      // half arc length: scan lines on each side of the middle one
    double rotationDeg = 0.0;  // EditRotation
    double kx = 1.0, ky = 1.0;  // aspect pair
};

struct ArcScan {
    int S = 0;                      // the half arc length used (cut to 351 when 2S > 702)
    PointF centre;                // arc centre C of the aid
    std::vector<PointF> starts;   // start point of every scan line, index 0 … 2S
    std::vector<PointF> edges;    // edge point of every scan line (the SCD pair's x and y)
};
// The scan lines of the aid and their edges. False ("Scan area is wrong.") when a start point
// lies outside the frame.
bool arcScan(const GrayImage& g, const ArcAid& aid, ArcScan& out, std::string* reason = nullptr);

struct ArcCircle {
    double cx = 0.0, cy = 0.0, r = 0.0;  // centre (px), radius (true-scale px)
    int support = 0;                     // supporters of the winning candidate (0: fallback mean)
    bool refined = false;                // sub-pixel refinement applied
    double consensusX = 0.0, consensusY = 0.0, consensusR = 0.0;  // the consensus result itself
};
// The consensus fit over N points (kx, ky: aspect pair). False when no circle can be made.
bool arcFit(const std::vector<PointF>& pts, double kx, double ky, ArcCircle& out);

// Sub-pixel refinement of the consensus circle: a fit with rejection on the scan edges, then
// radial gray profiles over the scanned part of the rim and a second fit. Keeps the consensus
// result when the refinement does not hold (too few edges or a jump of more than 3 px).
void refineArc(const GrayImage& g, const ArcAid& aid, const ArcScan& scan, ArcCircle& circle);
// Scan, consensus fit and refinement together.
bool automaticArc(const GrayImage& g, const ArcAid& aid, ArcScan& scan, ArcCircle& circle, std::string* reason = nullptr);

}  // namespace z9::measure
