#pragma once
// A home folder met for the first time is set up as the machine's installer would leave it: the
// configuration file with its defaults and, when the camera's magnification is known (the simulated
// camera knows it from its scene), the calibration file. The first start then neither reports a
// missing configuration nor asks for a calibration.
#include <optional>
#include <string>

#include "shell/ccd_calibration.h"
#include "shell/home_folder.h"
#include "shell/system_config.h"

namespace z9 {

struct HomeSeedOutcome {
    bool ready = false;             // the folder and its sub-folders exist
    bool seeded = false;            // the folder was new and the files below were written
    bool wroteConfig = false;       // ZETA900.SYS
    bool wroteCalibration = false;  // CCDCalibration.dat
    std::string error;              // why something could not be created or written; empty when all went well
};

// Creates the home folder and its sub-folders (HomeFolder::ensure). When the folder is new — it did
// not exist, or existed completely empty — it is seeded with ZETA900.SYS holding `config` and, when
// `calibration` is given, CCDCalibration.dat holding it. A folder that held anything at all is left
// as it is, so an installation that lost its files still gets the messages at start-up. Every file
// is written atomically; nothing is shown to the operator (the caller decides what to show of
// `error`).
HomeSeedOutcome prepareHomeFolder(const HomeFolder& home, const SystemConfig& config = SystemConfig{},
                                  const std::optional<CcdCalibration>& calibration = std::nullopt);

}  // namespace z9
