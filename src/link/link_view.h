#pragma once
// What the controller link shows in the window besides status-bar texts and messages (those go
// through the OperatorHost). The window implements it; every method has a do-nothing default so
// the command line and the tests need not.
#include <string>

namespace z9 {

// The position texts shown after a read or a move: status panel 3 and the labels.
struct PositionTexts {
    std::string panel3;  // "%s , %s" with X then Y
    std::string labelX;  // "X = %s"
    std::string labelY;  // "Y = %s"
    std::string labelZ;  // "Z = %s"
};

class LinkView {
public:
    virtual ~LinkView() = default;
    // Panel 3 and LabelX/LabelY/LabelZ.
    virtual void showPosition(const PositionTexts&) {}
    // ButtonGoTo, ButtonAutoRecheckGoTo, ButtonAutoMeasureWidthGoTo (and after XY moves also
    // ButtonErrorTwoLineCrossGOTO) enabled or disabled.
    virtual void setGotoButtonsEnabled(bool) {}
    // The light bars (pbLight, pb_cbt7) and the section button colours follow the stored levels.
    virtual void lightsChanged() {}
    // Homing: bring the video page to the front; draw the waiting text; redraw the overlay.
    virtual void showVideoPage() {}
    virtual void drawHomingText(const std::string& line1, const std::string& line2) {}
    virtual void redrawOverlay() {}
    // A Z move that timed out releases SpeedButtonLaserAutoMeasure.
    virtual void releaseLaserAutoButton() {}
    // Homing clears the tag of sbtAutoRecheck: any automatic run stops.
    virtual void stopAutomaticRun() {}
};

}  // namespace z9
