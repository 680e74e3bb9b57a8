/*
 * Carries out the File menu's work on a MeasureList through an OperatorHost, which supplies the
 * file dialogs, questions and messages. Loading picks a path and reads it with a size limit. It
 * refuses a blank file, parses the text in Replace or Append mode, and then either shows the
 * file's calibration or converts old aid sizes. Saving writes the report first and then, through a
 * second dialog, the data file, both via writeFileAtomic. MeasureFileState is the shared state:
 * currentFile steers the dialogs' first folder and plain Save's report name, and savedFingerprint,
 * compared with a hash of the list's data-file text, decides whether closing must ask to save.
 */
#include "data/file_ops.h"

#include <cstdio>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCantOpen = "Can't open this file.";
constexpr const char* kCantOpenOriginal = "Can't open this original file.";
constexpr const char* kUnsavedRecordsQuestion =
    "The measured data have not been saved to a file.\n\nSave them before the program ends?";

// Returns the current file's folder so a dialog reopens where the operator last worked. With no
// current file, or a bare name without a folder part, the given home subfolder is used instead.
std::string folderOfCurrentOr(const MeasureFileState& state, const fs::path& fallback) {
    if (state.currentFile.empty()) return fallback.string();
    fs::path p(state.currentFile);
    return p.has_parent_path() ? p.parent_path().string() : fallback.string();
}

}  // namespace

fs::path dataFolder(const HomeFolder& home) { return home.file("DATA\\ORG"); }
fs::path reportFolder(const HomeFolder& home) { return home.file("DATA\\REP"); }
fs::path autosavePath(const HomeFolder& home) { return home.file("AutoSave.tmp"); }
fs::path reportFormatPath(const HomeFolder& home) { return home.file("DataForm.FMD"); }

std::string oldFileMessage() { return text(6603); }

std::string calibrationMessage(double c, double lensDisplayFactor) {
    char buf[128];
    // A zero display factor would divide by zero, so the bracketed value is then shown as 0.
    const double shown = lensDisplayFactor != 0.0 ? c / lensDisplayFactor : 0.0;
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "%3.1lf(%2.1lf)", c * 0.3125, shown);
    return text(6031) + buf + text(6032);
}

bool newMeasurementList(MeasureList& list, MeasureFileState& state, OperatorHost& host) {
    // The name is cleared before the question, so the title loses its file even when the operator
    // answers No and the list stays.
    state.currentFile.clear();
    if (!host.askYesNo("This will clear the whole data !\n\nDo you really want to do ?")) return false;
    list.clearList();
    return true;
}

LoadOutcome loadDataFile(MeasureList& list, MeasureFileState& state, const HomeFolder& home, OperatorHost& host,
                         LoadMode mode, const CcdCalibration& cal) {
    FileDialogRequest req;
    req.title = "Load the measured data";
    req.folder = folderOfCurrentOr(state, dataFolder(home));
    req.filter = "*.ORG (*.ORG *.org);;All files (*)";
    req.defaultSuffix = "ORG";
    auto chosen = host.pickOpenFile(req);
    // A cancelled dialog or an empty choice returns a default outcome with chosen false, leaving
    // the list and the current file untouched.
    if (!chosen || chosen->empty()) return {};
    return loadDataFileFrom(*chosen, list, state, host, mode, cal);
}

LoadOutcome loadDataFileFrom(const fs::path& path, MeasureList& list, MeasureFileState& state, OperatorHost& host,
                             LoadMode mode, const CcdCalibration& cal) {
    LoadOutcome out;
    out.chosen = true;
    out.path = path.string();
    // The current file is set before reading, so a file that fails to open or is blank still
    // becomes the current name while opened stays false.
    state.currentFile = path.string();
    std::string content, why;
    if (!readFileLimited(path, content, kMaxDataFileBytes, &why)) {
        host.showMessage(kCantOpenOriginal);
        return out;
    }
    // A file of only spaces, tabs and line ends counts as empty and is refused before parsing, so
    // the list keeps its records.
    bool blank = true;
    for (char c : content)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            blank = false;
            break;
        }
    if (blank) {
        host.showMessage(kCantOpenOriginal + std::string("\n\n") + path.string() + ": the file is empty.");
        return out;
    }
    out.opened = true;
    out.selectFirstRow = mode == LoadMode::Replace;
    out.info = readDataFileText(content, list, mode);
    // A whole file read in place of the list is what the list now is; a merge or an old file whose aid
    // sizes are converted below is not.
    if (mode == LoadMode::Replace && !out.info.error && out.info.calibration != 0.0) markListSaved(state, list);
    // A refused line is reported but is not treated as failure: records read before it stay in the
    // list and opened remains true.
    if (out.info.error)
        host.showMessage(path.string() + ":" + std::to_string(out.info.error->line) + ": " + out.info.error->reason);
    // A calibration of 0 marks an older file. Its records, from firstRecord for recordsRead
    // entries, are converted with the calibration's magnification.
    if (out.info.calibration != 0.0) {
        host.showMessage(calibrationMessage(out.info.calibration, cal.showFactor));
    } else {
        host.showMessage(oldFileMessage());
        convertOldAidSizes(list, out.info.firstRecord, out.info.recordsRead, cal.magnification);
    }
    return out;
}

bool writeDataFile(const fs::path& path, const MeasureList& list, double magnification, OperatorHost* host,
                   std::string* error) {
    // The whole text is built before writeFileAtomic runs. On failure the host, when one is given,
    // shows one fixed message, and any detail goes only to error.
    if (!writeFileAtomic(path, dataFileText(list, magnification), error)) {
        if (host) host->showMessage(kCantOpen);
        return false;
    }
    return true;
}

bool writeReportFile(const fs::path& path, const MeasureList& list, const ReportSettings& report,
                     const DisplayState& display, OperatorHost* host, std::string* error) {
    if (!writeFileAtomic(path, reportText(list, report.format, display, report.options), error)) {
        if (host) host->showMessage(kCantOpen);
        return false;
    }
    return true;
}

bool saveMeasurement(const MeasureList& list, MeasureFileState& state, const HomeFolder& home, OperatorHost& host,
                     bool saveAs, const ReportSettings& report, const DisplayState& display, double magnification) {
    std::string reportPath;
    if (saveAs || state.currentFile.empty()) {
        FileDialogRequest req;
        req.title = "Save measured data";
        req.folder = folderOfCurrentOr(state, reportFolder(home));
        req.filter = "*.REP (*.REP *.rep);;All files (*)";
        req.defaultSuffix = "REP";
        auto chosen = host.pickSaveFile(req);
        // A cancelled dialog yields an empty path, which also empties currentFile. The report is
        // then skipped, but the data-file dialog below still opens and the call returns false.
        reportPath = chosen.value_or(std::string());
        state.currentFile = reportPath;
    } else {
        reportPath = state.currentFile;
        // Plain Save swaps the last three characters for REP, so A.ORG becomes A.REP; a name
        // shorter than three characters becomes just REP.
        reportPath.resize(reportPath.size() >= 3 ? reportPath.size() - 3 : 0);
        reportPath += "REP";
    }
    bool reportWritten = false;
    if (!reportPath.empty()) {
        // A failed report ends the save before the data dialog, so nothing is marked saved.
        if (!writeReportFile(reportPath, list, report, display, &host)) return false;
        reportWritten = true;
    }
    FileDialogRequest req;
    req.title = "Save measured data";
    req.folder = dataFolder(home).string();
    req.filter = "*.ORG (*.ORG *.org);;All files (*)";
    req.defaultSuffix = "ORG";
    auto dataPath = host.pickSaveFile(req);
    // Only a written data file marks the list saved, yet the result reports only whether the
    // report was written.
    if (dataPath && !dataPath->empty() && writeDataFile(*dataPath, list, magnification, &host)) markListSaved(state, list);
    return reportWritten;
}

std::size_t listFingerprint(const MeasureList& list) {
    // An empty list fingerprints as 0, the same value a fresh MeasureFileState holds.
    if (list.empty()) return 0;
    // Hashing with a fixed magnification of 0.0 keeps the fingerprint independent of the
    // magnification a save passes to dataFileText.
    return std::hash<std::string>{}(dataFileText(list, 0.0));
}

void markListSaved(MeasureFileState& state, const MeasureList& list) { state.savedFingerprint = listFingerprint(list); }

bool hasUnsavedRecords(const MeasureFileState& state, const MeasureList& list) {
    // An empty list never counts as unsaved, whatever fingerprint is stored.
    return !list.empty() && listFingerprint(list) != state.savedFingerprint;
}

bool confirmCloseWithUnsavedRecords(const MeasureFileState& state, const MeasureList& list, OperatorHost& host,
                                    const std::function<bool()>& save) {
    if (!hasUnsavedRecords(state, list)) return true;
    switch (host.askSaveDiscardCancel(kUnsavedRecordsQuestion)) {
        case SaveChoice::Save: return save();
        case SaveChoice::Discard: return true;
        case SaveChoice::Cancel: return false;
    }
    // Reached only for a SaveChoice value outside the three cases; the close is then called off.
    return false;
}

bool writeAutosave(const HomeFolder& home, const MeasureList& list, std::string* error) {
    return writeFileAtomic(autosavePath(home), autosaveText(list), error);
}

bool loadAutosave(const HomeFolder& home, MeasureList& list, OperatorHost& host) {
    std::error_code ec;
    const fs::path p = autosavePath(home);
    // A missing autosave, or an error while checking for it, returns false without a message.
    if (!fs::exists(p, ec)) return false;
    std::string content;
    if (!readFileLimited(p, content, kMaxDataFileBytes)) {
        host.showMessage(kCantOpen);
        return false;
    }
    DataFileInfo info = readAutosaveText(content, list);
    // A refused line is reported while the earlier records stay; success means at least one record
    // was read.
    if (info.error) host.showMessage(p.string() + ":" + std::to_string(info.error->line) + ": " + info.error->reason);
    return info.recordsRead > 0;
}

void deleteAutosave(const HomeFolder& home) {
    std::error_code ec;
    // The error_code overload keeps a missing or locked file from throwing, and its outcome is
    // ignored.
    fs::remove(autosavePath(home), ec);
}

}  // namespace z9
