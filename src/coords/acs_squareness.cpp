/*
 * Checks the two diagonal records and turns them into the stage squareness angle in radians.
 */
#include "coords/acs_squareness.h"

#include <cmath>
#include <numbers>

namespace z9 {

std::optional<double> squarenessFromDiagonals(bool firstIsDistance, double d1, bool secondIsDistance, double d2,
                                              std::string* why) {
    auto refuse = [&](const char* w) -> std::optional<double> {
        if (why) *why = w;
        return std::nullopt;
    };
    if (!firstIsDistance || !secondIsDistance) return refuse("records 1 and 2 must be the two diagonals (distances)");
    // NaN fails the "> 0" tests and infinity fails the isfinite tests.
    if (!(d1 > 0) || !(d2 > 0) || !std::isfinite(d1) || !std::isfinite(d2))
        return refuse("both diagonals must be longer than 0");
    // Example: d1 = d2 gives atan(1) = π/4 and 0 rad; d2 = 1.001 × d1 gives about 0.001 rad. The
    // 0.005 limit thus allows d2 ÷ d1 of roughly 0.995 to 1.005.
    const double a = 2.0 * (std::atan(d2 / d1) - std::numbers::pi / 4.0);
    if (std::abs(a) > kMaxSquarenessResultRad) return refuse("the squareness exceeds 0.005 rad: these are not the diagonals of a square");
    return a;
}

}  // namespace z9
