#pragma once
// The procedures that measure the camera magnification. They run the stage and the camera through
// two small interfaces, so that the window, the command line and the tests drive the same steps:
// CalibrationRig moves and reads the stage and waits, MarkDetector finds the calibration mark in a
// fresh frame. Nothing here changes the calibration: a procedure ends with the values it measured,
// and the caller stores them through the calibration's one setter after calibrationProblem().
//
//   AutoCalibration run(rig, detector);
//   const AutoCalibrationResult r = run.run();      // r.ok, r.calX, r.calY or r.failedStep
#include <optional>
#include <string>

namespace z9 {

// A calibration mark found in a frame: real-valued centre and radius in frame pixels, and the
// radius as a whole number of pixels.
struct MarkFound {
    double cx = 0.0, cy = 0.0, r = 0.0;
    int wholeR = 0;
};

class MarkDetector {
public:
    virtual ~MarkDetector() = default;
    // Grabs a frame and finds the mark whose region holds pixel (x, y); nullopt when none is there.
    virtual std::optional<MarkFound> findMark(int x, int y) = 0;
};

class CalibrationRig {
public:
    virtual ~CalibrationRig() = default;
    // Relative stage move in µm (MoveByScale); false when the move was refused or failed.
    virtual bool moveBy(double dx, double dy) = 0;
    // Move to a workpiece position in µm (MoveToXY).
    virtual bool moveTo(double x, double y) = 0;
    // A fresh position read: the workpiece position in µm; false when the read failed.
    virtual bool readPosition(double& x, double& y) = 0;
    // The procedures' extra waits (200 ms and 100 ms in the original flow).
    virtual void settle(int ms) = 0;
    // True when the program is ending: a running procedure stops.
    virtual bool stopped() const { return false; }
};

// Limits of the estimates a move is sized from.
inline constexpr double kMinUmPerPixel = 0.05;
inline constexpr double kMaxUmPerPixel = 1000.0;
inline constexpr double kMinMarkRadiusPx = 8.0;
inline constexpr double kMaxMarkRadiusPx = 200.0;

struct AutoCalibrationResult {
    bool ok = false;
    double calX = 0.0, calY = 0.0;  // px/mm
    std::string failedStep;         // which step failed, for "Fail: <step>"
    int marks = 0;                  // mark measurements made
    int moves = 0;                  // moves sent
};

// The fully automatic calibration on a round mark brought roughly under the crosshair: a coarse
// phase that estimates the µm per pixel from the mark's shift and centres it, then a fine phase that
// shifts the mark near each frame side and divides the pixel distance by the stage distance.
// Every move is sized from an estimate; an estimate outside the limits above, a move larger than
// a frame, a mark found more than half its radius from where it should be, or equal stage readings
// fail the run before anything is sent.
class AutoCalibration {
public:
    AutoCalibration(CalibrationRig& rig, MarkDetector& detector, int settleMs = 200)
        : rig_(rig), detector_(detector), settleMs_(settleMs) {}
    AutoCalibrationResult run();

private:
    bool measure(int x, int y, const char* step, MarkFound& out);
    bool move(double dx, double dy, const char* step);
    bool fail(const char* step);
    bool expectNear(const MarkFound& m, double x, double y, const char* step);

    CalibrationRig& rig_;
    MarkDetector& detector_;
    int settleMs_;
    AutoCalibrationResult result_;
    double s_ = 0.0;  // estimate, µm per pixel
};

// The optical-scale calibration, manual (the operator lines the feature up with the screen guides)
// or automatic (a round mark's centre is found at each guide): four presses, left, right, top,
// bottom. CalX is known after the second, CalY after the fourth.
class ScaleCalibration {
public:
    enum class Step { Left, Right, Top, Bottom, Done };

    // `detector` null: manual.
    ScaleCalibration(CalibrationRig& rig, MarkDetector* detector, int settleMs = 100)
        : rig_(rig), detector_(detector), settleMs_(settleMs) {}

    Step step() const { return step_; }
    // The frame pixel where the current step expects the feature: (100, 240), (604, 240), (352, 40),
    // (352, 440); nothing after the last step.
    std::optional<std::pair<int, int>> guide() const;
    // Performs the current step; false with the reason in `failedStep` when it failed (the step
    // stays, nothing measured so far is lost).
    bool press(std::string* failedStep = nullptr);
    std::optional<double> calX() const { return calX_; }
    std::optional<double> calY() const { return calY_; }

private:
    CalibrationRig& rig_;
    MarkDetector* detector_;
    int settleMs_;
    Step step_ = Step::Left;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0, readX_ = 0, readY_ = 0;
    MarkFound p1_, p3_;
    std::optional<double> calX_, calY_;
};

// The ruler on the still picture: |p2 − p1| ÷ L; refused (nullopt, `why`) for a distance that is
// not above 0 or not finite, or marks closer than 10 picture pixels.
std::optional<double> rulerCalibration(double p1, double p2, double distanceMm, std::string* why = nullptr);
inline constexpr double kRulerMinPixels = 10.0;

// The lens display factor M ÷ v for the value v the lens shows; nullopt when v is not above 0 and
// finite.
std::optional<double> lensDisplayFactor(double magnification, double lensValue);

}  // namespace z9
