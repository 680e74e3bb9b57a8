#pragma once
// The measurement grid as a core model: the nine columns of every row as the grid's cells read, the
// titles, widths and colours of both view modes, the selection (the operator's pointer into the list),
// the exclusion toggle of column 6, the out-of-tolerance mark of column 8 and the scroll marker.
//
// How a view uses it:
//  - rowCount() rows (row 0 the titles, rows 1..count the records, then one empty row meaning
//    "append"), columnCount() columns; title(c), columnWidth(c) and gridColour() for the current view
//    mode. Ask cellText(row, column) and cellStyle(row, column) for the cells that are visible only:
//    each call formats one cell straight from its record, so a list of 100 000 records opens at once.
//  - After any change of records call showRecord(position) for one record (it also recomputes the
//    origin-dependent kinds and selects the next row) or refreshGrid() for all; after a change of
//    unit, decimals or view mode call refreshGrid(). Then repaint (a Qt model emits layoutChanged /
//    dataChanged). The selection lives here: mirror selectedRow()/selectedColumn() into the view and
//    call selectRow() when the operator clicks or moves.
//  - A click on column 6 goes to cellClicked(row, column): it toggles the record's exclusion and moves
//    the selection to column 5.
//  - The scroll panel: markerPosition(selectedRow(), panelHeight) for the marker,
//    rowAtMarkerY(y, panelHeight) while the left button drags, selectPrevious()/selectNext() for the
//    up and down buttons.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "data/measure_list.h"
#include "shell/units.h"

namespace z9 {

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kGridColourPositions = 0xFFFFE1;  // view mode 0, light cream
inline constexpr std::uint32_t kGridColourTolerances = 0xBFF9F9; // view mode 1, light cyan
inline constexpr std::uint32_t kOutOfToleranceColour = 0xFF0000;

struct CellStyle {
    bool outOfTolerance = false;  // fill red, text right-aligned at the cell's top
};

class GridModel {
public:
    static constexpr int kColumns = 9;

    // Both referenced objects must outlive the model. The view mode is display.gridViewMode.
    GridModel(MeasureList& list, const DisplayState& display) : list_(list), display_(display) {}

    static int columnCount() { return kColumns; }
    // Title row + one row per record + the empty row.
    int rowCount() const { return list_.count() + 2; }
    int viewMode() const { return display_.gridViewMode == 1 ? 1 : 0; }
    std::string title(int column) const;
    int columnWidth(int column) const;
    std::uint32_t gridColour() const { return viewMode() == 1 ? kGridColourTolerances : kGridColourPositions; }

    // Text of a cell; row 0 gives the titles, the empty row and unknown cells give "".
    std::string cellText(int row, int column) const;
    CellStyle cellStyle(int row, int column) const;
    // All nine texts of a row.
    std::array<std::string, kColumns> rowTexts(int row) const;
    // True when the record is judged and lies outside nominal + lowerTol .. nominal + upperTol.
    static bool outOfTolerance(const MeasureRecord& r);

    // Rebuilds the row of record `position`: recomputes it when it follows its origin (kinds 24–26)
    // and selects row position + 2.
    void showRecord(int position);
    // Rebuilds every row: recomputes the origin-dependent kinds in list order, clears column 8 and
    // keeps the selected row when it still exists (else the empty last row).
    void refreshGrid();

    int selectedRow() const { return selectedRow_; }
    int selectedColumn() const { return selectedColumn_; }
    // Clamped to 1 .. rowCount() - 1.
    void selectRow(int row, int column = -1);
    bool emptyRowSelected() const { return selectedRow_ >= list_.count() + 1; }
    // 0-based position of the selected record, or -1 for the empty row.
    int selectedPosition() const { return emptyRowSelected() ? -1 : selectedRow_ - 1; }
    void selectPrevious() { selectRow(selectedRow_ - 1); }
    void selectNext() { selectRow(selectedRow_ + 1); }

    // A click on a cell: on column 6 of a record's row toggles its exclusion and selects column 5.
    // Returns true when a record changed.
    bool cellClicked(int row, int column);

    // Column 8: the mark the automatic re-check writes ("O" or ""); kept until refreshGrid().
    void setOutMark(int row, const std::string& mark);

    // Scroll panel.
    int markerPosition(int row, int panelHeight) const;
    int rowAtMarkerY(int y, int panelHeight) const;

    // Switches the view mode (from the modify dialog): switching to mode 1 selects row 1, column 4;
    // every row is rebuilt.
    void setViewMode(DisplayState& display, int mode);

private:
    std::string nameCell(const MeasureRecord& r) const;
    int positionOfId(int id) const;

    MeasureList& list_;
    const DisplayState& display_;
    int selectedRow_ = 1;
    int selectedColumn_ = 4;
    std::unordered_map<int, std::string> outMarks_;  // by row
    // id -> first position, rebuilt when the list's version changes.
    mutable std::unordered_map<int, int> idIndex_;
    mutable std::uint64_t idIndexVersion_ = ~std::uint64_t{0};
};

}  // namespace z9
