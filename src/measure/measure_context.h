#pragma once
// What a measuring procedure needs from the rest of the program, as small interfaces: the machine
// and window state (positions, lights, aid, camera, moves, redraw), the automatic detections, and
// the measurement list. The main window binds them to the real link, video, vision and data
// objects; tests fake them.
#include "data/record.h"
#include "measure/procedure_types.h"
#include "shell/ccd_calibration.h"
#include "shell/operator_host.h"
#include "shell/units.h"
#include "video/aid_settings.h"

namespace z9::measure {

class MeasureContext {
public:
    virtual ~MeasureContext() = default;

    virtual OperatorHost& host() = 0;
    virtual const DisplayState& display() const = 0;
    // True while the video tab ("CCD 影像") is the active page.
    virtual bool videoTabActive() const = 0;
    // Machine type of the configuration (0–7).
    virtual int machineType() const = 0;

    // The current workpiece position X, Y, Z (kept current by the position timer).
    virtual WorkPoint currentPosition() = 0;
    // The current scale position X, Y, Z (before compensation, origin and rotation).
    virtual WorkPoint currentScalePosition() = 0;
    virtual LightLevels currentLights() const = 0;

    virtual AidSettings aid() const = 0;
    virtual void setAid(const AidSettings& aid) = 0;
    virtual CcdCalibration camera() const = 0;
    virtual GrayState gray() const = 0;

    // Moves; the result is the move result of the controller protocol (0 refused … 4 done).
    virtual int moveToXY(double x, double y) = 0;
    virtual int moveToZ(double z) = 0;
    // Redraws the live picture with its overlay.
    virtual void refreshView() = 0;
};

// The automatic detections on a freshly grabbed frame. Every operation reads the position just
// before its grab, converts its pixels into workpiece micrometres with it, draws its feedback and
// fills `out`; false when nothing was found (the block is then left empty).
class AutoDetector {
public:
    virtual ~AutoDetector() = default;

    virtual void grabFrame() = 0;
    // Automatic circle from the image centre (or the remembered target): x, y = centre, value = D.
    // Also sets the aid to a circle of the found radius and remembers the target.
    virtual bool autoCircle(AutoResult& out) = 0;
    // One straight-edge point in the rectangle window: x, y.
    virtual bool edgePoint(AutoResult& out) = 0;
    // Straight edge in the rectangle window: e1, e2 and x, y = their midpoint; moves there if asked.
    virtual bool linePoint(AutoResult& out, bool move) = 0;
    // As linePoint, but the result also holds mid = midpoint of e1, e2.
    virtual bool lineEdge(AutoResult& out, bool move) = 0;
    // Stripe traced from the seed pixel: a1, a2, b1, b2, m1, m2, c; x, y = a1.
    virtual bool lineCentre(AutoResult& out, int seedX, int seedY, bool move, bool draw) = 0;
    // Both stripe traces of the rectangle: a1, a2, b1, b2 (left/right edges), c1, c2, d1, d2
    // (top/bottom edges); x, y = a1.
    virtual bool rectangle(AutoResult& out) = 0;
    // Arc through the arc aid: x, y = centre, value = radius (µm), grabPosition = X0, Y0, Z0.
    // Also sets the aid circle radius.
    virtual bool autoArc(AutoResult& out) = 0;

    virtual CircleTarget circleTarget() const = 0;
};

// The measurement list as the procedures use it.
class MeasureStore {
public:
    virtual ~MeasureStore() = default;
    virtual void setCurrentKind(int kind) = 0;
    virtual int currentKind() const = 0;
    // Appends the working record, or inserts it before the selected grid row, and writes its grid
    // row; does nothing while a single re-check is in progress.
    virtual void commitWorkRecord(const MeasureRecord& work) = 0;
};

}  // namespace z9::measure
