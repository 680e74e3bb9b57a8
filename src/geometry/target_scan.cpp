/*
 * Finds, among seeds ordered from the image centre outward, the first region of the given class
 * whose measures match the remembered target, and traces it into the SCD pair. Each region is
 * flood-filled once through four-connected neighbours, and the shared seen map makes later seeds
 * inside an already filled region skip it. Only a region that passes every measure and the
 * GetCircleRLData trace gives the result.
 */
#include "geometry/target_scan.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/region_trace.h"

namespace z9 {

bool ScanEqualTargetMinR(const GrayImage& gray, int width, int height, ScdPair& scd, int polarity, int black, int white,
                         int radius, int tolPercent, int area, int extent, int /*type*/, double& cx, double& cy,
                         double& third, int minScanR) {
    // The outputs stay 0 on every false return.
    cx = cy = third = 0.0;
    if (gray.width != width || gray.height != height || width < 3 || height < 3 || height > kScdSize ||
        gray.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    if ((polarity != 0 && polarity != 1) || area <= 0 || radius <= 0) return false;
    const double tol = std::clamp(tolPercent, 1, 99) / 100.0;
    const int level = SplitLevel(black, white);
    auto in = [&](std::uint8_t g) { return polarity == 1 ? g >= level : g < level; };
    // Example: radius 20, tolPercent 10 and minScanR 25 give minR = min(25, 18) = 18.
    const double minR = std::min(double(minScanR), (1.0 - tol) * radius);
    // Seeds lie step pixels apart, starting half a step from the top-left corner; radius 20 gives
    // step 10 and seeds at 5, 15, 25 and so on.
    const int step = std::max(2, radius / 2);
    std::vector<std::pair<int, int>> seeds;
    for (int y = step / 2; y < height; y += step)
        for (int x = step / 2; x < width; x += step) seeds.push_back({x, y});
    const int mx = width / 2, my = height / 2;
    // stable_sort keeps the row order among seeds at equal distance, so ties go top row first,
    // then left first.
    std::stable_sort(seeds.begin(), seeds.end(), [&](auto a, auto b) {
        return (a.first - mx) * (a.first - mx) + (a.second - my) * (a.second - my) <
               (b.first - mx) * (b.first - mx) + (b.second - my) * (b.second - my);
    });
    std::vector<std::uint8_t> seen(gray.pixels.size(), 0);
    std::vector<int> stack;
    for (auto [sx, sy] : seeds) {
        const std::size_t s = static_cast<std::size_t>(sy) * width + sx;
        if (seen[s] || !in(gray.pixels[s])) continue;
        long long n = 0, sumX = 0, sumY = 0;
        int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
        bool border = false;
        seen[s] = 1;
        stack.assign(1, static_cast<int>(s));
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int px = p % width, py = p / width;
            ++n;
            sumX += px;
            sumY += py;
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
            if (px == 0 || py == 0 || px == width - 1 || py == height - 1) border = true;
            const int nb[4] = {px > 0 ? p - 1 : -1, px + 1 < width ? p + 1 : -1, py > 0 ? p - width : -1,
                               py + 1 < height ? p + width : -1};
            for (int q : nb)
                if (q >= 0 && !seen[static_cast<std::size_t>(q)] && in(gray.pixels[static_cast<std::size_t>(q)])) {
                    seen[static_cast<std::size_t>(q)] = 1;
                    stack.push_back(q);
                }
        }
        // A region touching the border is rejected but stays marked seen, so no later seed retries
        // it.
        if (border) continue;
        const double r = std::sqrt(double(n) / std::numbers::pi);
        // The extent counts pixel steps: a region 11 pixels across gives 10.
        const int ext = std::max(y1 - y0, x1 - x0);
        // With area 1257 and tol 0.1, pixel counts from 1131.3 to 1382.7 pass.
        if (std::fabs(double(n) - area) > tol * area) continue;
        if (extent > 0 && std::fabs(double(ext) - extent) > tol * extent) continue;
        if (r < minR) continue;
        int first = 0, last = 0, pol = polarity;
        // A copy of the polarity is handed on, so the caller's value cannot change; a failed trace
        // moves on to the next seed.
        if (!GetCircleRLData(gray, width, height, sx, sy, scd, first, last, black, white, pol, 1)) continue;
        // The centre is the flood fill's centroid, not one taken from the traced rows.
        cx = double(sumX) / double(n);
        cy = double(sumY) / double(n);
        third = r;
        return true;
    }
    return false;
}

}  // namespace z9
