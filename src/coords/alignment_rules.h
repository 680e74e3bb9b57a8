#pragma once
// The rules of the workpiece alignment that need no machine: the angle of two points under the
// horizontal or vertical rule, the operator's angle input, and the original-data file (*.OGD) that
// keeps the work origin and the two alignment points.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace z9 {

class OperatorHost;

enum class AlignmentRule { Horizontal = 1, Vertical = 2 };  // the values are the file's marker

struct PlanePoint {
    double x = 0.0, y = 0.0;
};

// Angle in radians of the workpiece axis through p1 and p2 (machine coordinates) under `rule`;
// the table of cases: equal points give 0, a vertical pair under the horizontal rule π/2 or 3π/2,
// a horizontal pair under the vertical rule π/2 or 3π/2, otherwise the arctangent of the slope.
double alignmentAngle(AlignmentRule rule, PlanePoint p1, PlanePoint p2);

inline constexpr double kDegreesPerRadian = 57.29577951308232;

// The operator's angle text: a finite number within ±1e6 degrees; nullopt for anything else
// ("abc", "nan", "1e400", trailing junk).
std::optional<double> parseAngleInput(std::string_view text);
// The rotation the typed angle e adds to the aligned angle: 360 − e above 180, −e within ±180,
// −(e + 360) below −180.
double angleInputTurn(double e);

// One alignment point as the panels take it: machine X, Y, workpiece Z, scale X, Y.
struct AlignmentPoint {
    double machineX = 0.0, machineY = 0.0, workZ = 0.0, scaleX = 0.0, scaleY = 0.0;
};

struct OriginalDataFile {
    double zeroX = 0.0, zeroY = 0.0, zeroZ = 0.0;
    AlignmentPoint first, second;
    AlignmentRule rule = AlignmentRule::Horizontal;  // "OriginalData_Marker:"; files without it: horizontal
};

inline constexpr const char* kOgdHeader = "#This is the Original Data file that is made by ZETA900 SYSTEM.";
inline constexpr const char* kOgdReadMessage = "Can't open Original Data file.";
inline constexpr const char* kOgdWriteMessage = "Can't open the Original Data file.";

// Reads an OGD file: taken when it starts with the header or holds all 13 value keys, every value a
// finite number, and "#END" or the end of the file follows; keys it lacks keep the values of `base`.
// Otherwise false with the reason ("FILE:LINE: reason") in `error`.
bool parseOriginalData(std::string_view text, const std::string& source, const OriginalDataFile& base,
                       OriginalDataFile& out, std::string* error);
bool readOriginalData(const std::filesystem::path& path, const OriginalDataFile& base, OriginalDataFile& out,
                      std::string* error);
std::string formatOriginalData(const OriginalDataFile& data);
// Writes atomically; failure shows kOgdWriteMessage through `host`.
bool writeOriginalData(const std::filesystem::path& path, const OriginalDataFile& data, OperatorHost* host);

}  // namespace z9
