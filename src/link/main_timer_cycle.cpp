/*
 * Runs one step of the window's timer: housekeeping on every tick, then a position read only when
 * the controller is idle and the read spacing has passed. The hooks connect the tick to the list,
 * title and display. The ControllerLink supplies the read, the position texts and the host used
 * for events and status panels. lastRead_ persists between ticks so that reads stay at least
 * kReadSpacingMs apart.
 */
#include "link/main_timer_cycle.h"

#include "link/controller_link.h"
#include "shell/operator_host.h"
#include "shell/units.h"

namespace z9 {

std::string MainTimerCycle::cLabel(std::int32_t c) {
    // This is a linear map: c = −1105 gives 34.3478, and c = 2835 adds 3940 × 87.659 / 3940,
    // giving about 122.0.
    const double v = (static_cast<double>(c) + 1105.0) * 87.6590625 / 3940.0 + 34.3478125;
    return "C = " + formatValue(1, v);
}

bool MainTimerCycle::tick() {
    OperatorHost& host = link_.host();
    host.pumpEvents();
    ++ticks_;
    const int count = hooks_.listCount ? hooks_.listCount() : 0;
    if (count == 0 && hooks_.setTitle) hooks_.setTitle("ZETA900 - New File");
    // A failed autosave shows a message and ends the tick before any read.
    if (ticks_ % kAutosaveTicks == 0 && hooks_.writeAutosave) {
        if (!hooks_.writeAutosave()) {
            host.showMessage("AutoSave fail,\n\nPlease save your file first.");
            return false;
        }
    }
    if (hooks_.recordsPerPart && hooks_.clearRecordsPerPart && count < hooks_.recordsPerPart())
        hooks_.clearRecordsPerPart();

    const CoordinateModel& coords = link_.coords();
    if (!coords.tableX.active()) host.setStatusPanel(7, "");
    if (!coords.tableY.active()) host.setStatusPanel(8, "");
    host.setStatusPanel(9, coords.squarenessMark());

    // These guards come after the housekeeping, so the title, autosave and status panels update
    // even on ticks that skip the read.
    if (link_.state.anyControllerBusy()) return false;
    if (hooks_.automaticRunActive && hooks_.automaticRunActive()) return false;
    if (hooks_.videoPageActive && !hooks_.videoPageActive()) return false;
    const auto now = Clock::now();
    if (now - lastRead_ < std::chrono::milliseconds(kReadSpacingMs)) return false;

    link_.readPosition();
    host.pumpEvents();
    if (hooks_.moveScrollMarker) hooks_.moveScrollMarker();
    // The spacing is measured from the end of this read, including the event pumping and marker
    // move that follow it.
    lastRead_ = Clock::now();

    const PositionTexts t = link_.positionTexts();
    host.setStatusPanel(3, t.panel3);
    if (hooks_.showPosition) hooks_.showPosition(t, cLabel(coords.counts.c));
    return true;
}

}  // namespace z9
