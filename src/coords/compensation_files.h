#pragma once
// The files of the stage error compensation besides the table loader: the main file and the band
// files of an axis as text, the squareness file "ACSDataA.TXT", glass-ruler standard files and their
// separation into a standard that starts at another mark. Readers refuse bad input with the
// language text and the file named; writers go through writeFileAtomic.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace z9 {

inline constexpr int kMaxRulerPoints = 151;   // points of one run, entries of a standard file
inline constexpr double kMaxSquarenessRad = 0.01;

// "CAL\ACSDataX.TXT": points per band and the band positions (µm, written in the order given).
std::string compensationMainText(int points, const std::vector<double>& bandsUm);
// A band file (also the layout of "ACSDataX2.TXT"): the raw and true position of every mark (µm).
std::string compensationBandText(int intervalMm, const std::vector<double>& rawUm, const std::vector<double>& trueUm);

// One band read back from a band-layout file.
struct BandFile {
    int points = 0;
    int intervalMm = 0;
    std::vector<double> raw, truth;
};
// Reads a band-layout file; false with `error` ("file:line: reason" or the file) when the counts
// disagree, a value is not finite or the positions do not ascend.
bool readBandFile(const std::filesystem::path& file, BandFile& out, std::string* error = nullptr);

// --- squareness ---------------------------------------------------------------------------------

std::string squarenessText(double rad);  // "RightAngleCompen: %lf" in 1e-7 rad
bool writeSquarenessFile(const std::filesystem::path& file, double rad, std::string* error = nullptr);
// The squareness of "ACSDataA.TXT" in radians. nullopt when the file is missing (message empty) or
// refused (message set: not a number, or more than kMaxSquarenessRad).
std::optional<double> readSquarenessFile(const std::filesystem::path& file, std::string* message = nullptr);

// --- glass-ruler standards ----------------------------------------------------------------------

struct GlassStandard {
    std::vector<int> nominalMm;    // nominal position of each mark (mm)
    std::vector<double> trueMm;    // its true position (mm)
    // The true position of the mark at `nominalMm`, nullopt when the standard has none.
    std::optional<double> at(double nominalMm) const;
    std::size_t size() const { return nominalMm.size(); }
};

struct StandardLoad {
    bool ok = false;
    int textId = 0;       // 6047 cannot be opened, 6048 not a standard file
    std::string detail;   // the file, or "file:line: reason"
};
// Reads "STDGlassRuler:%5d%12.6lf" lines up to "#END": at least one and at most kMaxRulerPoints
// entries, finite numbers, nominal positions ascending.
StandardLoad readGlassStandard(const std::filesystem::path& file, GlassStandard& out);
std::string glassStandardText(const GlassStandard& s);

// GlassSTDSeparate: the standard whose mark k (nominal k × 10 mm) is old[k + s] − old[s] with
// s = startMm ÷ 10, for the marks the source has, written to the source's name without extension +
// suffix + ".TXT". Refused: empty suffix, start not a multiple of 10 or beyond the source, source
// unreadable. `written` gets the new file.
bool separateGlassStandard(const std::filesystem::path& source, int startMm, const std::string& suffix,
                           std::filesystem::path* written, std::string* error);

}  // namespace z9
