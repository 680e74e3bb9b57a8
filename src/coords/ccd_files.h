#pragma once
// Named camera-calibration files (*.CCD, chosen by the operator) and the one check every change of
// the calibration goes through: the OK of a procedure, a named load, a lens value and a zoom entry
// take only values that the start-up reader would take again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace z9 {

class OperatorHost;

// Messages about CCD calibration files, in the loaded language.
std::string ccdSaveFailedMessage();       // the file could not be written
std::string ccdNotCalibrationMessage();   // the file holds no calibration
std::string ccdUnreadableMessage();       // the file's calibration cannot be used

// Why (calX, calY) cannot be a calibration: not finite, zero or less, or one more than twice the
// other. Empty when they can.
std::optional<std::string> calibrationProblem(double calX, double calY);

struct CcdFileValues {
    double calX = 0.0, calY = 0.0;
    std::optional<double> showFactor;  // "CCDCalibrationShow:" when the file has it
};

enum class CcdFileStatus { Loaded, NotCalibration, Unreadable };

struct CcdFileRead {
    CcdFileStatus status = CcdFileStatus::Unreadable;
    CcdFileValues values;
    std::string reason;  // "FILE: reason" or "FILE:LINE: reason"
};

// Reads the keys "CCDCalibrationX:", "CCDCalibrationY:" (and "CCDCalibrationShow:") until "#END".
// Loaded only when both scale keys were found with usable values; a key with a value that is no
// number, not finite, zero or negative, a ratio above 2 or a refused line gives NotCalibration.
CcdFileRead parseCcdFile(std::string_view text, const std::string& source);
CcdFileRead readCcdFile(const std::filesystem::path& path);

// "#CCD 倍率" (Big5), the two keys, "#END".
std::string formatNamedCcd(double calX, double calY);
// Writes atomically; failure shows ccdSaveFailedMessage() through `host`. Refuses unusable values.
bool writeNamedCcd(const std::filesystem::path& path, double calX, double calY, OperatorHost* host);

}  // namespace z9
