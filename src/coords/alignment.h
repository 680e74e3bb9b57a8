#pragma once
// Work origin and workpiece alignment on the coordinate model: the origin panel, the horizontal and
// vertical alignment panels (points pending until OK), the three original-data records that let a
// later run repeat the alignment, and that repetition (automatic re-alignment). The machine side —
// reading a point, measuring a mark, recording the measurement set-up, moving — comes through
// AlignmentSite, which the Station implements.
#include <array>
#include <optional>
#include <string>

#include "coords/alignment_rules.h"
#include "coords/coordinate_model.h"

namespace z9 {

// A point as a panel takes it, with the scale Z the origin takes.
struct TakenPoint {
    AlignmentPoint point;
    double scaleZ = 0.0;
};

// What an original-data record keeps (the Station copies it to and from the list's records 0–2):
// the measurement kind (0 counts as the manual point 101), the gray threshold and its polarity, the
// scale X, Y and workpiece Z of the point, its size value, and in record 1 the rule marker.
struct OriginalRecord {
    int kind = 0;
    int threshold = 0;
    int polarity = 0;
    double scaleX = 0.0, scaleY = 0.0, z = 0.0;
    double value1 = 0.0;
    int marker = 0;  // record 1: 1 horizontal, 2 vertical
};

inline constexpr int kManualPointKind = 101;
inline constexpr int kAutoCircleKind = 1;
inline constexpr int kAutoEdgeKind = 41;
inline constexpr const char* kNoOriginalDataMessage = "The Orignal Data hasn't be set yet.";

class AlignmentSite {
public:
    virtual ~AlignmentSite() = default;
    // The current point from a fresh position read; with an automatic circle set up, the found
    // centre (position read plus the centre's frame offset). nullopt (with a message shown) when the
    // read or the measurement failed.
    virtual std::optional<TakenPoint> takePoint() = 0;
    // RecordAlignmentStep: the record of `step` from the current measurement set-up at `at`.
    virtual OriginalRecord recordOf(int step, const TakenPoint& at) = 0;
    // A record was stored in the state (taken, or its marker set): the site keeps its copy.
    virtual void recordStored(int /*step*/, const OriginalRecord& /*record*/) {}
    virtual void showMessage(const std::string& text) = 0;

    // --- automatic re-alignment ---
    // Sets the measurement tools up from the record and moves to its scale X, Y (and Z on machines
    // with a driven Z); false when the move failed.
    virtual bool goToRecord(const OriginalRecord& r) = 0;
    // Brings the element of the record under the crosshair and returns the point there: kind 1 the
    // circle centre, kind 41 the edge point, any other kind the operator's confirmation in the
    // scan-area dialog. nullopt when it was not found (the site has shown why).
    virtual std::optional<TakenPoint> measureRecord(int step, const OriginalRecord& r) = 0;
    virtual void settle(int ms) = 0;
    virtual bool stopped() const { return false; }
};

// The alignment of the run: the two points of the last alignment and the three records.
struct AlignmentState {
    AlignmentPoint firstPoint, secondPoint;
    std::array<OriginalRecord, 3> records{};
    // Connection and homing forget the points.
    void clearPoints() { firstPoint = secondPoint = AlignmentPoint{}; }
    bool hasRecords() const {
        return !(records[1].scaleX == 0 && records[1].scaleY == 0 && records[2].scaleX == 0 && records[2].scaleY == 0);
    }
};

// Applies an alignment: aligned angle := rotation := `degrees`, angle offset := 0.
void applyAlignedAngle(CoordinateModel& coords, double degrees);
// miAngleInput: rotation := aligned angle + the turn of the typed angle; the typed value is kept as
// the angle offset. False (nothing changes) when the text is no usable angle.
bool applyAngleInput(CoordinateModel& coords, std::string_view text);

// PanelCCDOrigin.
class OriginPanel {
public:
    OriginPanel(CoordinateModel& coords, AlignmentState& state, AlignmentSite& site)
        : coords_(coords), state_(state), site_(site) {}
    // ButtonCCDOriginSet: the point to show; nullopt when it could not be taken.
    std::optional<TakenPoint> set();
    // ButtonCCDOriginOK: records step 0 and makes the point the work origin. False when no point
    // could be taken (nothing changes).
    bool ok();

private:
    CoordinateModel& coords_;
    AlignmentState& state_;
    AlignmentSite& site_;
};

// PanelCCDHorizontalAngle and PanelCCDVerticalAngle: first point (optionally with the origin),
// second point, OK. Nothing reaches the coordinate model before OK; Cancel forgets the pending
// values (the records taken stay recorded).
class AnglePanel {
public:
    enum class Stage { First, Second, Ready };

    AnglePanel(AlignmentRule rule, CoordinateModel& coords, AlignmentState& state, AlignmentSite& site)
        : rule_(rule), coords_(coords), state_(state), site_(site) {}

    AlignmentRule rule() const { return rule_; }
    Stage stage() const { return stage_; }
    bool first();           // Left (horizontal) / lower (vertical) point
    bool originAndFirst();  // ButtonOriginAndLeft: the origin too, pending like the points
    bool second();          // Right / upper point; computes the pending angle
    // The pending angle in degrees once both points are taken.
    std::optional<double> pendingAngle() const { return pendingAngle_; }
    // Applies origin (when taken), points and angle. Refused (false, message) before both points or
    // when they lie within 1 µm of each other.
    bool ok();
    void cancel();

private:
    AlignmentRule rule_;
    CoordinateModel& coords_;
    AlignmentState& state_;
    AlignmentSite& site_;
    Stage stage_ = Stage::First;
    std::optional<TakenPoint> pendingOrigin_, pendingFirst_, pendingSecond_;
    std::optional<double> pendingAngle_;
};

inline constexpr double kMinAlignmentBaselineUm = 1.0;

// The original-data file of the current frame and points, and its load: origin and points from the
// file, the angle from the file's rule.
OriginalDataFile originalDataOf(const CoordinateModel& coords, const AlignmentState& state, AlignmentRule rule);
void applyOriginalData(CoordinateModel& coords, AlignmentState& state, const OriginalDataFile& file);

// miAutoRunOriginData: repeats origin, first and second point from the three records. The new
// origin, points and angle are applied together only after all three steps succeeded; a failure
// keeps the old frame, shows a message through the site and returns false.
bool autoRunOriginData(CoordinateModel& coords, AlignmentState& state, AlignmentSite& site, int waitMs = 500);

// btGotoL / btGotoR: the record's scale position; nullopt (message shown) when the records are unset.
std::optional<OriginalRecord> gotoRecord(const AlignmentState& state, int step, AlignmentSite& site);

}  // namespace z9
