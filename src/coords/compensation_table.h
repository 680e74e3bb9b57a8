#pragma once
// Stage error compensation table of one axis: the scale reading and the true position of every
// glass-ruler mark, measured on a few bands across the other axis. The forward lookup turns a scale
// reading into the true position, the inverse lookup a true position into the scale reading.
#include <filesystem>
#include <string>
#include <vector>

namespace z9 {

class CompensationTable {
public:
    bool active() const { return active_; }
    int bandCount() const { return static_cast<int>(bands_.size()); }
    int pointsPerBand() const { return points_; }
    const std::vector<double>& bands() const { return bands_; }

    // Makes the table active with `bands` (ascending band positions, µm) and per band `points`
    // raw/true pairs, band after band. False (table left inactive) on inconsistent sizes.
    bool set(std::vector<double> bands, int points, std::vector<double> raw, std::vector<double> truth);
    void deactivate() { active_ = false; }

    // The band for a value v of the other axis: the nearest band by midpoints.
    int bandFor(double v) const;
    // raw → true in band b (b is clamped into the table).
    double lookup(double x, int b) const;
    // true → raw in band b.
    double inverseLookup(double x, int b) const;

private:
    static double interpolate(double x, const double* from, const double* to, int n);
    bool active_ = false;
    int points_ = 0;
    std::vector<double> bands_;
    std::vector<double> raw_;
    std::vector<double> true_;
};

// Result of loading an axis table from its main file and band files.
struct CompensationLoad {
    bool loaded = false;
    int textId = 0;  // language text of the failure: 6035 file missing, 6036 band file bad
    std::string detail;  // the file concerned ("file:line: reason" for a refused line)
};

// Loads "CAL\ACSDataX.TXT" (or Y) with its band files ("ACSDataX.150" for a band at 150 mm). The
// table becomes active only when every band loaded. A missing main file leaves the table inactive
// with loaded = false and textId 0 (nothing to report).
CompensationLoad loadCompensationTable(const std::filesystem::path& mainFile, CompensationTable& table);

// Name of the band file of a main file for a band at `bandUm` micrometres.
std::filesystem::path bandFileName(const std::filesystem::path& mainFile, double bandUm);

}  // namespace z9
