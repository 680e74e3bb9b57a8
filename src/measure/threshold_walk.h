#pragma once
// Threshold walks along one column or row of the gray image: from a start, look for three
// consecutive pixels beyond the opposite threshold u (a dark run, all <= u, when the seed's own
// threshold is the white one; otherwise a bright run, all >= u).
// All four walks return the last pixel before the run, the one next to it on the walk's side, so
// the two walks across a stripe measure both of its edges the same way: the stripe covers e1 … e2
// and its middle is (e1 + e2) / 2 whichever way it runs. (Down and left used to return the run's
// first pixel, up and right the pixel before it, which put every centre half a pixel off.)
#include "draw/image.h"

namespace z9::measure {

struct WalkRule {
    bool dark = false;  // look for a dark run (<= level) instead of a bright run (>= level)
    int level = 0;      // the opposite threshold u
    bool beyond(int g) const { return dark ? g <= level : g >= level; }
};
// The rule of a walk whose own threshold is t and opposite threshold u, with GLWhite at `white`.
inline WalkRule walkRule(int t, int u, int white) { return {t == white, u}; }

// Up column x from row n: tests rows n−1, n−2, n−3, then n−2 …; the row just below the run (the
// row k whose rows k−1 … k−3 form it); 0 when nothing is found.
int walkUp(const GrayImage& g, int x, int n, const WalkRule& rule);
// Down from row n: the row just above the run (n when the run starts at n + 1); 0 when nothing is
// found before endRow (exclusive, at most the image height).
int walkDown(const GrayImage& g, int x, int n, int endRow, const WalkRule& rule);
// Left along row y from column n: the column just right of the run (n when it starts at n − 1); 0
// when nothing is found.
int walkLeft(const GrayImage& g, int y, int n, const WalkRule& rule);
// Right from column n: the column just before the run; the row width when nothing is found.
int walkRight(const GrayImage& g, int y, int n, const WalkRule& rule);

}  // namespace z9::measure
