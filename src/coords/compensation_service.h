#pragma once
// The one place that loads the stage error compensation: the X and Y tables (main file with its band
// files), the second-run files "ACSDataX2.TXT" and "ACSDataY2.TXT" (kept, never applied) and the
// squareness of "ACSDataA.TXT". Start-up, every reload after a run, the command line and the tests
// all go through it, so the tables in use are always those of the files.
//
//   CompensationService acs(home.file("CAL"));
//   for (const auto& m : acs.loadAll(station.coords, config.rightAngleCompenRead ? &config.rightAngleCompen : nullptr))
//       host.showMessage(m.text());
#include <filesystem>
#include <string>
#include <vector>

#include "coords/compensation_table.h"
#include "coords/coordinate_model.h"

namespace z9 {

enum class AcsAxis { X = 0, Y = 1 };

// A message of a load: a language text (textId ≠ 0) and the file concerned, or a plain text.
struct CompensationMessage {
    int textId = 0;
    std::string detail;
    std::string text() const;
};

class CompensationService {
public:
    explicit CompensationService(std::filesystem::path calFolder = {}) : folder_(std::move(calFolder)) {}
    void setFolder(std::filesystem::path calFolder) { folder_ = std::move(calFolder); }
    const std::filesystem::path& folder() const { return folder_; }

    std::filesystem::path mainFile(AcsAxis a) const { return folder_ / (a == AcsAxis::X ? "ACSDataX.TXT" : "ACSDataY.TXT"); }
    std::filesystem::path secondFile(AcsAxis a) const { return folder_ / (a == AcsAxis::X ? "ACSDataX2.TXT" : "ACSDataY2.TXT"); }
    std::filesystem::path squarenessFile() const { return folder_ / "ACSDataA.TXT"; }

    // Loads both tables, both second-run files and the squareness into `coords`. A squareness from
    // the system configuration (`handedOver`, radians) takes precedence and rewrites "ACSDataA.TXT".
    std::vector<CompensationMessage> loadAll(CoordinateModel& coords, const double* handedOver = nullptr);
    // One axis table from its files (inactive when they are missing or refused).
    std::vector<CompensationMessage> loadAxis(AcsAxis a, CoordinateModel& coords);
    // The squareness of the file into coords (0 when missing or refused).
    std::vector<CompensationMessage> loadSquareness(CoordinateModel& coords);
    // ButtonACSAOK and the configuration key: writes "ACSDataA.TXT" and applies the value.
    bool storeSquareness(double rad, CoordinateModel& coords, std::string* error = nullptr);

    // The second-run table of an axis (one band; inactive when there is none).
    const CompensationTable& second(AcsAxis a) const { return second_[static_cast<int>(a)]; }
    // The squareness last loaded or stored (radians).
    double squareness() const { return squareness_; }

private:
    std::filesystem::path folder_;
    CompensationTable second_[2];
    double squareness_ = 0.0;
};

}  // namespace z9
