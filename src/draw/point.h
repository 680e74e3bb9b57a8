#pragma once
// The one 2-D point of the program: frame pixels, device units of a Canvas, or workpiece
// micrometres, as the user of the point says.

namespace z9 {

struct PointF {
    double x = 0.0, y = 0.0;
    bool operator==(const PointF&) const = default;
};

}  // namespace z9
