#pragma once
// Labels: one small label per record on a label printer, "Courier New" 12 (the fixed report face),
// one line every text height h, 10 dots from the left edge:
//
//   0003                 the grid row number
//   Circle               grid column 1 (the kind)
//   X:12.500             grid columns 2 and 3 ("X:%-8s", "Y:%-8s"): tolerances in grid view mode 1
//   Y:3.000
//   D:1.000              grid column 4 (the result)
//   R:hole A             the record's name, only when it has one
//   --------------------
//
// The paper is 210 mm wide and round(1.4 × h × (lines + 4) × 8 / dots per mm) tenths of a millimetre
// long; labels that need more than the printer's largest paper continue on further pages of whole
// labels. The label printer is the first one whose name contains "EZ"; "EZ-2P" printers start three
// lines lower.
#include <optional>
#include <string>
#include <vector>

#include "data/grid_model.h"
#include "data/measure_list.h"
#include "draw/canvas.h"
#include "shell/units.h"

namespace z9 {
class OperatorHost;
}

namespace z9::reports {

class PrintHost;

inline constexpr const char* kNoLabelPrinter = "There is no label printer.";
inline constexpr const char* kNoMeasuredData = "There is no data in measured area.";
inline constexpr double kLabelPaperWidthMm = 210.0;
inline constexpr double kLabelMaxPaperMm = 2000.0;  // the longest custom paper a job asks for
inline constexpr double kLabelFontPoints = 12.0;

struct LabelPrinter {
    int index = -1;
    std::string name;
    int topOffsetLines = 0;  // 3 for an "EZ-2P"
};
// The first printer whose name contains "EZ"; nothing when there is none.
std::optional<LabelPrinter> chooseLabelPrinter(const std::vector<std::string>& printers);

// The lines of the label of record `position`, from the grid as it stands (its view mode).
std::vector<std::string> labelLines(const GridModel& grid, const MeasureList& list, int position);
// Lines of the labels of `positions`: 7 each, 6 for a record without a name.
int labelLineCount(const MeasureList& list, const std::vector<int>& positions);
// Paper length in tenths of a millimetre for `lines` lines of height h dots at `dotsPerMm`.
int labelPaperLength(double h, int lines, double dotsPerMm);

struct LabelLayout {
    double h = 0;               // line height in dots
    double topOffset = 0;       // dots
    int paperTenthsMm = 0;      // length of every page
    std::vector<std::vector<int>> pages;  // positions on each page
    double paperLengthMm() const { return paperTenthsMm / 10.0; }
};
// Pages of whole labels no longer than `maxPaperMm` (a label longer than that alone on its page).
LabelLayout layoutLabels(const MeasureList& list, const std::vector<int>& positions, double h, double dotsPerMm,
                         int topOffsetLines, double maxPaperMm = kLabelMaxPaperMm);
// Draws the pages, newPage() between them; the canvas's font must be the label font.
void drawLabels(Canvas& canvas, const GridModel& grid, const MeasureList& list, const LabelLayout& layout);

// The records from..to (0-based, clamped into the list).
std::vector<int> labelRange(const MeasureList& list, int from, int to);

struct LabelOutcome {
    bool printed = false;
    bool noPrinter = false;  // no "EZ" printer: the re-check run switches its label batches off
    int labels = 0;
    int pages = 0;
    std::string printer;
    double paperLengthMm = 0;
    std::string error;
};

// The range label print: labels for records from..to (clamped into the list) on the label printer
// of `printers`, texts from the grid of `list` in `display`'s view mode. Messages: "There is no data
// in measured area." (no record in the range) and "There is no label printer.", through `host`.
LabelOutcome printLabels(MeasureList& list, const DisplayState& display, int from, int to, PrintHost& printers,
                         OperatorHost& host);

}  // namespace z9::reports
