/*
 * Scans one column or row of the gray image from a start for three consecutive pixels that pass
 * the walk rule, and returns the pixel beside that run. Starts and limits are clamped so that
 * every tested pixel lies inside the image. A column or row outside the image gives the not-found
 * value.
 */
#include "measure/threshold_walk.h"

namespace z9::measure {

int walkUp(const GrayImage& g, int x, int n, const WalkRule& rule) {
    if (x < 0 || x >= g.width) return 0;
    if (n >= g.height) n = g.height;  // rows tested stay inside the image
    for (int k = n; k >= 3; --k)
        if (rule.beyond(g.at(x, k - 1)) && rule.beyond(g.at(x, k - 2)) && rule.beyond(g.at(x, k - 3))) return k;
    return 0;
}

int walkDown(const GrayImage& g, int x, int n, int endRow, const WalkRule& rule) {
    if (x < 0 || x >= g.width) return 0;
    if (endRow > g.height) endRow = g.height;
    for (int k = n + 1; k >= 0 && k + 2 < endRow; ++k)
        if (rule.beyond(g.at(x, k)) && rule.beyond(g.at(x, k + 1)) && rule.beyond(g.at(x, k + 2))) return k - 1;
    return 0;
}

int walkLeft(const GrayImage& g, int y, int n, const WalkRule& rule) {
    if (y < 0 || y >= g.height) return 0;
    if (n >= g.width) n = g.width;
    for (int k = n; k >= 3; --k)
        if (rule.beyond(g.at(k - 1, y)) && rule.beyond(g.at(k - 2, y)) && rule.beyond(g.at(k - 3, y))) return k;
    return 0;
}

int walkRight(const GrayImage& g, int y, int n, const WalkRule& rule) {
    if (y < 0 || y >= g.height) return g.width;
    // Starting no lower than −1 lets a run at columns 0–2 return −1. A run at n + 1 … n + 3
    // returns n.
    for (int k = n < -1 ? -1 : n; k + 3 < g.width; ++k)
        if (rule.beyond(g.at(k + 1, y)) && rule.beyond(g.at(k + 2, y)) && rule.beyond(g.at(k + 3, y))) return k;
    return g.width;
}

}  // namespace z9::measure
