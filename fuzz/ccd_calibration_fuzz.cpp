// Fuzz target: the camera calibration file (CCDCalibration.dat). A refusal leaves the default
// calibration; an accepted one is finite, positive, writes back and reads again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz_check.h"
#include "shell/ccd_calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    z9::CcdCalibration cal;
    std::optional<z9::LineError> refused;
    if (!z9::parseCcdCalibration(z9::fuzz::text(data, size), cal, &refused)) {
        Z9_FUZZ_CHECK(cal.isDefault(), "a refused calibration was not reset to the default");
        if (refused) Z9_FUZZ_CHECK(refused->line > 0 && !refused->reason.empty(), "calibration line refused without a reason");
        return 0;
    }
    Z9_FUZZ_CHECK(std::isfinite(cal.calX) && std::isfinite(cal.calY) && cal.calX > 0 && cal.calY > 0,
                  "an accepted calibration is not finite and positive");
    Z9_FUZZ_CHECK(std::isfinite(cal.umPerPixelX) && std::isfinite(cal.magnification), "derived values are not finite");
    cal.magnificationLabel();
    z9::CcdCalibration again;
    Z9_FUZZ_CHECK(z9::parseCcdCalibration(z9::formatCcdCalibration(cal), again), "a written calibration is refused");
    Z9_FUZZ_CHECK(z9::formatCcdCalibration(again) == z9::formatCcdCalibration(cal), "a calibration does not read back the same");
    return 0;
}
