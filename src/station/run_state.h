#pragma once
// What is running right now, in one place: panels that start a run set it, and everything that must
// not interfere (the main timer's autosave, the keys, homing) reads it here instead of looking at
// another panel's buttons.
namespace z9 {

struct RunState {
    bool automaticRun = false;          // an automatic run's button is down (re-check, width, two-line run)
    bool laserRun = false;              // a laser thickness run
    bool calibrationPanelOpen = false;  // a CCD calibration panel is shown: the measuring keys rest
    bool busy = false;                  // a long operation holds the program (re-entry guard)

    bool anyRun() const { return automaticRun || laserRun; }
};

}  // namespace z9
