#pragma once
// The measurement list as a spreadsheet (.xlsx), laid out as the report file is:
//
//   row 1   "ZETA900 Measurement Data."
//   row 2   "Unit = mm"
//   row 4   the titles of the report columns
//   row 5+r the cells of the r-th record that is not excluded (r also fills the "NO." column)
//
// A cell whose report text is one number is a number cell holding the full value in the display
// unit (angles in degrees), shown with the current decimals ("0.000"; Up Tol. "+0.000;-0.000");
// every other cell is its text without padding, always a string (a name "=A1" stays text).
// Written in constant-memory mode to a temporary file that replaces the target when complete.
#include <filesystem>
#include <string>

#include "data/measure_list.h"
#include "data/report_file.h"
#include "data/report_format.h"
#include "shell/units.h"

namespace z9::reports {

struct SpreadsheetResult {
    bool ok = false;
    int rows = 0;  // rows written (3 + records)
    std::string error;
};

// Refuses an empty list with "There is no data in measured area.".
SpreadsheetResult writeSpreadsheet(const std::filesystem::path& path, const MeasureList& list,
                                   const ReportFormat& format, const DisplayState& display,
                                   const ReportOptions& options);

// The number a report cell stands for, in the display unit, when its text is one number.
bool reportCellNumber(const MeasureList& list, int position, int item, int lineNumber, const DisplayState& display,
                      const std::string& text, double& value);

}  // namespace z9::reports
