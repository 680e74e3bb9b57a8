#pragma once
// The machine model of the simulated machine: an XY stage with travel, speed and acceleration and
// its home at (0, 0, 0); linear scales with counts per µm, an optional scale-error curve per axis and
// a squareness error (so the compensation runs have something real to find); a Z axis; on machine
// type 7 the two zoom-lens motors (Z and C counts) instead, the Z motor being the machine's only Z
// (the Z move, the zoom-axes move, the position frame and the focus all use it); and the light
// levels the controllers were told.
//
// Thread-safe: the emulators change it from their threads, the simulated camera reads the TRUE
// stage position (not the scale reading) from its own thread. Motion is a function of time, so
// every reader sees where the stage is at the moment it asks.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace z9::sim {

// Scale error along one axis: reading − truth in µm at true positions in mm, linear between points
// and constant beyond the ends. Empty: a perfect scale.
struct ScaleErrorCurve {
    std::vector<std::pair<double, double>> points;  // (true position mm, error µm), ascending
    double errorUmAt(double mm) const;
};

// Everything the machine model needs; the scene file's "machine" block fills it (type, start_mm,
// um_per_count, travel_mm), the rest keeps its defaults unless a caller sets it.
struct MachineSetup {
    int type = 4;                                    // machine type 0–7
    std::array<double, 3> startMm{100.0, 80.0, 0.0};  // where the stage stands at power-on
    std::array<double, 3> umPerCount{1.0, 1.0, 1.0};  // scale resolution X, Y, Z
    std::array<double, 3> travelMm{600.0, 400.0, 100.0};
    std::array<double, 3> homeMm{0.0, 0.0, 0.0};      // where homing drives the stage
    double speedMmS = 60.0;     // XY top speed
    double accelMmS2 = 400.0;   // XY acceleration
    double zSpeedMmS = 10.0;
    double zAccelMmS2 = 100.0;
    ScaleErrorCurve errorX, errorY;  // scale errors (reading − truth)
    double squarenessRad = 0.0;      // X scale reads x − sin(e)·y: the stage's Y axis leans by e
    // Zoom-lens motors (type 7): counts and speed. The Z motor's count zoomZStart stands for the
    // height startMm[2]; one count is umPerCount[2].
    std::int32_t zoomZStart = 0;
    std::int32_t zoomCStart = 0;
    double zoomCountsPerS = 4000.0;
    // Controller behaviour.
    int reportIntervalMs = 100;  // "R"/"Y" progress reports while moving
    int baud = 9600;             // used when the line's own speed cannot be read
};

// Everything a reader may want at one instant.
struct MachineSnapshot {
    std::array<double, 3> trueMm{};  // true stage position X, Y, Z
    std::int32_t zoomZ = 0, zoomC = 0;
    int topLight = 0, innerLight = 0, sections = 0, bottomLight = 0;
    bool bottomSwitchedOn = false;   // switch-only bottom light ("L"/"N")
    bool moving = false;
};

class MachineModel {
public:
    using Clock = std::chrono::steady_clock;
    explicit MachineModel(MachineSetup setup);

    const MachineSetup& setup() const { return setup_; }

    // True stage position in mm (X, Y, Z) now.
    std::array<double, 3> truePositionMm() const;
    MachineSnapshot snapshot() const;
    // Scale counts X, Y, Z, C now (C: the zoom lens motor on type 7; Z on type 7: the focus motor).
    std::array<std::int32_t, 4> counts() const;

    // Relative XY move by scale counts; the stage stops at the end of its travel.
    void moveXYCounts(double dX, double dY);
    // Relative Z move by counts; on type 7 the zoom unit's Z motor (whole counts).
    void moveZCounts(double dZ);
    // Relative zoom-motor move (type 7): focus (Z) and lens (C) counts.
    void moveZoomCounts(std::int32_t dZ, std::int32_t dC);
    // All axes to the home position and the zoom motors to 0.
    void home();
    // Stops every axis where it is.
    void stop();
    // True while any axis moves.
    bool moving() const;
    // Time when the current motion ends (now when idle).
    Clock::time_point motionEnd() const;
    // Puts the stage somewhere at once (tests).
    void teleportMm(double x, double y, double z);

    void setTopLight(int outer, int inner);
    void setSections(int mask);
    void setBottomLight(int level);
    void setBottomSwitch(bool on);

private:
    struct Axis {
        double from = 0.0, to = 0.0;  // position units of the axis
        Clock::time_point start{};
        double accelTime = 0.0, cruiseTime = 0.0, total = 0.0;  // seconds
        double vmax = 0.0, accel = 0.0;
        double at(Clock::time_point t) const;
        void plan(double fromPos, double toPos, double speed, double acceleration, Clock::time_point t0);
        bool movingAt(Clock::time_point t) const;
        Clock::time_point end() const;
    };
    double readingUm(int axis, const std::array<double, 3>& mm) const;
    double trueFromReadingMm(int axis, double readingUm, double otherMm) const;
    std::array<double, 3> positionLocked(Clock::time_point t) const;

    MachineSetup setup_;
    mutable std::mutex mutex_;
    std::array<Axis, 3> axes_;  // X, Y, Z in mm
    Axis zoomZ_, zoomC_;        // counts
    int top_ = 0, inner_ = 0, sections_ = 0, bottom_ = 0;
    bool bottomOn_ = false;
};

}  // namespace z9::sim
