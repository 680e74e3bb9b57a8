#pragma once
// The multiple aid frames: a list of frames of real size edited in the grid sgMultShap of the
// dialog FormMultShap ("NO.", "Type", "Width", "Height", "Angle", "Pen Style", "Pen Width",
// "Color"), whose last row is always an empty entry row. Lives for the run, not saved.
#include <array>
#include <string>
#include <vector>

#include "draw/canvas.h"

namespace z9 {

struct MultiFrame {
    int type = 1;        // 1 circle, 2 square, 3 rectangle
    double width = 0;    // display units
    double height = 0;
    int angle = 0;       // whole degrees
    int penStyle = 0;    // 0 solid, 1 dashed
    int penWidth = 1;
    int colour = 1;      // 1 red, 2 yellow, 3 black, 4 white, 5 blue, 6 green
};

Color multiFrameColour(int code);

class MultiFrameTable {
public:
    enum Column { No = 0, Type, Width, Height, Angle, PenStyle, PenWidth, Colour, ColumnCount };
    using Row = std::array<std::string, ColumnCount>;

    MultiFrameTable() { rows_.push_back(Row{}); }

    bool useMultiShap = false;  // cbUseMultiShap "使用多重輔助框"

    // The grid rows, the last one the empty entry row.
    const std::vector<Row>& rows() const { return rows_; }
    // Typing into a cell. Typing into the entry row makes it an entry (number set, empty Angle and
    // Pen Style "0", empty Pen Width, Color and Type "1") and adds a new entry row.
    void editCell(int row, int column, const std::string& text);
    // Key release in a cell: Type 1–3, Pen Style 0/1, Color 1–6; for types other than 3 an edit of
    // Width is copied to Height and one of Height to Width.
    void keyReleased(int row, int column);
    // The Delete key on an entry row: removes it, the rows below move up and are numbered again.
    void deleteRow(int row);
    // The listed frames (entry rows), numbers read like the grid shows them.
    std::vector<MultiFrame> frames() const;

private:
    std::vector<Row> rows_;
};

}  // namespace z9
