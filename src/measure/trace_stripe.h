#pragma once
// Stripe traces from a seed pixel: the line centre (two thresholds from the scan window), the
// single-threshold trace of the rectangle, and the glass-ruler mark centre that shares its steps.
// The trace follows the stripe step by step, taking the stripe's two edges at each column (row)
// with the threshold walks; that whole-pixel trace is the coarse stage. Each edge is then refined
// column by column (row by row) to the sub-pixel edge and fitted as one line robustly; the points
// A1 … B2 lie on those lines and widths are distances between them. Results are in frame pixels.
#include <string>
#include <vector>

#include "draw/image.h"
#include "draw/point.h"
#include "geometry/line_refine.h"
#include "measure/frame_window.h"
#include "measure/procedure_types.h"

namespace z9::measure {

enum class RayDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

struct StripeTrace {
    bool byColumns = true;  // true: one entry per column (the stripe runs along the rows)
    int start = 0, end = 0;  // traced range of columns (rows)
    std::vector<int> e1, e2;  // first and second edge per column (row) of the frame
    int polarity = 0;         // 1 bright seed, 0 dark seed
};

struct StripeEdges {
    PointF a1, a2, b1, b2;  // first edge near the start and the end, second edge likewise
    FittedLine first, second;  // the refined edge lines
    std::vector<PointF> firstPoints, secondPoints;  // the sub-pixel crossings they were fitted to
};

// Seed class from its 3 × 3 block: nb = pixels <= black, nw = pixels >= white; bright when nb < nw.
int seedClass(const GrayImage& g, int x, int y, int black, int white);
// The ray from the seed with the fewest pixels of the other class (beyond t: below t for a bright
// seed, above t for a dark seed); up and down over halfH pixels, left and right over halfW; the
// first wins on ties in the order up, down, left, right.
RayDirection stripeDirection(const GrayImage& g, int x, int y, int t, bool brightSeed, int halfW, int halfH);

struct TraceParams {
    int seedX = kScanCentreX, seedY = kScanCentreY;
    int t = 100, u = 100;   // own and opposite threshold
    int white = 100;        // GLWhite position (picks the kind of run the walks look for)
    bool brightSeed = false;
    bool byColumns = true;
    int forwardSteps = 1;   // columns (rows) traced from the seed forward, the seed included
    int backSteps = 0;      // columns (rows) traced backward from seed − 1
};
// The trace itself. False when the seed lies outside the frame (nothing traced).
bool traceStripe(const GrayImage& g, const TraceParams& p, StripeTrace& out, std::string* reason = nullptr);
// Straightens both edge tables (the coarse edges), refines both edges on the image and places A1,
// B1 and A2, B2 on the fitted lines at start + n ÷ 2 and end − n ÷ 2 (n = (end − start) ÷ 2, made
// even). A trace of a single column (row), or an edge whose plateaus are not found, is a failed
// detection. Without `straighten` the raw tables serve as the coarse edges (the robust fit sets
// their stray entries aside): the ruler mark's long traces skip the quadratic straightening.
bool stripeEdgePoints(const GrayImage& g, StripeTrace& trace, StripeEdges& out, std::string* reason = nullptr,
                      bool straighten = true);

struct LineCentreResult {
    StripeEdges edges;        // A1, A2, B1, B2 in frame pixels
    PointF m1, m2, c;       // midpoints of A1 B1 and A2 B2, the mean of the four points
    StripeTrace trace;
    GrayState levels;         // the window levels used, with the active threshold of the seed
    double width = 0.0;       // mean distance of B1 and B2 from the line A1 A2 (line width)
};
// Line centre: levels from the scan window alone, seed class, direction, trace, straighten, average.
bool lineCentre(const GrayImage& g, int seedX, int seedY, const ScanWindow& window, LineCentreResult& out,
                std::string* reason = nullptr);

// The single-threshold trace (the rectangle's detection): thresholds as given, the seed's own
// threshold t serving for the walks and the outside test; rowsMode: the stripe runs up and down
// and is traced row by row (left and right walks), else column by column. windowW, windowH: the
// rectangle aid's full size.
bool singleThresholdStripe(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels,
                           bool rowsMode, StripeEdges& out, StripeTrace* trace = nullptr, std::string* reason = nullptr);

// Glass-ruler mark: the single-threshold trace in the direction the seed's rays choose, both edges
// refined; the centre is the middle of the two edge lines on the seed's row (vertical mark) or
// column (horizontal mark).
struct MarkFound {
    PointF centre;          // frame pixels
    bool vertical = true;   // the mark runs up and down (traced row by row)
    double angle = 90.0;    // direction of the mark's centre line, degrees counter-clockwise as seen, [0, 180)
    StripeEdges edges;
};
bool findMark(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels, MarkFound& out,
              std::string* reason = nullptr);
// The frame column of the centre of a vertical mark or the row of a horizontal one. Fails when the
// trace covers one row only or the edges cannot be refined.
bool markCentre(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels, double& result,
                std::string* reason = nullptr);

struct RectangleResult {
    StripeEdges ab;           // A (left) and B (right) edges
    StripeEdges cd;           // C (top) and D (bottom) edges, stored as a1/a2 = C1/C2, b1/b2 = D1/D2
    PointF k1, k2, k3, k4;  // corners
    PointF centre;
    double length = 0.0, width = 0.0;  // pixels
    double angle = 0.0;       // direction K1 → K2 in degrees, counter-clockwise on screen, [0, 360)
};
// The rectangle in pixels: both single-threshold traces from the seed, L, W, corners, centre, angle.
// The four refined edges are fitted again without their crossings near the corners (where the blur
// of the side across bends the profiles) and given one common direction, so the sides are parallel
// and square and L and W are distances between parallel lines.
bool rectangleInFrame(const GrayImage& g, int seedX, int seedY, int windowW, int windowH, GrayState& levels,
                      RectangleResult& out, std::string* reason = nullptr);

}  // namespace z9::measure
