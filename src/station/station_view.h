#pragma once
// What the Station shows through its view: the window implements it; the command line and the tests
// use the do-nothing defaults. The controller link's own display needs (position labels, light bars,
// homing text) come with LinkView.
#include <string>

#include "link/link_view.h"

namespace z9 {

class StationView : public LinkView {
public:
    // The live video page is the active page (the measuring keys and the timer's readouts need it).
    virtual bool videoPageActive() const { return true; }
    // Redraws the live picture and its overlay (RefreshView).
    virtual void refreshView() {}
    // The aid settings were changed by a measurement: the aid controls follow.
    virtual void aidChanged() {}
    // The grid row selected by the operator, 1-based; 0 when nothing is selected (then a new record
    // is appended).
    virtual int selectedRow() const { return 0; }
    // `miRecheck` is checked.
    virtual bool recheckChecked() const { return false; }
    // A record was stored at `position` of the list: show its row.
    virtual void recordStored(int position) {}
    // The list was emptied: the title follows ("ZETA900 - New File").
    virtual void updateTitle() {}
    // The grid's scroll marker follows the current row.
    virtual void moveScrollMarker() {}
    // The controller answered the handshake: the main timer may run.
    virtual void linkConnected() {}
    // A status-bar panel (numbered from 0) shows `text`.
    virtual void showStatusPanel(int, const std::string&) {}
    // LabelC.
    virtual void showLabelC(const std::string&) {}
};

}  // namespace z9
