/*
 * Keeps the multiple-frame grid as text rows. editCell stores typed text and turns the trailing
 * entry row into a numbered entry with defaults. keyReleased clamps Type, Pen Style and Color, and
 * mirrors Width and Height for non-rectangles. deleteRow renumbers the rows. frames parses every
 * row except the entry row into MultiFrame values.
 */
#include "video/multi_frames.h"

#include <algorithm>
#include <cmath>

#include "shell/units.h"

namespace z9 {

namespace {

// Empty or unparsable text counts as 0.
double num(const std::string& s) {
    double v = 0;
    return parseNumber(s, v) ? v : 0.0;
}

}  // namespace

Color multiFrameColour(int code) {
    switch (code) {
    case 2: return {255, 255, 0};
    case 3: return {0, 0, 0};
    case 4: return {255, 255, 255};
    case 5: return {0, 0, 255};
    case 6: return {0, 128, 0};
    // Code 1 and any code outside 2–6 draw red.
    default: return {255, 0, 0};
    }
}

void MultiFrameTable::editCell(int row, int column, const std::string& text) {
    // Column No cannot be typed into; it is set by the table.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column <= No || column >= ColumnCount) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    r[static_cast<std::size_t>(column)] = text;
    if (row == static_cast<int>(rows_.size()) - 1) {
        r[No] = std::to_string(row + 1);
        if (r[Angle].empty()) r[Angle] = "0";
        if (r[PenStyle].empty()) r[PenStyle] = "0";
        if (r[PenWidth].empty()) r[PenWidth] = "1";
        if (r[Colour].empty()) r[Colour] = "1";
        if (r[Type].empty()) r[Type] = "1";
        rows_.push_back(Row{});
    }
}

void MultiFrameTable::keyReleased(int row, int column) {
    // The entry row is excluded, so it keeps its empty cells.
    if (row < 0 || row >= static_cast<int>(rows_.size()) - 1) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    const double type = num(r[Type]);
    // Examples: "2.5" becomes "2", "0" or "abc" becomes "1", and "7" becomes "3".
    if (type <= 1) r[Type] = "1";
    else if (type >= 3) r[Type] = "3";
    else r[Type] = "2";
    if (num(r[PenStyle]) != 0) r[PenStyle] = "1";
    const double colour = num(r[Colour]);
    // A value inside 1–6 stays as typed, so "2.5" remains, and frames later truncates it to 2.
    if (colour <= 0) r[Colour] = "1";
    else if (colour > 6) r[Colour] = "6";
    if (r[Type] != "3") {
        if (column == Width) r[Height] = r[Width];
        else if (column == Height) r[Width] = r[Height];
    }
}

void MultiFrameTable::deleteRow(int row) {
    // The entry row cannot be deleted. The renumbering also skips it.
    if (row < 0 || row >= static_cast<int>(rows_.size()) - 1) return;
    rows_.erase(rows_.begin() + row);
    for (std::size_t k = 0; k + 1 < rows_.size(); ++k) rows_[k][No] = std::to_string(k + 1);
}

std::vector<MultiFrame> MultiFrameTable::frames() const {
    std::vector<MultiFrame> out;
    for (std::size_t k = 0; k + 1 < rows_.size(); ++k) {
        const Row& r = rows_[k];
        MultiFrame f;
        f.type = static_cast<int>(num(r[Type]));
        f.width = num(r[Width]);
        f.height = num(r[Height]);
        f.angle = static_cast<int>(num(r[Angle]));
        f.penStyle = num(r[PenStyle]) != 0 ? 1 : 0;
        // A pen width below 1 is raised to 1.
        f.penWidth = std::max(1, static_cast<int>(num(r[PenWidth])));
        f.colour = static_cast<int>(num(r[Colour]));
        out.push_back(f);
    }
    return out;
}

}  // namespace z9
