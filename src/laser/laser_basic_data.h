#pragma once
// The laser basic data: copper plate thickness, nominal paste thickness and tolerance, the
// thickness compensation and the two values of the step-type thickness function, persisted in
// "LaserBasicData.dat" of the home folder as "Key: value" lines in a fixed order and "#END".
#include <filesystem>
#include <optional>
#include <string>

namespace z9::laser {

inline constexpr const char* kBasicDataFileName = "LaserBasicData.dat";
inline constexpr int kDefaultDelayMs = 4000;

struct BasicData {
    double base = 0.0;              // "LaserBase:" copper plate thickness, µm, added to every base reading
    double soild = 0.0;             // "LaserSoild:" nominal paste thickness, mm; 0: no acceptance window
    double tolerance = 0.0;         // "LaserTolerance:" half width of the window, mm
    double compensationHigh = 0.0;  // "LaserCompensationHigh:" reference thickness; 0: no compensation
    double compensation = 0.0;      // "LaserCompensation:" compensation at the reference thickness
    double setVar = 0.05;           // "LaserSetVar:" light-reflection compensation (step-type function)
    double faultCalibration = 0.0;  // "LaserFaultCalibration:" calibration of the step-type function
    int delayMs = kDefaultDelayMs;  // EditDelayTime: wait after a move (not in the file)

    // The thickness after compensation.
    double compensated(double thicknessUm) const {
        return compensationHigh != 0.0 ? (compensation / compensationHigh + 1.0) * thicknessUm : thicknessUm;
    }
    bool windowOn() const { return soild != 0.0; }
    // True when the thickness lies inside [(soild − tolerance)·1000, (soild + tolerance)·1000].
    bool inWindow(double thicknessUm) const {
        return thicknessUm >= (soild - tolerance) * 1000.0 && thicknessUm <= (soild + tolerance) * 1000.0;
    }
    // "OK"/"NG" against the window, "-" when it is off.
    const char* judgement(double thicknessUm) const { return !windowOn() ? "-" : inWindow(thicknessUm) ? "OK" : "NG"; }
    // EditDelayTime: a value below 1 stands for 1000.
    static int delayFromEdit(int ms) { return ms < 1 ? 1000 : ms; }
};

// Reads the file. A missing file leaves `data` as it is and returns true (silent, as at start-up);
// a malformed one is refused whole with "FILE:LINE: reason" in `error`.
bool readBasicData(const std::filesystem::path& path, BasicData& data, std::string* error = nullptr);
// The file's text: one "Key: %lf" line per value in the fixed order, then "#END".
std::string basicDataText(const BasicData& data);
bool writeBasicData(const std::filesystem::path& path, const BasicData& data, std::string* error = nullptr);

// A number typed into one of the dialog's edits: a plain decimal number, nothing else; `nonNegative`
// refuses a negative value (the tolerance).
std::optional<double> parseStrictNumber(const std::string& text, bool nonNegative = false);

}  // namespace z9::laser
