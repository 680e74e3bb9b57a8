#pragma once
// Binds the frame-analysis finders to a measuring session: the automatic circle with its target,
// the straight-edge scans, the stripe traces, the rectangle and the arc, all on the gray image of
// the last grab; and the automatic gray levels taken after a grab.
#include <memory>

#include "draw/image.h"
#include "measure/auto_circle.h"
#include "measure/measure_session.h"

namespace z9::measure {

// The analysis state the window keeps beside the session.
struct VisionState {
    const GrayImage* gray = nullptr;    // the gray image of the last grab (the frame grabber's)
    CircleType circleType = CircleType::True;  // `cbbCircleType`
    CircleTarget target;                // remembered by the last automatic circle
    int minScanR = 0;                   // "Min_Scan_r" of the configuration
    bool autoLevels = true;             // `sbtGLAuto` down
};

// Fills the session's pixel finders from the frame-analysis operations. The state must outlive
// the session's use of the finders.
void bindVisionFinders(MeasureSession& session, std::shared_ptr<VisionState> vision);

// The automatic-level step after a grab: with automatic levels on, new thresholds are derived from
// the image while the measuring panel is closed or the procedure asked for them.
void levelsAfterGrab(MeasureSession& session, const VisionState& vision, const GrayImage& image);

}  // namespace z9::measure
