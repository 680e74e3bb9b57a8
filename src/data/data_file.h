#pragma once
// The measurement data file ("ORG") and the autosave file ("AutoSave.tmp"): text and reading. The
// current revision is written; every older revision is read.
//
//   #ZETA900 Measurement Data for Rev8.6 2005.03.30.
//   CCDCalibrationAvg: <M>
//   <three original-data record lines>
//   <one record line per record>
//   #END
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/measure_list.h"
#include "data/record_line.h"
#include "shell/line_reader.h"

namespace z9 {

inline constexpr const char* kDataFileHeader = "#ZETA900 Measurement Data for Rev8.6 2005.03.30.";

enum class LoadMode { Replace, Append };

// What a read found besides the records.
struct DataFileInfo {
    Revision revision = Revision::None;
    double calibration = 0.0;   // "CCDCalibrationAvg:" value; 0 when the file has none
    int firstRecord = 0;        // position of the first record this read appended
    int recordsRead = 0;        // records appended
    int originalsRead = 0;      // original-data records replaced
    std::optional<LineError> error;  // the line that stopped the read; what came before is kept
};

// The whole data file for `list`, written with calibration `magnification` (pixels per mm).
std::string dataFileText(const MeasureList& list, double magnification);
// The autosave body: original data, records, "#END"; no header, no calibration line.
std::string autosaveText(const MeasureList& list);

// Reads a data file's text into `list`. Replace mode clears the list first; append mode keeps it.
// Revisions 3.1 and unmarked get id = position + 1; every record raises nextId past its id. A
// revision 8.6 file's first three record lines replace the original data. Reading stops at "#END" or
// at the first refused line (DataFileInfo::error); what was read until then stays in the list.
DataFileInfo readDataFileText(std::string_view content, MeasureList& list, LoadMode mode);
// Reads an autosave body (three original-data lines, then record lines of revision 8.6) and appends.
DataFileInfo readAutosaveText(std::string_view content, MeasureList& list);

// Older files stored the aid sizes in pixels: converts aidSize1/aidSize2 of the records
// [first, first + n) to millionths of a millimetre with magnification M (pixels per mm):
// trunc(value / M * 1 000 000). Nothing happens for M <= 0.
void convertOldAidSizes(MeasureList& list, int first, int n, double magnification);

// A data file of any revision as the current data file, in one pass without a list: the text
// dataFileText gives for the list readDataFileText reads. A file without a calibration is written with
// `fallback` (pixels per mm) as its magnification and its records' aid sizes converted with it, as
// convertOldAidSizes does. The text goes to `sink` in pieces of about a megabyte; nothing goes when
// the file has no calibration and `fallback` is not positive (DataFileInfo::calibration is then 0).
// Reading stops at a refused line (DataFileInfo::error) or when `sink` returns false; what went to
// the sink until then is no whole file.
DataFileInfo convertDataFileText(std::string_view content, double fallback,
                                 const std::function<bool(std::string_view)>& sink);
// The same into `out`, which stays empty when reading stops at a refused line.
DataFileInfo convertDataFileText(std::string_view content, double fallback, std::string& out);

// The largest data file the program reads (bytes).
inline constexpr std::size_t kMaxDataFileBytes = kMaxTextFileBytes;

}  // namespace z9
