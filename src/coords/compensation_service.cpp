/*
 * Fills a CoordinateModel from the compensation files and turns each load problem into a
 * CompensationMessage for the caller to show. loadAll runs loadAxis for X, then Y, then the
 * squareness, appending messages in that order; each axis load deactivates its table and resets
 * its second-run table before reading, so refused files leave nothing from an earlier load in use.
 */
#include "coords/compensation_service.h"

#include <cmath>

#include "coords/compensation_files.h"
#include "shell/texts.h"

namespace z9 {

std::string CompensationMessage::text() const {
    // A plain message, textId 0, carries its whole text in detail.
    if (textId == 0) return detail;
    return z9::text(textId) + "\n" + detail;
}

std::vector<CompensationMessage> CompensationService::loadAxis(AcsAxis a, CoordinateModel& coords) {
    std::vector<CompensationMessage> out;
    CompensationTable& table = a == AcsAxis::X ? coords.tableX : coords.tableY;
    const auto r = loadCompensationTable(mainFile(a), table);
    // A missing main file yields textId 0, so no message is added and the table stays inactive.
    if (r.textId != 0) out.push_back({r.textId, r.detail});

    CompensationTable& second = second_[static_cast<int>(a)];
    // Reset before reading so that a refused or deleted second file never leaves the previous
    // run's table in place.
    second = CompensationTable{};
    std::error_code ec;
    if (std::filesystem::exists(secondFile(a), ec)) {
        BandFile band;
        std::string why;
        if (readBandFile(secondFile(a), band, &why))
            second.set({0.0}, band.points, std::move(band.raw), std::move(band.truth));
        else
            out.push_back({6036, why});
    }
    return out;
}

std::vector<CompensationMessage> CompensationService::loadSquareness(CoordinateModel& coords) {
    std::vector<CompensationMessage> out;
    std::string message;
    const auto rad = readSquarenessFile(squarenessFile(), &message);
    // Missing and refused files both give 0.
    squareness_ = rad.value_or(0.0);
    coords.settings.rightAngleCompen = squareness_;
    if (!message.empty()) out.push_back({0, message});
    return out;
}

bool CompensationService::storeSquareness(double rad, CoordinateModel& coords, std::string* error) {
    // Validated before writing, and applied only after the write succeeded, so the file and the
    // model agree.
    if (!std::isfinite(rad) || std::abs(rad) > kMaxSquarenessRad) {
        if (error) *error = "The squareness must be a number within 0.01 rad.";
        return false;
    }
    if (!writeSquarenessFile(squarenessFile(), rad, error)) return false;
    squareness_ = rad;
    coords.settings.rightAngleCompen = rad;
    return true;
}

std::vector<CompensationMessage> CompensationService::loadAll(CoordinateModel& coords, const double* handedOver) {
    auto out = loadAxis(AcsAxis::X, coords);
    for (auto& m : loadAxis(AcsAxis::Y, coords)) out.push_back(std::move(m));
    if (handedOver) {
        std::string why;
        // An invalid handed-over value is reported, and the value from the file is used instead.
        if (!storeSquareness(*handedOver, coords, &why)) {
            out.push_back({0, "RightAngleCompen: " + why});
            for (auto& m : loadSquareness(coords)) out.push_back(std::move(m));
        }
    } else {
        for (auto& m : loadSquareness(coords)) out.push_back(std::move(m));
    }
    return out;
}

}  // namespace z9
