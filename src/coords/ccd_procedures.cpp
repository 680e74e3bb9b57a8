/*
 * Finds the pixels-per-millimetre calibration in three ways. AutoCalibration::run drives the rig
 * and the mark detector alone. A coarse phase estimates micrometres per pixel in s_ from small
 * known steps. A fine phase then moves the mark near the four frame edges and divides pixel spans
 * by read-back stage spans. Every failure goes through fail, which records the step name in
 * result_. ScaleCalibration advances one operator press at a time through left, right, top and
 * bottom.
 */
#include "coords/ccd_procedures.h"

#include <cmath>

namespace z9 {

namespace {

// The crosshair pixel and the scan centre of the frame.
constexpr double kCrossX = 351.0, kCrossY = 239.0;
constexpr int kScanX = 352, kScanY = 240;
constexpr double kFrameWidth = 704.0, kFrameHeight = 480.0;

}  // namespace

// ---------------------------------------------------------------- fully automatic

bool AutoCalibration::fail(const char* step) {
    result_.ok = false;
    result_.failedStep = step;
    return false;
}

// The mark is counted before the search, so result_.marks includes failed searches. A radius
// outside the limits or a non-finite centre counts as not found.
bool AutoCalibration::measure(int x, int y, const char* step, MarkFound& out) {
    if (rig_.stopped()) return fail(step);
    ++result_.marks;
    const auto m = detector_.findMark(x, y);
    if (!m) return fail(step);
    if (!(m->r >= kMinMarkRadiusPx && m->r <= kMaxMarkRadiusPx) || !std::isfinite(m->cx) || !std::isfinite(m->cy))
        return fail(step);
    out = *m;
    return true;
}

bool AutoCalibration::move(double dx, double dy, const char* step) {
    // A move sized from an estimate never leaves the frame it was estimated in.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > kFrameWidth * s_ || std::fabs(dy) > kFrameHeight * s_)
        return fail(step);
    // A zero move is neither counted nor sent to the rig.
    if (dx == 0.0 && dy == 0.0) return true;
    ++result_.moves;
    if (!rig_.moveBy(dx, dy)) return fail(step);
    return true;
}

bool AutoCalibration::expectNear(const MarkFound& m, double x, double y, const char* step) {
    // The mark must lie within half its radius of the predicted point.
    if (std::hypot(m.cx - x, m.cy - y) > m.r / 2.0) return fail(step);
    return true;
}

AutoCalibrationResult AutoCalibration::run() {
    result_ = AutoCalibrationResult{};
    auto validEstimate = [](double s) { return std::isfinite(s) && s >= kMinUmPerPixel && s <= kMaxUmPerPixel; };
    // The first move (100 µm) is sized before any estimate exists: it is allowed by a frame of the
    // largest estimate.
    s_ = kMaxUmPerPixel;
    double step = 100.0, R = 0.0;
    MarkFound m;
    bool measured = false;
    // f runs 0.1, 0.4, 0.7, 1.0; the 1e-9 lets the last value through despite rounding. Once an
    // estimate exists, a step under 100 is only regrown with the next f. Example: with R 40 px and
    // s 2, the step is 16 after f 0.1, then 64, then 112, and the f 1.0 pass measures with 112.
    for (double f = 0.1; f <= 1.0 + 1e-9; f += 0.3) {
        if (step < 100.0 && measured) {
            step = R * s_ * f * 2.0;
            continue;
        }
        // Later passes start centred, so stepping back half a step puts the mark step/2/s pixels
        // right of the crosshair, which expectNear checks.
        if (f > 0.1 && !move(-step / 2.0, 0.0, "coarse step back")) return result_;
        if (!measure(kScanX, kScanY, "coarse first mark", m)) return result_;
        if (measured && !expectNear(m, kCrossX + step / 2.0 / s_, kCrossY, "coarse first mark")) return result_;
        const double cx1 = m.cx, cy1 = m.cy;
        if (!move(step, 0.0, "coarse step")) return result_;
        rig_.settle(settleMs_);
        // The second mark is traced from where it must be now: before any estimate the step is half
        // the radius of a 0.4 mm dot, so the first centre still lies inside it; after one, the
        // centre moved by step ÷ s.
        const double seedX = measured ? cx1 - step / s_ : cx1;
        if (!measure(static_cast<int>(std::lround(seedX)), static_cast<int>(std::lround(cy1)), "coarse second mark", m))
            return result_;
        // Equal centres would divide by zero below.
        if (m.cx == cx1) {
            fail("coarse estimate");
            return result_;
        }
        // A positive move shifts the mark toward smaller x, so a usable estimate is positive.
        // Example: a step of 100 and a 50 px shift give s = 2.
        const double s = step / (cx1 - m.cx);
        if (!validEstimate(s)) {
            fail("coarse estimate");
            return result_;
        }
        s_ = s;
        R = m.r;
        measured = true;
        // Re-centres the mark so the next pass starts from the crosshair.
        if (!move((m.cx - kCrossX) * s_, (kCrossY - m.cy) * s_, "centring")) return result_;
        step = R * s_ * f * 2.0;
    }

    // Fine phase: the mark near the left and right, then the top and bottom of the frame.
    const int wholeR = static_cast<int>(std::lround(R));
    // With b = 230 − R, the mark at 240 ± b keeps its edge 10 pixels inside the 480-pixel height;
    // R 40 gives b 190. c is that offset scaled by s_.
    const int b = 230 - wholeR;
    if (b <= 0) {
        fail("fine phase: the mark is too large");
        return result_;
    }
    const double c = b * s_;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, unused = 0;
    if (!move(c, 0.0, "fine left")) return result_;
    rig_.settle(settleMs_);
    if (!measure(kScanX - b, kScanY, "fine left", m) || !expectNear(m, kCrossX - b, kCrossY, "fine left")) return result_;
    const double cx1 = m.cx;
    if (!rig_.readPosition(x1, unused)) return fail("fine left"), result_;
    if (!move(-2.0 * c, 0.0, "fine right")) return result_;
    rig_.settle(settleMs_);
    if (!measure(kScanX + b, kScanY, "fine right", m) || !expectNear(m, kCrossX + b, kCrossY, "fine right")) return result_;
    const double cx2 = m.cx;
    if (!rig_.readPosition(x2, unused)) return fail("fine right"), result_;
    if (x1 == x2) return fail("fine X: the stage did not move"), result_;
    // Read-back positions are used rather than the commanded c, so an error in s_ moves the mark
    // but not the result. Example: 380 pixels over 380 position units give 1000.
    result_.calX = std::fabs(cx1 - cx2) / std::fabs(x1 - x2) * 1000.0;

    // The six fine moves sum to zero on each axis, so the stage ends where the coarse phase left
    // it.
    if (!move(c, -c, "fine top")) return result_;
    rig_.settle(settleMs_);
    if (!measure(kScanX, kScanY - b, "fine top", m) || !expectNear(m, kCrossX, kCrossY - b, "fine top")) return result_;
    const double cy1 = m.cy;
    if (!rig_.readPosition(unused, y1)) return fail("fine top"), result_;
    if (!move(0.0, 2.0 * c, "fine bottom")) return result_;
    rig_.settle(settleMs_);
    if (!measure(kScanX, kScanY + b, "fine bottom", m) || !expectNear(m, kCrossX, kCrossY + b, "fine bottom"))
        return result_;
    const double cy2 = m.cy;
    if (!rig_.readPosition(unused, y2)) return fail("fine bottom"), result_;
    if (y1 == y2) return fail("fine Y: the stage did not move"), result_;
    result_.calY = std::fabs(cy1 - cy2) / std::fabs(y1 - y2) * 1000.0;
    if (!move(0.0, -c, "back to the centre")) return result_;
    result_.ok = true;
    return result_;
}

// ---------------------------------------------------------------- optical scale

std::optional<std::pair<int, int>> ScaleCalibration::guide() const {
    switch (step_) {
    // Left and right guides lie 504 pixels apart, and top and bottom 400: the spans assumed when
    // there is no detector.
    case Step::Left: return std::pair{100, 240};
    case Step::Right: return std::pair{604, 240};
    case Step::Top: return std::pair{352, 40};
    case Step::Bottom: return std::pair{352, 440};
    case Step::Done: break;
    }
    return std::nullopt;
}

bool ScaleCalibration::press(std::string* failedStep) {
    // Indexed by step_, so the names must follow the order of Step's first four values.
    static const char* const kNames[] = {"left line", "right line", "top line", "bottom line"};
    if (step_ == Step::Done) return false;
    const char* name = kNames[static_cast<int>(step_)];
    auto failed = [&]() {
        if (failedStep) *failedStep = name;
        return false;
    };
    MarkFound m;
    // Without a detector, m stays default and only the stage position is used.
    if (detector_) {
        const auto g = *guide();
        const auto found = detector_->findMark(g.first, g.second);
        if (!found || !(found->r >= kMinMarkRadiusPx && found->r <= kMaxMarkRadiusPx)) return failed();
        m = *found;
    }
    double x = 0, y = 0;
    if (!rig_.readPosition(x, y)) return failed();
    switch (step_) {
    case Step::Left:
        x1_ = x;
        p1_ = m;
        rig_.settle(settleMs_);
        step_ = Step::Right;
        return true;
    // A failed press leaves step_ unchanged, so the same line can be pressed again.
    case Step::Right: {
        if (x == x1_) return failed();  // no displacement: the value stays unknown
        x2_ = x;
        readY_ = y;
        const double span = detector_ ? std::fabs(m.cx - p1_.cx) : 504.0;
        // Example: 504 pixels over a stage span of 504 give 1000.
        const double cal = span / std::fabs(x2_ - x1_) * 1000.0;
        if (!(cal > 0.0) || !std::isfinite(cal)) return failed();
        calX_ = cal;
        // Moves the right mark onto crosshair column 351, keeping the Y read at this press.
        if (detector_ && !rig_.moveTo((m.cx - 351.0) * 1000.0 / cal + x2_, readY_)) return failed();
        step_ = Step::Top;
        return true;
    }
    case Step::Top:
        y1_ = y;
        readX_ = x;
        p3_ = m;
        rig_.settle(settleMs_);
        step_ = Step::Bottom;
        return true;
    case Step::Bottom: {
        if (y == y1_) return failed();
        y2_ = y;
        const double span = detector_ ? std::fabs(m.cy - p3_.cy) : 400.0;
        const double cal = span / std::fabs(y2_ - y1_) * 1000.0;
        if (!(cal > 0.0) || !std::isfinite(cal)) return failed();
        calY_ = cal;
        // Moves the bottom mark onto crosshair row 239, keeping the X read at the top press.
        if (detector_ && !rig_.moveTo(readX_, y2_ - (m.cy - 239.0) * 1000.0 / cal)) return failed();
        step_ = Step::Done;
        return true;
    }
    case Step::Done: break;
    }
    return false;
}

// ---------------------------------------------------------------- ruler and lens value

std::optional<double> rulerCalibration(double p1, double p2, double distanceMm, std::string* why) {
    if (!std::isfinite(distanceMm) || !(distanceMm > 0.0)) {
        if (why) *why = "The distance between the marks must be greater than 0 mm.";
        return std::nullopt;
    }
    const double span = std::fabs(p2 - p1);
    if (!std::isfinite(span) || span < kRulerMinPixels) {
        if (why) *why = "The two marks must lie at least 10 pixels apart.";
        return std::nullopt;
    }
    return span / distanceMm;
}

std::optional<double> lensDisplayFactor(double magnification, double lensValue) {
    // The negated comparison also rejects a NaN magnification.
    if (!std::isfinite(lensValue) || !(lensValue > 0.0) || !(magnification > 0.0)) return std::nullopt;
    return magnification / lensValue;
}

}  // namespace z9
