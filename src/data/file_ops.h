#pragma once
// The File menu's operations on the measurement list: New, Open, Merge, Save / Save as, the autosave
// and the report format. Each takes the operator host for its dialogs and messages; the window calls
// them and afterwards refreshes the grid (GridModel::refreshGrid), shows the video tab and sets the
// title from MeasureFileState::windowTitle().
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "data/data_file.h"
#include "data/measure_list.h"
#include "data/report_file.h"
#include "data/report_format.h"
#include "shell/ccd_calibration.h"
#include "shell/home_folder.h"
#include "shell/units.h"

namespace z9 {

class OperatorHost;

// The current file name: the last report file saved or data file opened or merged.
struct MeasureFileState {
    std::string currentFile;
    // Fingerprint of the list as it was last saved to or read from a file (listFingerprint).
    std::size_t savedFingerprint = 0;
    // "ZETA900 - " + currentFile.
    std::string windowTitle() const { return "ZETA900 - " + currentFile; }
};

// Everything a report needs besides the list.
struct ReportSettings {
    ReportFormat format;
    ReportOptions options;
};

// Folders and names in the home folder.
std::filesystem::path dataFolder(const HomeFolder& home);    // DATA/ORG
std::filesystem::path reportFolder(const HomeFolder& home);  // DATA/REP
std::filesystem::path autosavePath(const HomeFolder& home);  // AutoSave.tmp
std::filesystem::path reportFormatPath(const HomeFolder& home);  // DataForm.FMD

// miNewClick: clears the current file name, asks "This will clear the whole data !..." and on Yes
// clears the list. True when the list was cleared.
bool newMeasurementList(MeasureList& list, MeasureFileState& state, OperatorHost& host);

struct LoadOutcome {
    bool chosen = false;     // a file was picked (false: the dialog was cancelled)
    bool opened = false;     // the file could be read
    DataFileInfo info;
    std::string path;
    // Replace mode read the file: the grid selects row 1, column 4 before it is rebuilt
    // (GridModel::selectRow(1, 4), then refreshGrid()).
    bool selectFirstRow = false;
};

// loadDataFile: the open dialog (title "Load the measured data", filter "*.ORG", first folder DATA/ORG
// or the current file's folder), then loadDataFileFrom.
LoadOutcome loadDataFile(MeasureList& list, MeasureFileState& state, const HomeFolder& home, OperatorHost& host,
                         LoadMode mode, const CcdCalibration& cal);
// Reads `path` into the list as miOpen (Replace) or miMergeFile (Append) do, with the messages: "Can't
// open this original file.", a refused line as "<file>:<line>: <reason>" (what was read stays), the
// calibration text of a file that carries one, and for older files the old-file notice with the aid
// size conversion. An empty file is refused and leaves the list as it was. Sets the current file.
LoadOutcome loadDataFileFrom(const std::filesystem::path& path, MeasureList& list, MeasureFileState& state,
                             OperatorHost& host, LoadMode mode, const CcdCalibration& cal);

// Writes the data file; "Can't open this file." when it cannot be written.
bool writeDataFile(const std::filesystem::path& path, const MeasureList& list, double magnification,
                   OperatorHost* host, std::string* error = nullptr);
// Writes the report file; same message.
bool writeReportFile(const std::filesystem::path& path, const MeasureList& list, const ReportSettings& report,
                     const DisplayState& display, OperatorHost* host, std::string* error = nullptr);

// miSaveClick: `saveAs` is the menu's tag (0 Save, 1 Save as). Save as (or no current file) asks for
// the report file ("Save measured data", "*.REP", DATA/REP or the current file's folder); plain save
// takes the current name with its last three characters replaced by "REP". The report is written,
// then a second dialog asks for the data file ("*.ORG", DATA/ORG). True when the report was written.
bool saveMeasurement(const MeasureList& list, MeasureFileState& state, const HomeFolder& home, OperatorHost& host,
                     bool saveAs, const ReportSettings& report, const DisplayState& display, double magnification);

// A fingerprint of the records and original data as a data file would hold them (0 for an empty list).
std::size_t listFingerprint(const MeasureList& list);
// The list now matches a file (saved, or read in place of the list).
void markListSaved(MeasureFileState& state, const MeasureList& list);
// True when the list holds records that no file has as they are now.
bool hasUnsavedRecords(const MeasureFileState& state, const MeasureList& list);
// Before the window closes: when the list holds unsaved records, asks whether to save them first.
// Save runs `save` (which returns whether it saved); false means the close is called off (Cancel, or
// the save was cancelled or failed). The close steps delete the autosave, so without this question a
// measured list would be lost silently.
bool confirmCloseWithUnsavedRecords(const MeasureFileState& state, const MeasureList& list, OperatorHost& host,
                                    const std::function<bool()>& save);

// The autosave: written every minute by the main timer, read back at the first paint after an
// abnormal end, deleted by a normal close.
bool writeAutosave(const HomeFolder& home, const MeasureList& list, std::string* error = nullptr);
// Appends the autosave's records when the file exists; "Can't open this file." when it exists but
// cannot be read. True when records were read.
bool loadAutosave(const HomeFolder& home, MeasureList& list, OperatorHost& host);
void deleteAutosave(const HomeFolder& home);

// The calibration text shown after loading a file that carries calibration c.
std::string calibrationMessage(double c, double lensDisplayFactor);
// The notice shown for files without a calibration value.
std::string oldFileMessage();

}  // namespace z9
