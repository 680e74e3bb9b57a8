/*
 * Measures board thickness with a laser against four base points. A session first takes four
 * bases, each storing the machine position and the height read there, and orders them once the
 * fourth is in. After that, each measurement becomes a row: near a base the thickness is the
 * height minus that base's height; elsewhere it is compensated against a board height interpolated
 * from the bases. Rows 0 to 3 are always the bases and the rest are measurements numbered in
 * order. Every change calls the changed callback, and fileText turns the rows into the saved text.
 */
#include "laser/four_base.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "laser/laser_files.h"
#include "laser/laser_texts.h"
#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9::laser {

namespace {

struct Along {
    double other = 0, height = 0;
};

// One step: the point on the line through a and b whose first coordinate is q.
std::optional<Along> step(double a1, double b1, double h1, double a2, double b2, double h2, double q) {
    // Returns nothing when the two first coordinates are closer than kMinBaseSpanUm. A q outside
    // them extrapolates. Example: a from 0 to 100, b from 0 to 50, h from 10 to 20 with q 25 gives
    // t 0.25, other 12.5 and height 12.5.
    if (std::abs(a2 - a1) < kMinBaseSpanUm) return std::nullopt;
    const double t = (q - a1) / (a2 - a1);
    return Along{b1 + t * (b2 - b1), h1 + t * (h2 - h1)};
}

const char* const kBaseNames[4] = {"基-1", "基-2", "基-3", "基-4"};

}  // namespace

std::array<BasePoint, 4> orderBases(std::array<BasePoint, 4> b) {
    auto swapIf = [&](int i, int j, bool c) {
        if (c) std::swap(b[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)]);
    };
    // Example: bases (0,0), (0,100), (100,0), (100,100) leave the x swaps idle. The y swaps then
    // give (0,100), (0,0), (100,100), (100,0): in each pair 0-1 and 2-3 the larger y comes first.
    swapIf(0, 1, b[0].xUm > b[1].xUm);
    swapIf(0, 2, b[0].xUm > b[2].xUm);
    swapIf(1, 2, b[1].xUm > b[2].xUm);
    swapIf(1, 3, b[1].xUm > b[3].xUm);
    swapIf(0, 1, b[0].yUm < b[1].yUm);
    swapIf(2, 3, b[2].yUm < b[3].yUm);
    return b;
}

std::optional<double> boardHeightAt(const std::array<BasePoint, 4>& o, double x, double y) {
    // hA: along 1–3 and 2–4 at x, then between both along y.
    const auto a13 = step(o[0].xUm, o[0].yUm, o[0].heightUm, o[2].xUm, o[2].yUm, o[2].heightUm, x);
    const auto a24 = step(o[1].xUm, o[1].yUm, o[1].heightUm, o[3].xUm, o[3].yUm, o[3].heightUm, x);
    if (!a13 || !a24) return std::nullopt;
    const auto hA = step(a13->other, 0, a13->height, a24->other, 0, a24->height, y);
    // hB: along 1–2 and 3–4 at y, then between both along x.
    const auto b12 = step(o[0].yUm, o[0].xUm, o[0].heightUm, o[1].yUm, o[1].xUm, o[1].heightUm, y);
    const auto b34 = step(o[2].yUm, o[2].xUm, o[2].heightUm, o[3].yUm, o[3].xUm, o[3].heightUm, y);
    if (!b12 || !b34) return std::nullopt;
    const auto hB = step(b12->other, 0, b12->height, b34->other, 0, b34->height, x);
    // Any step across bases that are too close together makes the height unknown; otherwise the
    // result is the mean of the two estimates.
    if (!hA || !hB) return std::nullopt;
    return (hA->height + hB->height) / 2.0;
}

FourBaseSession::FourBaseSession(OperatorHost& host, LaserMachine& machine, const BasicData& basic)
    : host_(host), machine_(machine), basic_(basic) {}

void FourBaseSession::notify() {
    if (changed) changed();
}

void FourBaseSession::open() {
    basesTaken_ = 0;
    bases_ = {};
    rows_.clear();
    notify();
}

bool FourBaseSession::takeBase() {
    // The reading is done before anything is stored, so a failed read adds no row.
    if (basesTaken_ >= 4) return false;
    const auto h = machine_.readHeight();
    if (!h) return false;
    const Position p = machine_.position();
    bases_[static_cast<std::size_t>(basesTaken_)] = {p.xUm, p.yUm, *h};
    rows_.push_back({kBaseNames[basesTaken_], p.xUm, p.yUm, *h, {}});
    ++basesTaken_;
    if (basesTaken_ == 4) {
        bases_ = orderBases(bases_);
        // Until the fourth base, the rows keep the order the bases were taken in. Then they are
        // rewritten in the new order, with names by position.
        for (std::size_t k = 0; k < 4; ++k) rows_[k] = {kBaseNames[k], bases_[k].xUm, bases_[k].yUm, bases_[k].heightUm, {}};
    }
    notify();
    return true;
}

FourBaseSession::Measured FourBaseSession::takeMeasure() {
    if (basesTaken_ < 4) return Measured::Refused;
    const auto h = machine_.readHeight();
    if (!h) return Measured::Failed;
    const Position p = machine_.position();
    FourBaseRow row;
    row.xUm = p.xUm;
    row.yUm = p.yUm;
    // The first base, in order, that lies within kNearBaseUm in both X and Y decides. Such a
    // thickness is not compensated.
    for (std::size_t k = 0; k < 4 && !row.valueUm; ++k)
        if (std::abs(p.xUm - bases_[k].xUm) < kNearBaseUm && std::abs(p.yUm - bases_[k].yUm) < kNearBaseUm) {
            row.valueUm = *h - bases_[k].heightUm;
            row.via = "base" + std::to_string(k + 1);
        }
    Measured result = Measured::Thickness;
    if (!row.valueUm) {
        row.via = "interp";
        if (const auto b = boardHeightAt(bases_, p.xUm, p.yUm)) {
            row.valueUm = basic_.compensated(*h - *b);
        } else {
            // The row is still added, with no value, and the message comes only after the
            // callback.
            result = Measured::TooClose;
        }
    }
    rows_.push_back(row);
    renumber();
    notify();
    if (result == Measured::TooClose) host_.showMessage(text(kTextBasesTooClose));
    return result;
}

void FourBaseSession::renumber() {
    char buf[32];
    for (std::size_t i = 4; i < rows_.size(); ++i) {
        // Example: row 4 becomes number 01. Past 99 the number takes three digits.
        std::snprintf(buf, sizeof buf, "量%02d", static_cast<int>(i - 3));
        rows_[i].name = buf;
    }
}

bool FourBaseSession::deleteRow(int row) {
    if (row < 4 || row >= static_cast<int>(rows_.size())) {
        // Base rows are refused with a message, while other rows out of range are refused
        // silently.
        if (row >= 0 && row < 4) host_.showMessage(text(kTextBaseRowDelete));
        return false;
    }
    rows_.erase(rows_.begin() + row);
    renumber();
    notify();
    return true;
}

std::string FourBaseSession::fileText() const {
    std::string s = "#雷射測厚量測檔(4 基點)(Unit = mm) It's made by VORTANE ZETA900 SYSTEM.\n";
    // Total counts only the measurement rows, although the four base rows are written as well,
    // with an empty value cell.
    const int points = rows_.size() > 4 ? static_cast<int>(rows_.size()) - 4 : 0;
    s += "Total = " + std::to_string(points) + "\n#Start\n";
    for (const auto& r : rows_) {
        const std::string v = r.valueUm ? valueCell(*r.valueUm) : "";
        s += r.name + "  " + positionCell(r.xUm) + "  " + positionCell(r.yUm) + "  " + v + "\n";
    }
    s += "#END\n";
    return s;
}

bool FourBaseSession::save(const std::filesystem::path& path) {
    std::string error;
    if (!writeLaserText(path, fileText(), &error)) {
        // On failure the host shows a fixed message and nothing is written.
        host_.showMessage(kMsgCantSaveMultiCoa);
        return false;
    }
    return true;
}

}  // namespace z9::laser
