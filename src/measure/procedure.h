#pragma once
// The measuring procedure: one measurement taken step by step in the message panel of the video
// tab. A menu command starts a kind; each OK takes the next point into the working record (slots
// primed with the empty value 9999.0), the last point computes and shows the result, and the OK
// after it stores the record in the measurement list. Retry repeats the automatic detection of the
// current step; Cancel drops the working record.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/record.h"
#include "draw/color.h"
#include "measure/kind_rules.h"
#include "measure/measure_context.h"
#include "measure/measure_start_table.h"
#include "measure/procedure_types.h"

namespace z9::measure {

// What the panel `PanelVideoMessage` shows.
struct PanelState {
    bool visible = false;
    bool enabled = false;
    Color colour = panel_colour::Start;
    int promptId = 0;                        // language text of `lbVedioM`
    std::string prompt;                      // `lbVedioM`
    std::string result;                      // `lbVideoM1`
    std::string kindName;                    // `lbMeasureType`
    bool okEnabled = false;                  // `btVedioMOK`
    bool retryEnabled = false;               // `btVedioMRetry`
};

class MeasureProcedure {
public:
    MeasureProcedure(MeasureContext& context, AutoDetector& detector, MeasureStore& store);

    // Starts the command of a menu item (see the start table). False when nothing was started:
    // unknown item, another page than the video tab, or a Z-axis kind on a machine without Z.
    bool start(std::string_view menuItem);
    // Enter with no panel shown: starts the command of the current kind again.
    bool restartCurrentKind();

    void ok();      // `btVedioMOKClick`
    void retry();   // `btVedioMRetryClick`
    void cancel();  // `btVedioMCancelClick`

    const PanelState& panel() const { return panel_; }
    bool isOpen() const { return panel_.visible; }
    int kind() const { return kind_; }
    const StartEntry* entry() const { return entry_; }
    const MeasureRecord& work() const { return work_; }
    const AutoResult& autoResult() const { return auto_; }
    // Kind 2 started from the (hidden) arc item instead of the circle item.
    bool startedAsArc() const { return startedAsArc_; }

    // The next frame grab recomputes the automatic gray levels even while the panel is open.
    bool recomputeLevels() const { return recomputeLevels_; }
    void clearRecomputeLevels() { recomputeLevels_ = false; }

    // Called after every change of the panel state or the working record.
    std::function<void()> changed;
    // Kind 1's OK while the zoom table's lens offsets are being recorded: the found centre (workpiece
    // µm) is handed here instead of being stored; true when it was taken (the procedure then closes
    // without storing a record).
    std::function<bool(const AutoResult&)> lensCentre;

private:
    // framework helpers (procedure.cpp)
    void openPanel();
    void closePanel();
    void notify();
    bool slotEmpty(int slot) const;
    void prime(int slot);
    void snapshot(int slot);
    void setPoint(int slot, const WorkPoint& p);
    WorkPoint point(int slot) const;
    // After a point was taken into `slot`: snapshot, prime `next` (-1 none), colour, prompt.
    void pointTaken(int slot, int next, int promptId);
    void setPrompt(int id);
    void setColourForPoints(int taken);
    void moveToResult();
    void finish();
    void showFailure();
    std::string len(double um) const;
    std::string ang(double deg) const;
    void showXY(std::string_view tmpl);
    void showXYValue(std::string_view tmpl, const std::string& value);
    // The first slot of `order` that still holds the empty value; -1 when all are taken.
    int firstEmpty(std::initializer_list<int> order) const;
    // The kind rule on the working record with the current camera, aid and detection block.
    KindRuleOutput applyRule();
    WorkPoint currentPoint();
    double currentZ();

    // manual kinds (manual_kinds.cpp)
    void stepManual();
    void manualCircleByAid();
    void manualCircle3P(bool arc);
    void manualTwoPoint();
    void manualPointToLine();
    void manualLineToLine();
    void manualAngle();
    void manualRectByAid();
    void manualRect5P();
    void manualTwoLinesCross();
    void manualHeight();

    // automatic kinds (auto_kinds.cpp)
    void stepAuto();
    void retryAuto();
    bool runAutoCircle();
    bool runLinePointOrCrosshair();
    void rerunLinePointOrCrosshair();
    // 1 found, 0 failed, -1 the aid was not the rectangle window (switched to it, nothing scanned)
    int runLineEdge(bool move);
    bool runLineCentre(bool move);
    WorkPoint takeAutoPoint();
    void storeTarget(int slot);
    void autoCircleKind();
    void autoTwoCircles();
    void autoCircle3P();
    void autoArcKind();
    bool runAutoArc();
    void autoPointToLine();
    void autoLineToLine(bool angle);
    void autoTwoSidePoints();
    void autoLineWidth();
    bool runLineWidth();
    void autoTwoLineCentres(bool secondIsEdge);
    void autoPointToOrigin();
    void autoLineToOrigin(bool centre);
    void autoTwoEdgesAngle();
    void autoBoardEdge();
    bool runBoardEdge();
    void autoRectangle();
    bool runRectangle();

    MeasureContext& ctx_;
    AutoDetector& detector_;
    MeasureStore& store_;

    PanelState panel_;
    const StartEntry* entry_ = nullptr;
    int kind_ = 0;
    bool startedAsArc_ = false;
    bool recomputeLevels_ = false;
    int pointsTaken_ = 0;
    MeasureRecord work_ = MeasureRecord::zero();
    AutoResult auto_;
};

// Gray threshold up or down by 1 on the active control, keeping white at least black + 1
// (numeric + and −).
void stepGrayThreshold(GrayState& gray, bool up);

}  // namespace z9::measure
