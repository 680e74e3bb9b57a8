#pragma once
// The squareness of the stage from the two diagonals of a square reference (ButtonACSACal):
// 2 × (atan(d2 ÷ d1) − π ÷ 4), d1 the diagonal from the lower left corner, d2 the other.
#include <optional>
#include <string>

namespace z9 {

inline constexpr double kMaxSquarenessResultRad = 0.005;

// Refused (nullopt, `why` set) unless both records are distances above 0 and the result is within
// kMaxSquarenessResultRad.
std::optional<double> squarenessFromDiagonals(bool firstIsDistance, double d1, bool secondIsDistance, double d2,
                                              std::string* why = nullptr);

}  // namespace z9
