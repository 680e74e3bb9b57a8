/*
 * Turns a MeasureList into grid cells on demand. Each cellText call formats one cell from its
 * record and, by view mode, picks the title, coordinate or tolerance text using the column table
 * kLayout. The model also holds the selection, the column 8 marks keyed by row, and an
 * id-to-position cache used for relation names. refreshGrid and showRecord recompute
 * origin-dependent records through recomputeOriginKind before the view repaints. The cache
 * compares the list's version, so any edit that bumps the version rebuilds it on its next use.
 */
#include "data/grid_model.h"

#include <algorithm>
#include <cstdio>

#include "data/kinds.h"
#include "data/record_texts.h"
#include "data/relations.h"
#include "shell/texts.h"

namespace z9 {

namespace {

// A column title: a text id and the width in characters it is right-aligned to ("NO." in 6 gives
// "   NO."), for each view mode.
struct Title {
    int id;
    int width;
};

// Per column: the titles and pixel widths for view modes 0 and 1. A width of 0 hides columns 7 and
// 8 in mode 0.
struct ColumnLayout {
    Title title0;
    Title title1;
    int width0;
    int width1;
};

constexpr std::array<ColumnLayout, GridModel::kColumns> kLayout{{
    {{4450, 6}, {4450, 6}, 50, 50},
    {{4451, 17}, {4451, 17}, 140, 140},
    {{4452, 9}, {4457, 10}, 90, 80},
    {{4453, 9}, {4458, 11}, 90, 80},
    {{4454, 25}, {4454, 10}, 200, 103},
    {{4455, 10}, {4455, 10}, 96, 96},
    {{4456, 1}, {4456, 1}, 14, 14},
    {{4459, 11}, {4459, 11}, 0, 103},
    {{4460, 1}, {4460, 1}, 0, 14},
}};

// Counts characters, not bytes, so a title in another script is padded alike.
std::size_t characters(const std::string& s) {
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes, so only lead bytes are counted and
    // a two-byte letter counts once.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string GridModel::title(int column) const {
    if (column < 0 || column >= kColumns) return {};
    const auto& c = kLayout[static_cast<std::size_t>(column)];
    const Title& t = viewMode() == 1 ? c.title1 : c.title0;
    std::string s = text(t.id);
    const std::size_t n = characters(s);
    // Left padding right-aligns the title: NO. has 3 characters against a width of 6, so 3 spaces
    // go in front. A longer title is left as it is.
    if (n < static_cast<std::size_t>(t.width)) s.insert(0, static_cast<std::size_t>(t.width) - n, ' ');
    return s;
}

int GridModel::columnWidth(int column) const {
    if (column < 0 || column >= kColumns) return 0;
    const auto& c = kLayout[static_cast<std::size_t>(column)];
    return viewMode() == 1 ? c.width1 : c.width0;
}

int GridModel::positionOfId(int id) const {
    // The initial version ~0 is never a real list version, which forces a build on first use.
    if (idIndexVersion_ != list_.version()) {
        idIndex_.clear();
        idIndex_.reserve(static_cast<std::size_t>(list_.count()));
        // emplace does not overwrite, so with duplicate ids the earliest position is returned.
        for (int i = 0; i < list_.count(); ++i) idIndex_.emplace(list_.at(i).id, i);  // first one wins
        idIndexVersion_ = list_.version();
    }
    auto it = idIndex_.find(id);
    return it == idIndex_.end() ? -1 : it->second;
}

std::string GridModel::nameCell(const MeasureRecord& r) const {
    if (r.kind <= 200) return kindName(r.kind);
    // Kinds above 200 name two other records by id and show their 1-based row numbers. An id not
    // in the list gives 0.
    return relationName(r.kind, positionOfId(r.topLight[1]) + 1, positionOfId(r.topLight[2]) + 1);
}

std::string GridModel::cellText(int row, int column) const {
    if (column < 0 || column >= kColumns || row < 0) return {};
    if (row == 0) return title(column);
    const int p = row - 1;
    if (p >= list_.count()) return {};
    const MeasureRecord& r = list_.at(p);
    const bool angle = kind::isAngleKind(r.kind);
    const bool hasResult = resultTextOf(r.kind) != ResultText::None;
    switch (column) {
        case 0: {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%5d", row);
            return buf;
        }
        case 1: return nameCell(r);
        case 2:
        case 3: {
            const bool isX = column == 2;
            if (viewMode() == 1) {
                if (!hasResult) return {};
                return formatResult(display_, isX ? r.upperTol : r.lowerTol, angle);
            }
            double v = isX ? r.x[0] : r.y[0];
            // In mode 0 a record tied to an origin shows its coordinate relative to that origin,
            // except for an origin record itself. originNo is 1-based, hence the minus one.
            if (originCounts(list_, p) && !isOriginKind(r.kind)) {
                const MeasureRecord& o = list_.at(r.originNo - 1);
                v -= isX ? o.x[0] : o.y[0];
            }
            return display_.toDisplay(v);
        }
        case 4: return resultText(r, display_).value_or(std::string());
        case 5: return r.nameText();
        case 6: return r.excluded != 0 ? "X" : "";
        case 7:
            if (viewMode() != 1 || !hasResult) return {};
            return formatResult(display_, r.nominal, angle);
        case 8: {
            auto it = outMarks_.find(row);
            return it == outMarks_.end() ? std::string() : it->second;
        }
    }
    return {};
}

bool GridModel::outOfTolerance(const MeasureRecord& r) {
    if (r.excluded != 0) return false;
    // The negated range test also marks a NaN value1 as out. Example: nominal 10 with lowerTol
    // -0.1 and upperTol 0.1 accepts 9.9 to 10.1, so 10.2 is out.
    return !(r.nominal + r.lowerTol <= r.value1 && r.value1 <= r.nominal + r.upperTol);
}

CellStyle GridModel::cellStyle(int row, int column) const {
    CellStyle s;
    if (viewMode() != 1 || column != 4 || row < 1 || row > list_.count()) return s;
    s.outOfTolerance = outOfTolerance(list_.at(row - 1));
    return s;
}

std::array<std::string, GridModel::kColumns> GridModel::rowTexts(int row) const {
    std::array<std::string, kColumns> out;
    for (int c = 0; c < kColumns; ++c) out[static_cast<std::size_t>(c)] = cellText(row, c);
    return out;
}

void GridModel::showRecord(int position) {
    if (position < 0 || position >= list_.count()) return;
    // Kind 24 keeps the Z it was taken at: the grid has no Z reading of its own.
    recomputeOriginKind(list_, position, list_.at(position).z[0]);
    // Row position + 1 shows the record itself, so position + 2 moves the selection to the next
    // record or to the empty append row.
    selectRow(position + 2);
}

void GridModel::refreshGrid() {
    const int remembered = selectedRow_;
    outMarks_.clear();
    for (int p = 0; p < list_.count(); ++p) recomputeOriginKind(list_, p, list_.at(p).z[0]);
    // A remembered row beyond the shrunk list falls back to the last row, which is the empty one.
    selectRow(std::min(remembered, rowCount() - 1));
}

void GridModel::selectRow(int row, int column) {
    // With an empty list rowCount is 2, so row 1, the empty row, is the only choice; row 0, the
    // titles, is never selectable.
    selectedRow_ = std::clamp(row, 1, rowCount() - 1);
    if (column >= 0 && column < kColumns) selectedColumn_ = column;
}

bool GridModel::cellClicked(int row, int column) {
    if (column != 6) {
        selectRow(row, column);
        return false;
    }
    selectRow(row, 5);
    // The title row and the empty row change no record, though the selection has already moved.
    if (row < 1 || row > list_.count()) return false;
    MeasureRecord& r = list_.at(row - 1);
    r.excluded = r.excluded != 0 ? 0 : 1;
    return true;
}

void GridModel::setOutMark(int row, const std::string& mark) {
    if (mark.empty()) outMarks_.erase(row);
    else outMarks_[row] = mark;
}

int GridModel::markerPosition(int row, int panelHeight) const {
    if (row <= 1) return 5;
    const int rows = rowCount();
    // Maps the rows linearly onto the panel. With 10 records (rows 12) and height 200, row 6 gives
    // 5*200/10 = 100. An empty list puts the marker near the bottom.
    int pos = rows > 2 ? (row - 1) * panelHeight / (rows - 2) : panelHeight - 5;
    // The max keeps the upper bound at or above 5 on a panel shorter than 10.
    return std::clamp(pos, 5, std::max(5, panelHeight - 5));
}

int GridModel::rowAtMarkerY(int y, int panelHeight) const {
    const int rows = rowCount();
    if (panelHeight <= 0) return 1;
    // Inverse of markerPosition: y 100 in height 200 with rows 12 gives 100*10/200+1 = 6.
    return std::clamp(y * (rows - 2) / panelHeight + 1, 1, rows - 1);
}

void GridModel::setViewMode(DisplayState& display, int mode) {
    // Any mode other than 1 is stored as 0.
    display.gridViewMode = mode == 1 ? 1 : 0;
    if (mode == 1) selectRow(1, 4);
    refreshGrid();
}

}  // namespace z9
