#pragma once
// Sub-pixel edge location along radial profiles of a gray image. Pixel (i, j)'s centre is at (i, j);
// the gray between centres is interpolated bilinearly. The edge of a profile is where its gray
// crosses the middle between the two local plateau levels (the blurred step's half-way point), so
// neither the global threshold nor the contrast biases it.
#include <vector>

#include "draw/image.h"
#include "geometry/circle_fit.h"

namespace z9 {

// Bilinear gray at (x, y); the caller keeps (x, y) inside [0, w-1] x [0, h-1].
double sampleBilinear(const GrayImage& g, double x, double y);

struct EdgeSample {
    PointF p;
    double contrast = 0.0;  // outer plateau - inner plateau (signed)
    double sigma = 0.0;     // blur width of the step estimated from its steepest slope (px)
};

// Casts `count` profiles at even angles through the circle guess, each from r - halfLen to
// r + halfLen, and returns one edge point per profile whose step is at least minContrast gray
// levels and whose crossing lies within maxShift of the guess. Profiles leaving the image or
// reaching the centre are skipped. Aspect: the guess is a circle in true-scale pixels
// (x / kx, y / ky); profiles run in image pixels along the scaled directions.
// angleFrom and angleSpan (radians, true-scale directions, Y downward) limit the profiles to an arc.
void radialEdges(const GrayImage& g, const Circle& guess, int count, double halfLen, double minContrast, double maxShift,
                 std::vector<EdgeSample>& out, double kx = 1.0, double ky = 1.0, double angleFrom = 0.0,
                 double angleSpan = 6.283185307179586);

}  // namespace z9
