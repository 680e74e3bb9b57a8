#pragma once
// The overlay over the live video: crosshair in three line types, the measuring aid (circle,
// square, rectangle, arc) with its size readouts, the multiple aid frames and short texts. Drawn
// through a Canvas of 704 × 480 pixels; the drawing centre is pixel (352, 240).
#include <string>

#include "shell/ccd_calibration.h"
#include "draw/canvas.h"
#include "shell/operator_host.h"
#include "shell/units.h"
#include "video/aid_settings.h"
#include "video/multi_frames.h"

namespace z9 {

// What the aid shows beside the picture: status-bar panels 4 and 5 (empty when not written) and
// the two size bars.
struct AidReadout {
    std::string panel4, panel5;
    int progressBar = 0;   // ProgressBar
    int progressBarX = 0;  // ProgressBarX
};

// DrawOverlay: crosshair, aid and readouts. When `host` is given the readouts go to its status
// panels 4 and 5.
AidReadout drawOverlay(Canvas& canvas, AidSettings& aid, const CcdCalibration& cal, const DisplayState& display,
                       OperatorHost* host = nullptr);

// The crosshair alone (both overlays use it).
void drawCrosshair(Canvas& canvas, const AidSettings& aid);

// DrawMultiFrames: the full-window cross and every listed frame of real size (`unitFactor` µm per
// display unit, the unit the widths are typed in).
void drawMultiFrames(Canvas& canvas, const AidSettings& aid, const MultiFrameTable& frames, const CcdCalibration& cal,
                     double unitFactor);

// DrawVideoText: one line in "Arial" of the given height, first in the shadow colour one pixel
// right and down, then in the text colour.
void drawVideoText(Canvas& canvas, const std::string& text, double x, double y, double fontHeight, Color shadow,
                   Color colour);

// The pen of the overlay: colour and width of the settings, dashed for line type 1.
Pen overlayPen(const AidSettings& aid);

}  // namespace z9
