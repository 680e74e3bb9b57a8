#pragma once
// The measuring procedure bound to the program's real objects: the measurement list as its store,
// the controller link and coordinate model as its machine, and the frame grab with the pixel
// finders as its automatic detections. The window fills the hooks of the parts it owns (aid,
// lights, video page, grab, finders); everything that can be computed here is.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "coords/ccd_calibration.h"
#include "coords/coordinate_model.h"
#include "data/measure_list.h"
#include "draw/canvas.h"
#include "measure/measure_context.h"
#include "measure/procedure.h"

namespace z9 {
class ControllerLink;
}

namespace z9::measure {

// The measurement list as the procedure's store.
class ListMeasureStore : public MeasureStore {
public:
    ListMeasureStore(MeasureList& list, OperatorHost& host) : list_(list), host_(host) {}

    std::function<int()> selectedRow;        // the grid's selected row (1-based; last row = append)
    std::function<bool()> recheckChecked;    // `miRecheck` is checked
    std::function<void(int position)> stored;  // after a record was stored at `position`

    void setCurrentKind(int kind) override { list_.currentKind = kind; }
    int currentKind() const override { return list_.currentKind; }
    void commitWorkRecord(const MeasureRecord& work) override;

private:
    MeasureList& list_;
    OperatorHost& host_;
};

// The window-side state a procedure reads: set by the window, read through the hooks.
struct WindowHooks {
    std::function<bool()> videoTabActive;
    std::function<AidState()> aid;
    std::function<void(const AidState&)> setAid;
    std::function<GrayState()> gray;
    std::function<void(const GrayState&)> setGray;
    std::function<LightLevels()> lights;
    std::function<void()> refreshView;
};

// Machine and window state through the controller link, the coordinate model and the hooks.
class MachineMeasureContext : public MeasureContext {
public:
    MachineMeasureContext(OperatorHost& host, const DisplayState& display, CoordinateModel& coords,
                          const CcdCalibration& camera)
        : host_(&host), display_(display), coords_(&coords), camera_(&camera) {}

    // Binds the coordinate model and camera calibration the program uses (they may be created after
    // the session) and the operator host.
    void bind(CoordinateModel& coords, const CcdCalibration& camera) {
        coords_ = &coords;
        camera_ = &camera;
    }
    void bindHost(OperatorHost& host) { host_ = &host; }

    WindowHooks hooks;
    ControllerLink* link = nullptr;  // no link: positions as last converted, moves refused

    OperatorHost& host() override { return *host_; }
    const DisplayState& display() const override { return display_; }
    bool videoTabActive() const override { return hooks.videoTabActive ? hooks.videoTabActive() : true; }
    int machineType() const override { return coords_->settings.machineType; }
    WorkPoint currentPosition() override { return {coords_->workX, coords_->workY, coords_->workZ}; }
    WorkPoint currentScalePosition() override { return {coords_->scaleX, coords_->scaleY, coords_->scaleZ}; }
    LightLevels currentLights() const override { return hooks.lights ? hooks.lights() : LightLevels{}; }
    AidState aid() const override { return hooks.aid ? hooks.aid() : fallbackAid_; }
    void setAid(const AidState& a) override;
    CameraFactors camera() const override { return {camera_->calX, camera_->calY}; }
    GrayState gray() const override { return hooks.gray ? hooks.gray() : GrayState{}; }
    void setGray(const GrayState& g) {
        if (hooks.setGray) hooks.setGray(g);
    }
    int moveToXY(double x, double y) override;
    int moveToZ(double z) override;
    void refreshView() override {
        if (hooks.refreshView) hooks.refreshView();
    }

    // ReadPosition: true when a fresh position came in (always true without a link).
    bool readPosition();
    CoordinateModel& coords() { return *coords_; }
    const CcdCalibration& calibration() const { return *camera_; }

private:
    OperatorHost* host_;
    const DisplayState& display_;
    CoordinateModel* coords_;
    const CcdCalibration* camera_;
    AidState fallbackAid_;
};

// A circle found in the frame, in pixels.
struct PixelCircle {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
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
    void clear() {
        circle = false;
        segments.clear();
    }
    bool empty() const { return !circle && segments.empty(); }
};

// Draws the marks in green: the circle true to scale with the aspect pair, each edge as a line with
// its end points crossed.
void drawFoundMarks(Canvas& canvas, const FoundMarks& marks, double kx, double ky);

// The automatic detections on the machine: position read just before the grab, grab, pixel finder,
// conversion of the pixels into workpiece micrometres with that position.
class FrameDetector : public AutoDetector {
public:
    explicit FrameDetector(MachineMeasureContext& machine) : machine_(machine) {}

    std::function<bool()> grab;  // GrabFrame on the video; false when no frame came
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

// Everything together, as the window owns it.
class MeasureSession {
public:
    MeasureSession(OperatorHost& host, const DisplayState& display, MeasureList& list, CoordinateModel& coords,
                   const CcdCalibration& camera)
        : machine(host, display, coords, camera), detector(machine), store(list, host),
          procedure(machine, detector, store) {}

    MachineMeasureContext machine;
    FrameDetector detector;
    ListMeasureStore store;
    MeasureProcedure procedure;
};

}  // namespace z9::measure
