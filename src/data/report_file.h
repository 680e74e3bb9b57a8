#pragma once
// The report file ("REP"): a fixed-width table of the records that are not excluded, with the columns
// of the report-format settings. Written in Big5; widths count Big5 bytes (a Chinese character takes
// two columns, as it does on a text printer).
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "data/report_format.h"
#include "shell/units.h"

namespace z9 {

struct ReportOptions {
    // "Value Type" of the report's basic data: the Value cell carries the labelled result text.
    bool valueType = false;
};

// The text of one cell of report item `item` (1-based) for the record at `position`; `lineNumber`
// is the running number of included records. Not padded, UTF-8.
std::string reportCell(const MeasureList& list, int position, int item, int lineNumber, const DisplayState& display,
                       const ReportOptions& options, const IdIndex* ids = nullptr);

// The lines the report file and the printed report share, UTF-8 without the line end, padded to the
// column widths as Big5 counts them (a Chinese character takes two columns): the title line, the
// rule line and the line of the record at `position` with the columns `columns` (format.columns()).
std::string reportTitleLine(const ReportFormat& format);
std::string reportRuleLine(const ReportFormat& format);
std::string reportRecordLine(const MeasureList& list, const std::vector<int>& columns, int position, int lineNumber,
                             const DisplayState& display, const ReportOptions& options, const IdIndex* ids = nullptr);

std::string reportText(const MeasureList& list, const ReportFormat& format, const DisplayState& display,
                       const ReportOptions& options = {});

}  // namespace z9
