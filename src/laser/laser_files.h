#pragma once
// The laser thickness files, as pure text functions (the session reads and writes them):
//  - teaching file (LTD): the taught points, positions in µm;
//  - measurement file (LMD): one value per taught point, in mm;
//  - multi-layer file (LMM): one value per point and layer, in mm;
//  - COA file: the group averages for the customer's quality system, in mm.
// Texts are built in UTF-8; on disk they are Big5 (the header's "μ" is U+03BC), UTF-8 is read too.
// Readers parse the whole text before anything is replaced and refuse a bad file with
// "FILE:LINE: reason".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z9::laser {

inline constexpr int kMaxGroups = 99;         // names carry the group in two digits
inline constexpr int kMaxPointsInGroup = 99;  // and the point in two
inline constexpr int kMaxEntries = kMaxGroups * (kMaxPointsInGroup + 1);
inline constexpr int kMaxCoaValues = 96;      // 12 blocks of 8
inline constexpr int kMaxLayers = 99;

// "%02d%02d" of group and point; point 0 is the group's base point.
std::string entryName(int group, int point);
// Group and point of a name of four digits with group 1–99; false otherwise.
bool splitName(std::string_view name, int& group, int& point);

struct TeachEntry {
    std::string name;
    double xUm = 0, yUm = 0;  // workpiece position
};

// Teaching file.
std::string teachingFileText(const std::vector<TeachEntry>& entries);
// Entries of a teaching file; the first must be a base point and every point must belong to the
// group of the base before it.
std::optional<std::vector<TeachEntry>> parseTeachingFile(std::string_view text, const std::string& file,
                                                         std::string* error);

// Measurement file: per row the name and the value cell (mm; empty: no value).
struct MeasureLine {
    std::string name;
    std::optional<double> valueMm;
};
struct MeasureFile {
    std::string teachingFile;  // the rest of the "TeachingFile:" line
    std::vector<MeasureLine> lines;
};
std::string measureFileText(const std::string& teachingFile, const std::vector<MeasureLine>& lines);
std::optional<MeasureFile> parseMeasureFile(std::string_view text, const std::string& file, std::string* error);

// Multi-layer file: per row one cell per layer (mm; empty: no value).
struct LayerFile {
    std::string teachingFile;
    int layers = 0;
    std::vector<std::vector<std::optional<double>>> rows;
};
std::string layerFileText(const std::string& teachingFile, int layers,
                          const std::vector<std::vector<std::optional<double>>>& rows);
std::optional<LayerFile> parseLayerFile(std::string_view text, const std::string& file, std::string* error);

// COA file of values in mm: "A", "1", "HOUR" before every 8th value, "%.3lf;@@" per value, "END".
// Nothing when there are more than kMaxCoaValues.
std::optional<std::string> coaText(const std::vector<double>& valuesMm);

// The grid's texts: positions "%7.3lf" of µm × 0.001, values "%7.4lf".
std::string positionCell(double um);
std::string valueCell(double um);

// Reads a file the program wrote (Big5 or UTF-8) into UTF-8; false with `error` naming the file.
bool readLaserText(const std::filesystem::path& path, std::string& utf8, std::string* error);
// Writes UTF-8 text as Big5, atomically.
bool writeLaserText(const std::filesystem::path& path, const std::string& utf8, std::string* error);

}  // namespace z9::laser
