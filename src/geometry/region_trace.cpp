/*
 * Finds the closed region of one gray class around a seed pixel in an 8-bit image. The class is
 * the side of the black/white midpoint that the seed falls on. GetCircleRLData traces the region
 * row by row into per-row left/right bounds of an ScdPair. GetHomoCircleData instead flood-fills
 * it into a mark image, adding the band of the opposite class around it when that band is closed.
 * PutRingDataToSCDRLData turns such a mark image into the same per-row bounds. Tracing and filling
 * both fail when the seed's region reaches the image border.
 */
#include "geometry/region_trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace z9 {
namespace {

struct ClassTest {
    int level;
    bool bright;
    // The bright class is g >= level and the dark class g < level, so the two tests split every
    // gray between them with no gap.
    bool operator()(std::uint8_t g) const { return bright ? g >= level : g < level; }
};

bool sizeOk(const GrayImage& gray, int width, int height) {
    // height <= kScdSize keeps every row index within the ScdPair's per-row arrays.
    return width > 2 && height > 2 && gray.width == width && gray.height == height && height <= kScdSize &&
           gray.pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Sixteen grays side by side: the runs of a large region are crossed sixteen pixels a step.
typedef std::uint8_t Gray16 __attribute__((vector_size(16)));
typedef std::int8_t Mask16 __attribute__((vector_size(16)));

// Whether all sixteen pixels from p on are of the class.
bool allIn(const std::uint8_t* p, const ClassTest& in) {
    Gray16 v;
    std::memcpy(&v, p, sizeof v);
    // The level is clamped only to fit a byte lane. Levels outside the byte range are decided
    // below without comparing.
    const Gray16 level = Gray16{} + static_cast<std::uint8_t>(std::clamp(in.level, 0, 255));
    Mask16 m;
    if (in.bright) m = in.level > 255 ? Mask16{} : static_cast<Mask16>(v >= level);
    else m = in.level > 255 ? Mask16{} - 1 : in.level <= 0 ? Mask16{} : static_cast<Mask16>(v < level);
    // Each true lane of the compare is all ones, so all sixteen lanes are in the class exactly
    // when both 64-bit halves are all ones.
    std::uint64_t half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] & half[1]) == ~std::uint64_t(0);
}

// Extends the run of class pixels through (x, y) to both sides.
void runAt(const GrayImage& g, const ClassTest& in, int x, int y, int& l, int& r) {
    const std::uint8_t* row = g.pixels.data() + static_cast<std::size_t>(y) * g.width;
    // Whole blocks of sixteen are tested first, then single pixels, and x itself is taken as in
    // the class. The block left of l is row[l - 16 … l - 1], so l >= 16 keeps it inside the row.
    l = x;
    while (l >= 16 && allIn(row + l - 16, in)) l -= 16;
    while (l > 0 && in(row[l - 1])) --l;
    // r + 16 < width keeps the block row[r + 1 … r + 16] inside the row.
    r = x;
    while (r + 16 < g.width && allIn(row + r + 1, in)) r += 16;
    while (r + 1 < g.width && in(row[r + 1])) ++r;
}

// The class pixel of row y nearest to `mid` inside [l, r]; -1 when none.
int startInSpan(const GrayImage& g, const ClassTest& in, int y, int l, int r, int mid) {
    const std::uint8_t* row = g.pixels.data() + static_cast<std::size_t>(y) * g.width;
    // The search steps outward from mid, left side first, so of two pixels at the same distance
    // the left one wins.
    for (int d = 0; mid - d >= l || mid + d <= r; ++d) {
        if (mid - d >= l && in(row[mid - d])) return mid - d;
        if (mid + d <= r && in(row[mid + d])) return mid + d;
    }
    return -1;
}

}  // namespace

// Rounded midpoint: black 40 and white 201 give 121.
int SplitLevel(int black, int white) { return (black + white + 1) / 2; }

int SeedPolarity(const GrayImage& gray, int x0, int y0, int black, int white) {
    int bright = 0, dark = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!gray.inside(x0 + dx, y0 + dy)) continue;
            const int g = gray.at(x0 + dx, y0 + dy);
            if (g >= white) ++bright;
            if (g <= black) ++dark;
        }
    // Grays strictly between black and white count for neither side. A tie, including no counts at
    // all, gives dark (0).
    return bright > dark ? 1 : 0;
}

bool GetCircleRLData(const GrayImage& gray, int width, int height, int x0, int y0, ScdPair& scd, int& first, int& last,
                     int black, int white, int& polarity, int mode) {
    first = last = 0;
    if (!sizeOk(gray, width, height) || !gray.inside(x0, y0)) return false;
    if (polarity != 0 && polarity != 1) polarity = SeedPolarity(gray, x0, y0, black, white);
    const ClassTest in{SplitLevel(black, white), polarity == 1};
    // The seed or the nearest class pixel of its block.
    int sx = -1, sy = -1, bestD = 99;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = x0 + dx, y = y0 + dy;
            // The nearest pixel is chosen by Manhattan distance. Strict < keeps the first one
            // found in row order on ties, and the seed itself wins whenever it is in the class.
            if (gray.inside(x, y) && in(gray.at(x, y)) && std::abs(dx) + std::abs(dy) < bestD) {
                bestD = std::abs(dx) + std::abs(dy);
                sx = x;
                sy = y;
            }
        }
    if (sx < 0) return false;
    scd.left.fill(0);
    scd.right.fill(-1);
    scd.clearScreening();
    int l = 0, r = 0;
    runAt(gray, in, sx, sy, l, r);
    // A run touching the left or right edge means the region is not closed.
    if (l == 0 || r == width - 1) return false;
    scd.left[sy] = l;
    scd.right[sy] = r;
    int lo = sy, hi = sy;
    for (int dir = -1; dir <= 1; dir += 2) {
        int pl = l, pr = r;
        for (int y = sy + dir;; y += dir) {
            if (y < 0 || y >= height) return false;
            // Each row follows only one run: the class pixel nearest the middle of the previous
            // row's run, within that run's span. Branches beside it are not followed.
            const int s = startInSpan(gray, in, y, pl, pr, (pl + pr) / 2);
            if (s < 0) break;
            int nl = 0, nr = 0;
            runAt(gray, in, s, y, nl, nr);
            // Reaching the top or bottom row also counts as open, so first and last are never 0 or
            // height - 1.
            if (nl == 0 || nr == width - 1 || y == 0 || y == height - 1) return false;
            scd.left[y] = nl;
            scd.right[y] = nr;
            if (dir < 0) lo = y;
            else hi = y;
            pl = nl;
            pr = nr;
        }
    }
    int minCol = width, maxCol = -1;
    for (int y = lo; y <= hi; ++y) {
        minCol = std::min(minCol, scd.left[y]);
        maxCol = std::max(maxCol, scd.right[y]);
    }
    // Mode 4 needs at least 3 rows and 3 columns; other modes need 2.
    const int minSize = mode == 4 ? 3 : 2;
    if (hi - lo + 1 < minSize || maxCol - minCol + 1 < minSize) return false;
    first = lo;
    last = hi;
    // scd keeps the address of gray, so the image must outlive any use of it through scd.
    scd.image = &gray;
    scd.black = black;
    scd.white = white;
    scd.polarity = polarity;
    return true;
}

namespace {

// 4-connected flood fill of the class pixels from (x, y) with `value`; false when it reaches the border.
bool flood(const GrayImage& g, const ClassTest& in, std::vector<std::uint8_t>& mark, int x, int y, std::uint8_t value) {
    const int w = g.width, h = g.height;
    bool border = false;
    std::vector<int> stack{y * w + x};
    // Pixels are marked when pushed, so each is pushed at most once, and a mark of any value
    // blocks the fill.
    mark[static_cast<std::size_t>(y * w + x)] = value;
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int px = p % w, py = p / w;
        // The fill runs to completion even after touching the border, so mark holds the whole
        // component either way.
        if (px == 0 || py == 0 || px == w - 1 || py == h - 1) border = true;
        const int nb[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& q : nb) {
            if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h) continue;
            const std::size_t i = static_cast<std::size_t>(q[1] * w + q[0]);
            if (mark[i] != 0 || !in(g.pixels[i])) continue;
            mark[i] = value;
            stack.push_back(static_cast<int>(i));
        }
    }
    return !border;
}

}  // namespace

bool GetHomoCircleData(const GrayImage& gray, int width, int height, int x0, int y0, std::vector<std::uint8_t>& mark,
                       int black, int white, int& polarity) {
    if (!sizeOk(gray, width, height) || !gray.inside(x0, y0)) return false;
    mark.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (polarity != 0 && polarity != 1) polarity = SeedPolarity(gray, x0, y0, black, white);
    const int level = SplitLevel(black, white);
    const ClassTest own{level, polarity == 1};
    const ClassTest other{level, polarity != 1};
    if (!own(gray.at(x0, y0))) return false;
    if (!flood(gray, own, mark, x0, y0, 1)) return false;
    // Walk right from the seed to the first pixel of the other class: the ring around the hole.
    int x = x0;
    while (x + 1 < width && mark[static_cast<std::size_t>(y0 * width + x + 1)] == 1) ++x;
    ++x;
    if (x >= width || !other(gray.at(x, y0))) return true;
    std::vector<std::uint8_t> ring(mark.size(), 0);
    // Fill the ring into a scratch copy: when it reaches the border it is the background, not a ring.
    for (std::size_t i = 0; i < mark.size(); ++i) ring[i] = mark[i] ? 1 : 0;
    // On an open band, mark keeps only the region, valued 1. On a closed band, it takes the copy
    // holding 1 for the region and 2 for the band.
    if (!flood(gray, other, ring, x, y0, 2)) return true;
    mark.swap(ring);
    return true;
}

bool PutRingDataToSCDRLData(std::span<const std::uint8_t> mark, int width, int height, ScdPair& scd, int& first, int& last,
                            int& ringValue) {
    first = last = 0;
    ringValue = 0;
    if (width <= 0 || height <= 0 || height > kScdSize ||
        mark.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    scd.left.fill(0);
    scd.right.fill(-1);
    scd.clearScreening();
    int lo = -1, hi = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = mark.data() + static_cast<std::size_t>(y) * width;
        int l = -1, r = -1;
        for (int x = 0; x < width; ++x)
            if (row[x]) {
                if (l < 0) l = x;
                r = x;
                // ringValue ends as the largest mark. For a mark from GetHomoCircleData that is 2
                // when it holds the closed band and 1 otherwise.
                ringValue = std::max<int>(ringValue, row[x]);
            }
        if (l < 0) continue;
        if (lo < 0) lo = y;
        hi = y;
        scd.left[y] = l;
        scd.right[y] = r;
    }
    // A single marked row is rejected, as well as no marked row.
    if (lo < 0 || hi - lo < 1) return false;
    // Rows without marks inside the range (should not happen for a connected ring) repeat their neighbour.
    for (int y = lo + 1; y <= hi; ++y)
        if (scd.right[y] < scd.left[y]) {
            scd.left[y] = scd.left[y - 1];
            scd.right[y] = scd.right[y - 1];
        }
    first = lo;
    last = hi;
    return true;
}

}  // namespace z9
