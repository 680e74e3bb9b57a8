#pragma once
// CloseToolPanels: nearly every command first hides all tool panels of the main window. The panels
// register how they are hidden; the fixed extra steps are hooks the window fills in.
#include <functional>
#include <string>
#include <vector>

namespace z9 {

class ToolPanels {
public:
    // A tool panel (step panels, calibration, origin, angle, compensation, still-picture, laser,
    // chip, recheck, profile, graphic panels): `hide` hides and disables it.
    void add(std::string name, std::function<void()> hide);

    std::function<void()> hideScrollBars;              // both picture scroll bars
    std::function<void()> enableShapeGroup;            // RGShape enabled
    std::function<void()> redraw;                      // RefreshView
    std::function<void()> clearThicknessMark;          // ButtonGraphicsHigh mark of the thickness map
    std::function<void()> releaseAutoMeasureButtons;   // SpeedButtonLaserAutoMeasure, SpeedButtonAutoMeasureWidthRecheck up
    std::function<void()> disableGraphicsMeasure;      // ButtonGraphicsMeasure disabled

    // Hides every panel, hides the scroll bars, enables RGShape, redraws when `redrawFlag` is set,
    // clears the thickness mark, releases the two automatic-measure buttons and disables the
    // graphics measure button.
    void closeToolPanels(bool redrawFlag);

    std::size_t count() const { return panels_.size(); }

private:
    struct Entry {
        std::string name;
        std::function<void()> hide;
    };
    std::vector<Entry> panels_;
};

}  // namespace z9
