/*
 * Registered panels are hidden in the order they were added, then each window hook that has been
 * set runs once; unset hooks are skipped, and redraw runs only when asked.
 */
#include "video/tool_panels.h"

namespace z9 {

void ToolPanels::add(std::string name, std::function<void()> hide) { panels_.push_back({std::move(name), std::move(hide)}); }

void ToolPanels::closeToolPanels(bool redrawFlag) {
    for (const auto& p : panels_)
        if (p.hide) p.hide();
    if (hideScrollBars) hideScrollBars();
    if (enableShapeGroup) enableShapeGroup();
    if (redrawFlag && redraw) redraw();
    if (clearThicknessMark) clearThicknessMark();
    if (releaseAutoMeasureButtons) releaseAutoMeasureButtons();
    if (disableGraphicsMeasure) disableGraphicsMeasure();
}

}  // namespace z9
