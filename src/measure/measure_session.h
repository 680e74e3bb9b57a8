#pragma once
// The measuring procedure bound to the program's real objects: the measurement list as its store,
// the controller link and coordinate model as its machine, and the frame grab with the pixel
// finders as its automatic detections. The state comes from its owner (the Station) by reference;
// what only the window knows (active page, grid selection, redraw) comes through
// MeasureSurroundings.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "shell/ccd_calibration.h"
#include "coords/coordinate_model.h"
#include "data/measure_list.h"
#include "draw/canvas.h"
#include "draw/image.h"
#include "measure/edge_scan.h"
#include "measure/measure_context.h"
#include "measure/procedure.h"
#include "link/light_state.h"
#include "video/aid_settings.h"

namespace z9 {
class ControllerLink;
}

namespace z9::measure {

// What a measurement needs of the program around it besides the state it is given: the window (or
// the command line) implements it.
class MeasureSurroundings {
public:
    virtual ~MeasureSurroundings() = default;
    // True while the video tab ("CCD 影像") is the active page.
    virtual bool videoTabActive() const { return true; }
    // Redraws the live picture with its overlay.
    virtual void refreshView() {}
    // GrabFrame of the whole frame into the gray image of the vision state; false when no frame came.
    virtual bool grabFrame() = 0;
    // The aid settings were changed by the measurement: the aid controls follow.
    virtual void aidChanged() {}
    // The grid's selected row (1-based; 0 or the row after the last appends).
    virtual int selectedRow() const { return 0; }
    // `miRecheck` is checked.
    virtual bool recheckChecked() const { return false; }
    // After a record was stored at `position`.
    virtual void recordStored(int position) {}
};

// The measurement list as the procedure's store.
class ListMeasureStore : public MeasureStore {
public:
    ListMeasureStore(MeasureList& list, OperatorHost& host, MeasureSurroundings& around)
        : list_(list), host_(host), around_(around) {}

    void setCurrentKind(int kind) override { list_.currentKind = kind; }
    int currentKind() const override { return list_.currentKind; }
    void commitWorkRecord(const MeasureRecord& work) override;

private:
    MeasureList& list_;
    OperatorHost& host_;
    MeasureSurroundings& around_;
};

// The program state a measurement works on, owned by the caller for the whole run.
struct MeasureBinding {
    OperatorHost& host;
    const DisplayState& display;
    MeasureList& list;
    CoordinateModel& coords;
    const CcdCalibration& camera;
    AidSettings& aid;
    GrayState& gray;
    const LightState& lights;
    ControllerLink* link;  // null: positions as last converted, moves refused
    MeasureSurroundings& around;
};

// Machine and window state through the controller link, the coordinate model and the state given.
class MachineMeasureContext : public MeasureContext {
public:
    explicit MachineMeasureContext(const MeasureBinding& b) : b_(b) {}

    OperatorHost& host() override { return b_.host; }
    const DisplayState& display() const override { return b_.display; }
    bool videoTabActive() const override { return b_.around.videoTabActive(); }
    int machineType() const override { return b_.coords.settings.machineType; }
    WorkPoint currentPosition() override { return {b_.coords.workX, b_.coords.workY, b_.coords.workZ}; }
    WorkPoint currentScalePosition() override { return {b_.coords.scaleX, b_.coords.scaleY, b_.coords.scaleZ}; }
    LightLevels currentLights() const override;
    AidSettings aid() const override { return b_.aid; }
    void setAid(const AidSettings& a) override;
    CcdCalibration camera() const override { return b_.camera; }
    GrayState gray() const override { return b_.gray; }
    void setGray(const GrayState& g) { b_.gray = g; }
    int moveToXY(double x, double y) override;
    int moveToZ(double z) override;
    void refreshView() override { b_.around.refreshView(); }

    // ReadPosition: true when a fresh position came in (always true without a link).
    bool readPosition();
    CoordinateModel& coords() { return b_.coords; }
    const CcdCalibration& calibration() const { return b_.camera; }
    MeasureSurroundings& surroundings() { return b_.around; }

private:
    MeasureBinding b_;
};

// A circle found in the frame, in pixels.
struct PixelCircle {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    // The traced edge to show instead of the circle (cross, half circle, ellipse): polylines.
    std::vector<std::vector<PointF>> outline;
};

// The pixel finders of the frame analysis, run on the frame grabbed last. Each returns false when
// it found nothing. Unbound finders count as "nothing found".
struct PixelFinders {
    // Automatic circle from the image centre or the remembered target.
    std::function<bool(PixelCircle&)> circle;
    // Straight-edge scan in the rectangle window, one point (mode 4).
    std::function<bool(PointF&)> edgePoint;
    // Straight-edge scan in the rectangle window, two points (mode 1).
    std::function<bool(PointF&, PointF&)> straightEdge;
    // Stripe traced from the seed: first edge near start and end (A1, A2), second edge (B1, B2).
    std::function<bool(int seedX, int seedY, std::array<PointF, 4>&)> stripe;
    // Rectangle: left/right edges A1, A2, B1, B2, then top/bottom edges C1, C2, D1, D2.
    std::function<bool(std::array<PointF, 8>&)> rectangle;
    // Arc through the arc aid.
    std::function<bool(PixelCircle&)> arc;
    // The circle target remembered by the last automatic circle.
    std::function<CircleTarget()> target;
};

// What the last detection found, in frame pixels, for drawing over the live picture.
struct FoundMarks {
    bool circle = false;
    PixelCircle found;                 // the circle or arc
    std::vector<PointF> segments;      // pairs of points: edges and stripe sides
    // The finders' own feedback, in the overlay pen colour: traced edges (polylines) and traced
    // rows or columns (pairs of points, from one edge to the other).
    std::vector<std::vector<PointF>> outline;
    std::vector<PointF> traced;
    Color traceColour{255, 0, 0};
    // The scan window painted by its edge table (scanWindowFeedback), its top-left frame pixel; shown
    // only while the feedback is held.
    Image24 window;
    int windowLeft = 0, windowTop = 0;
    void clear() {
        circle = false;
        segments.clear();
        outline.clear();
        traced.clear();
        window = {};
    }
    bool empty() const { return !circle && segments.empty() && outline.empty() && traced.empty() && window.empty(); }
};

// The straight-edge scan's feedback: the window with every pixel before its row's edge (above its
// column's edge for a column scan) in red and the others in blue.
Image24 scanWindowFeedback(const EdgeScan& scan, const ScanWindow& window);

// How long the finders' feedback stays on the live picture before the measurement goes on.
inline constexpr int kTraceFeedbackMs = 100;   // after a row-by-row stripe trace
inline constexpr int kWindowFeedbackMs = 200;  // after an edge scan in the aid window

// Draws the marks: the painted scan window, the finders' feedback in its colour, then in green the circle true to scale
// with the aspect pair and each edge as a line with its end points crossed.
void drawFoundMarks(Canvas& canvas, const FoundMarks& marks, double kx, double ky);

// The automatic detections on the machine: position read just before the grab, grab, pixel finder,
// conversion of the pixels into workpiece micrometres with that position.
class FrameDetector : public AutoDetector {
public:
    explicit FrameDetector(MachineMeasureContext& machine) : machine_(machine) {}

    PixelFinders finders;

    void grabFrame() override;
    bool autoCircle(AutoResult& out) override;
    bool edgePoint(AutoResult& out) override;
    bool linePoint(AutoResult& out, bool move) override;
    bool lineEdge(AutoResult& out, bool move) override;
    bool lineCentre(AutoResult& out, int seedX, int seedY, bool move, bool draw) override;
    bool rectangle(AutoResult& out) override;
    bool autoArc(AutoResult& out) override;
    CircleTarget circleTarget() const override { return finders.target ? finders.target() : CircleTarget{}; }

    // What the last detection found (cleared when a detection starts).
    FoundMarks marks;

    // Workpiece position of frame pixel (px, py) for a grab taken at `at`.
    WorkPoint toWorkpiece(PointF px, const WorkPoint& at) const;

private:
    // Reads the position and grabs; false when nothing was grabbed.
    bool readAndGrab(WorkPoint& at);
    bool straightEdge(AutoResult& out, bool move);

    MachineMeasureContext& machine_;
};

// Everything together, as the Station owns it.
class MeasureSession {
public:
    explicit MeasureSession(const MeasureBinding& b)
        : machine(b), detector(machine), store(b.list, b.host, b.around), procedure(machine, detector, store) {}

    MachineMeasureContext machine;
    FrameDetector detector;
    ListMeasureStore store;
    MeasureProcedure procedure;
};

}  // namespace z9::measure
