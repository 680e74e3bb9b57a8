#pragma once
// Paste thickness against four base points (PanelLaserHighOn4Point): four base points on the bare
// board around the measuring area, then measuring points whose thickness is their height minus the
// board height there.
//
// Board height B at (x, y) from the four ordered bases (1 top left, 2 bottom left, 3 top right,
// 4 bottom right): hA steps along the pairs 1–3 and 2–4 at x, then between both results along y;
// hB along the pairs 1–2 and 3–4 at y, then between both along x; B = (hA + hB) / 2. Each step
// takes the signed t = (q − a1) / (a2 − a1), so B is exact on a tilted plane inside the bases and
// outside them, and equals a base's height at that base. Two points closer than 100 µm on a step's
// axis give text 6020. A measuring point within 1.5 mm (in x and in y) of a base takes that base's
// height, without compensation.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "laser/laser_basic_data.h"
#include "laser/laser_machine.h"

namespace z9 {
class OperatorHost;
}

namespace z9::laser {

struct BasePoint {
    double xUm = 0, yUm = 0, heightUm = 0;
};

inline constexpr double kNearBaseUm = 1500.0;
inline constexpr double kMinBaseSpanUm = 100.0;

// The compare-and-exchange ordering of the four bases.
std::array<BasePoint, 4> orderBases(std::array<BasePoint, 4> b);
// B at (x, y) from ordered bases; nothing when two points of a step lie closer than kMinBaseSpanUm
// on its axis.
std::optional<double> boardHeightAt(const std::array<BasePoint, 4>& ordered, double xUm, double yUm);

struct FourBaseRow {
    std::string name;  // "基-1" … "基-4", "量01" …
    double xUm = 0, yUm = 0;
    std::optional<double> valueUm;  // base: raw height; point: thickness (none after 6020)
    std::string via;                // points: "base1" … "base4" or "interp"
};

class FourBaseSession {
public:
    FourBaseSession(OperatorHost& host, LaserMachine& machine, const BasicData& basic);

    // LaserHighOn4PointClick: empty grid, base button "基準點-1".
    void open();
    // 1–4: the base the button takes next; 5 when all four are taken.
    int nextBase() const { return basesTaken_ + 1; }
    bool measuring() const { return basesTaken_ == 4; }
    const std::vector<FourBaseRow>& rows() const { return rows_; }
    const std::array<BasePoint, 4>& bases() const { return bases_; }

    // The base button: takes base k. False on a gauge failure (nothing recorded).
    bool takeBase();
    // The measure button. Nothing on a gauge failure (nothing recorded); a row without thickness
    // (text 6020) when the bases do not span the interpolation.
    enum class Measured { Thickness, TooClose, Failed, Refused };
    Measured takeMeasure();
    // Deletes measuring row `row` (0-based over rows(); rows 0–3 are the bases: text 6022).
    bool deleteRow(int row);
    // The measurement file: "(Unit = mm)" header, "Total = N" (measuring points), the rows.
    std::string fileText() const;
    bool save(const std::filesystem::path& path);
    std::function<void()> changed;

private:
    void notify();
    void renumber();

    OperatorHost& host_;
    LaserMachine& machine_;
    const BasicData& basic_;
    std::array<BasePoint, 4> bases_{};
    int basesTaken_ = 0;
    std::vector<FourBaseRow> rows_;
};

}  // namespace z9::laser
