#pragma once
// The Station side of the calibration and alignment procedures: the stage, the camera and the
// measurement set-up behind the small interfaces of coords/ccd_procedures.h and coords/alignment.h,
// and the few operations that change the calibration or the workpiece frame of the run (each one
// checks its values first and goes through the calibration's one setter).
//
//   StationCalibrationRig rig(station, settleMs);
//   AutoCalibration run(rig, rig, settleMs);
//   auto r = run.run();
//   if (r.ok) storeCalibration(station, r.calX, r.calY, CalibrationTarget::Both);
#include <optional>
#include <string>

#include "coords/alignment.h"
#include "coords/ccd_procedures.h"
#include "coords/zoom_table.h"
#include "measure/procedure_types.h"

namespace z9 {

class Station;

// The stage, the camera and the mark finder of a Station. The mark is traced from the seed pixel
// in the gray frame with the calibration-dot trace and fitted with real-valued centre and radius.
class StationCalibrationRig : public CalibrationRig, public MarkDetector {
public:
    explicit StationCalibrationRig(Station& station, int settleMs = 200) : s_(station), settleMs_(settleMs) {}
    bool moveBy(double dx, double dy) override;
    bool moveTo(double x, double y) override;
    bool readPosition(double& x, double& y) override;
    void settle(int ms) override;
    bool stopped() const override;
    std::optional<MarkFound> findMark(int x, int y) override;

private:
    Station& s_;
    int settleMs_;
};

// The scan-area dialog as the window offers it: the stage stands at a point of the alignment that
// was taken by hand; the operator brings the crosshair onto it and confirms. True: confirmed (the
// crosshair position is the point); false: cancelled or stopped.
class ScanAreaConfirm {
public:
    virtual ~ScanAreaConfirm() = default;
    virtual bool confirmAlignmentPoint(int step) = 0;
};

// The alignment panels' and the automatic re-alignment's machine side on a Station. With the
// automatic circle (kind 1) set up a point is the found circle centre; with any other kind the
// crosshair position. The automatic re-alignment measures a kind-1 record's circle, a kind-41
// record's plate edge (the crosshair driven onto the edge's midpoint) and has the operator confirm
// any other record in `scanArea` (refused with a message when there is none).
class StationAlignmentSite : public AlignmentSite {
public:
    explicit StationAlignmentSite(Station& station, int settleMs = -1, ScanAreaConfirm* scanArea = nullptr)
        : s_(station), settleMs_(settleMs), scanArea_(scanArea) {}
    std::optional<TakenPoint> takePoint() override;
    OriginalRecord recordOf(int step, const TakenPoint& at) override;
    void recordStored(int step, const OriginalRecord& r) override;
    void showMessage(const std::string& text) override;
    bool goToRecord(const OriginalRecord& r) override;
    std::optional<TakenPoint> measureRecord(int step, const OriginalRecord& r) override;
    void settle(int ms) override;
    bool stopped() const override;

    // The centre of the mark under the crosshair as a point (position read + frame offset of the
    // found centre); nullopt when no mark was found. `centre` first moves the stage onto it.
    std::optional<TakenPoint> circlePoint(bool centre);

private:
    int waitMs(int ms) const { return settleMs_ < 0 ? ms : settleMs_; }
    // The crosshair position from a fresh read; nullopt when the read failed.
    std::optional<TakenPoint> crosshairPoint();
    Station& s_;
    int settleMs_;  // replaces every wait when ≥ 0
    ScanAreaConfirm* scanArea_;
    double lastDiameterUm_ = 0.0;
};

enum class CalibrationTarget { Both, XOnly, YOnly };

// The OK of a calibration procedure: checks the values, sets the calibration (every user hears of
// it), copies it into the picture calibration and writes "CCDCalibration.dat". False with the reason
// in `why` (nothing changed) when the values are refused or the file could not be written.
bool storeCalibration(Station& s, double calX, double calY, CalibrationTarget target = CalibrationTarget::Both,
                      std::string* why = nullptr);
// A named *.CCD file: the values are taken over (not written to "CCDCalibration.dat"); the message
// of the refusal is shown through the host otherwise.
bool loadNamedCalibration(Station& s, const std::string& path);
// The lens display value v: lens display factor := M ÷ v, file written.
bool storeLensValue(Station& s, double lensValue, std::string* why = nullptr);
// Calibration and alignment procedures start in machine axes: the three angles become 0.
void clearRotation(Station& s);

// SelectZoomStep: moves the zoom axes to the entry's counts and, only when that succeeded, makes it
// the current step (calibration and lens offset). False when the index is out of range, the values
// are refused or the move failed.
bool selectZoomStep(Station& s, int index);
// ButtonZoomOK of the recorder: writes "ZETA900.ZOO" and swaps the recorded table in. False when
// nothing was recorded or the file could not be written (the live table stays).
bool finishZoomRecording(Station& s);

// RecordAlignmentStep at the position last read (ButtonOriginPoint records step 0 this way).
void recordAlignmentStep(Station& s, int step);

// The original-data records of the list (records 0–2 of every data file) as alignment records, and back.
void loadAlignmentRecords(Station& s);

// miAutoRunOriginData for the S/X keys and the re-check run: repeats the stored alignment on the
// workpiece now on the stage; true when origin, points and angle were renewed, false (message
// shown, frame unchanged) otherwise. `settleMs` ≥ 0 replaces the waits; `scanArea` confirms the
// points taken by hand.
bool autoRunOriginData(Station& s, int settleMs = -1, ScanAreaConfirm* scanArea = nullptr);

// A lens-centre position (machine µm) while PanelZoom records the zoom table: with nothing recorded
// yet it becomes the reference ("ZoomCompenBaseX/Y:"), else the offset of the step recorded next.
// False when the recorder is not open.
bool markLensCentre(Station& s, double machineX, double machineY);
// Kind 1's OK while the recorder is open: the found centre (workpiece µm) is the lens centre.
bool takeLensCentre(Station& s, const measure::AutoResult& found);

}  // namespace z9
