#pragma once
// The automatic circle finders in a gray frame: true circle (also used for the ellipse entry), half
// circle, ring and cross circle; the polarity of the seed; the remembered circle target and the
// automatic circle that starts from it. Results are in frame pixels (pixel (i, j)'s centre at
// (i, j)); the caller converts them (frame_convert.h) and draws them (geometry_drawing.h).
#include <string>
#include <vector>

#include "draw/image.h"
#include "geometry/circle_rl.h"
#include "geometry/scd_data.h"
#include "measure/procedure_types.h"

namespace z9::measure {

// The entries of `cbbCircleType`.
enum class CircleType { True = 0, Cross = 1, Ring = 2, Half = 3, Ellipse = 4 };

struct CircleSearch {
    int black = 100, white = 100;  // GLBlack, GLWhite
    double kx = 1.0, ky = 1.0;     // aspect pair of the camera
    double ratio = 1.0;            // CalX ÷ CalY
};

// The circle result of one search (reset before every search).
struct CircleFound {
    int col = 0, row = 0, radius = 0;   // rounded centre and radius
    int polarity = -1;                  // 0 dark seed, 1 bright seed
    double x = 0.0, y = 0.0, r = 0.0;   // centre and radius (px; radius true-scale with the aspect pair)
    long long sumX = 0, sumY = 0, area = 0;
    int ringValue = 0;
    int minCol = 0, maxCol = 0;
    int first = 0, last = 0;
    ScdPair scd;                  // traced region (region 0 of a cross circle), for DrawScanCircle
    bool drawFilled = false;      // true circle and ring: draw the circle; others: the traced edge
    std::vector<ScdPair> quarters;  // cross circle: the four regions
    std::vector<int> quarterRange;  // cross circle: first, last of each region
    RefinedCircle fit;            // details of the refined fit when one was made
    // What the target remembers, in pixels: radius, area, extent of the (first) region; of a ring
    // its hole, the region the target search looks for.
    int targetRadius = 0;
    long long targetArea = 0;
    int targetExtent = 0;
};

// Polarity of the seed: its 3 × 3 block (inside the frame) with more pixels >= white than <= black
// is bright (1), otherwise dark (0).
int circlePolarity(const GrayImage& gray, int x, int y, const CircleSearch& s);

// One finder from the seed. False with a reason: "Scan fail_OY." when the true-circle, ellipse or
// half-circle trace finds nothing; other texts for the ring and cross finders (which show nothing).
bool findCircle(const GrayImage& gray, CircleType type, int seedX, int seedY, const CircleSearch& s, CircleFound& out,
                std::string* reason = nullptr);

// The circle target of a found circle: radius mm = int radius ÷ M, area mm² = area ÷ M², extent
// mm = extent ÷ M, M = √(CalX·CalY).
CircleTarget targetFromFound(const CircleFound& f, CircleType type, int polarity, double M);
// Choosing an entry of cbbCircleType clears the target.
inline void clearTarget(CircleTarget& t) { t = CircleTarget{}; }

// The automatic circle of the frame: seed (352, 240), or the centre of a region like the remembered
// target (when its radius is not 0 and the search finds one); then the finder of `type`. On success
// the target is renewed.
bool automaticCircle(const GrayImage& gray, CircleType type, const CircleSearch& s, CircleTarget& target, int minScanR,
                     double M, CircleFound& out, std::string* reason = nullptr);

}  // namespace z9::measure
