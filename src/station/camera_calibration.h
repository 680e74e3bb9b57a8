#pragma once
// The one camera calibration of the run, with its derived values. Whoever changes it (OK of a
// calibration panel, a named load, a zoom step, the start-up read) goes through set(); every user
// holds a reference to current() and hears of the change through onChange().
#include <functional>
#include <vector>

#include "shell/ccd_calibration.h"

namespace z9 {

class CameraCalibration {
public:
    using Listener = std::function<void(const CcdCalibration&)>;

    const CcdCalibration& current() const { return cal_; }
    // Takes calX, calY and the lens display divisor of `cal`, derives the rest and tells every listener.
    void set(const CcdCalibration& cal) {
        cal_ = CcdCalibration::from(cal.calX, cal.calY, cal.showFactor);
        for (const auto& l : listeners_) l(cal_);
    }
    void setScale(double calX, double calY) { set(CcdCalibration::from(calX, calY, cal_.showFactor)); }
    void onChange(Listener l) { listeners_.push_back(std::move(l)); }

private:
    CcdCalibration cal_ = CcdCalibration::from(1.0, 1.0);
    std::vector<Listener> listeners_;
};

}  // namespace z9
