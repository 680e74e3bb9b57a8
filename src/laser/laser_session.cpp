/*
 * Keeps the taught rows of a laser run, one base row per group followed by its measuring points.
 * It also holds the state that teaching, measuring and the automatic run share: the current group
 * and point, the base reference height (base reading plus copper thickness) and the running
 * thickness sum. That sum feeds the group average stored in the base row. Rows hold µm per layer;
 * taking and running write only the last layer, and earlier layers come from newLayer or a layer
 * file. The file methods convert the mm on disk to µm, find the teaching file a measurement names,
 * and report failures through refuse. The free functions gather COA values from several
 * measurement files.
 */
#include "laser/laser_session.h"

#include <algorithm>
#include <cstdio>

#include "laser/laser_texts.h"
#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9::laser {

namespace {

// Gives 0 for a name that is not four digits, the same as for a base's point number.
int pointOf(const std::string& name) {
    int g = 0, p = 0;
    return splitName(name, g, p) ? p : 0;
}

int groupOf(const std::string& name) {
    int g = 0, p = 0;
    return splitName(name, g, p) ? g : 0;
}

// The file name of a path written on any system ("C:\\DATA\\A.LTD" or "/home/x/A.LTD").
std::string baseName(const std::string& path) {
    // Splits on either separator, so a Windows path read on another system still gives "A.LTD"
    // from "C:\\DATA\\A.LTD".
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

LaserSession::LaserSession(OperatorHost& host, LaserMachine& machine, BasicData& basic, std::filesystem::path homeDir)
    : host_(host), machine_(machine), basic_(basic), home_(std::move(homeDir)) {}

void LaserSession::notify() {
    if (changed) changed();
}

// Keeps the message for callers and shows it. Callers that assign lastError_ afterwards keep the
// detailed error while the shorter message is the one shown.
void LaserSession::refuse(const std::string& message) {
    lastError_ = message;
    host_.showMessage(message);
}

void LaserSession::setCurrentRow(int row) {
    // The cursor ranges from 0 to the row count. The count means past the last row, where goTo
    // reports the last record.
    cursor_ = std::clamp(row, 0, static_cast<int>(rows_.size()));
    notify();
}

int LaserSession::lastBaseRow() const {
    // Scans backward for the nearest base row and returns -1 when there is none.
    for (int r = static_cast<int>(rows_.size()) - 1; r >= 0; --r)
        if (rows_[static_cast<std::size_t>(r)].isBase()) return r;
    return -1;
}

bool LaserSession::startTeaching() {
    if (busy()) return false;
    // Asks for confirmation only when rows exist. Answering no leaves all rows and counters
    // unchanged.
    if (!rows_.empty() && !host_.askYesNo(text(kTextClearTeaching))) return false;
    rows_.clear();
    layers_ = 1;
    cursor_ = 0;
    group_ = point_ = 0;
    haveBaseRef_ = false;
    baseRefUm_ = sumUm_ = 0;
    teachingFile_.clear();
    notify();
    return true;
}

Take LaserSession::takeBase() {
    Take t;
    if (busy()) return t.kind = Take::Refused, t;
    // The height is read before the checks. When a later check refuses, the reading is still
    // returned in t.heightUm, but nothing is recorded.
    const auto h = machine_.readHeight();
    if (!h) return t;  // Failed
    t.heightUm = *h;
    // A second base right after a base, with no point taken in between, is refused as NoPoints.
    if (group_ > 0 && point_ == 0 && !rows_.empty()) {
        host_.showMessage(text(kTextBaseWithoutPoints));
        return t.kind = Take::NoPoints, t;
    }
    // Group numbers have two digits, so no group beyond 99 can be started.
    if (group_ >= kMaxGroups) {
        host_.showMessage(kMsgTooManyGroups);
        return t.kind = Take::Refused, t;
    }
    t.at = machine_.position();
    ++group_;
    point_ = 0;
    sumUm_ = 0;
    // The new base row has one cell per layer. Its last cell holds the raw reading until the first
    // point of the group replaces it with the group average.
    LaserRow row{entryName(group_, 0), t.at.xUm, t.at.yUm, std::vector<std::optional<double>>(static_cast<std::size_t>(layers_))};
    row.values.back() = *h;
    rows_.push_back(std::move(row));
    // The reference adds the copper thickness: a reading of 1000 with base 35 gives 1035, so a
    // point reading 1150 is 115 µm thick before compensation.
    baseRefUm_ = *h + basic_.base;
    haveBaseRef_ = true;
    t.row = static_cast<int>(rows_.size()) - 1;
    // The cursor is placed past the last row, so the next goTo reports the last record.
    cursor_ = static_cast<int>(rows_.size());
    t.kind = Take::Base;
    notify();
    return t;
}

Take LaserSession::takeMeasure() {
    Take t;
    if (busy()) return t.kind = Take::Refused, t;
    if (!haveBaseRef_ || group_ == 0) {
        host_.showMessage(kMsgNoBaseYet);
        return t.kind = Take::Refused, t;
    }
    if (point_ >= kMaxPointsInGroup) {
        host_.showMessage(kMsgTooManyPoints);
        return t.kind = Take::Refused, t;
    }
    const auto h = machine_.readHeight();
    if (!h) return t;
    // With compensationHigh 100 and compensation 5, the factor is 1.05, so 115 becomes 120.75.
    // With compensationHigh 0 the thickness is left unchanged.
    const double thickness = basic_.compensated(*h - baseRefUm_);
    t.heightUm = thickness;
    // Outside the acceptance window the point is dropped: no row is added, the counters stay as
    // they were, and the thickness is still returned to the caller.
    if (basic_.windowOn() && !basic_.inWindow(thickness)) return t.kind = Take::Dropped, t;
    t.at = machine_.position();
    ++point_;
    LaserRow row{entryName(group_, point_), t.at.xUm, t.at.yUm, std::vector<std::optional<double>>(static_cast<std::size_t>(layers_))};
    row.values.back() = thickness;
    rows_.push_back(std::move(row));
    sumUm_ += thickness;
    // The average is refreshed after every point: thicknesses of 100, 110 and 120 leave 110 in the
    // base row's last cell.
    updateGroupAverage(lastBaseRow());
    t.row = static_cast<int>(rows_.size()) - 1;
    cursor_ = static_cast<int>(rows_.size());
    t.kind = Take::Recorded;
    notify();
    return t;
}

void LaserSession::updateGroupAverage(int baseRow) {
    if (baseRow < 0 || point_ <= 0) return;
    // Writes into the last layer only, the same cell the base reading occupied.
    rows_[static_cast<std::size_t>(baseRow)].values.back() = sumUm_ / point_;
}

bool LaserSession::goTo() {
    // At or past the end nothing moves and the message is shown.
    if (cursor_ >= static_cast<int>(rows_.size())) {
        host_.showMessage(kMsgLastRecord);
        return false;
    }
    const auto& r = rows_[static_cast<std::size_t>(cursor_)];
    // The cursor advances whatever moveTo returns.
    machine_.moveTo(r.xUm, r.yUm);
    ++cursor_;
    notify();
    return true;
}

RunEnd LaserSession::autoRun(const std::function<void(const RunStep&)>& each) {
    // Refused while a run is going on or when there are no rows to visit.
    if (running_ || rows_.empty()) return RunEnd::Refused;
    if (!machine_.gaugeOn()) return RunEnd::Failed;
    // Answering yes cancels before any value or counter changes.
    if (host_.askYesNo(text(kTextStopRun))) return RunEnd::Cancelled;
    running_ = true;
    stopRequested_ = false;
    // Clears running_ on every return from the loop below, including a stop and a failure.
    struct Done {
        bool& r;
        ~Done() { r = false; }
    } done{running_};
    // Only the last layer is cleared. Values of earlier layers stay.
    for (auto& r : rows_) r.values.back().reset();
    cursor_ = 0;
    group_ = point_ = 0;
    haveBaseRef_ = false;
    sumUm_ = 0;
    int baseRow = -1;
    notify();
    while (cursor_ < static_cast<int>(rows_.size())) {
        // Lets queued events run so a stop request can set stopRequested_ before the next move.
        // Ending the program also stops the run.
        host_.pumpEvents();
        if (stopRequested_ || host_.terminating()) return RunEnd::Stopped;
        const std::size_t i = static_cast<std::size_t>(cursor_);
        if (!machine_.moveTo(rows_[i].xUm, rows_[i].yUm)) return RunEnd::Failed;
        // Waits the configured delay after the move before reading the height.
        host_.delayMs(basic_.delayMs);
        const auto h = machine_.readHeight();
        if (!h) return RunEnd::Failed;
        RunStep step;
        step.row = cursor_;
        step.readingUm = *h;
        // A base row stores its raw reading and resets the group's sum and point count. It takes
        // its group from the row's name rather than from counting.
        if (rows_[i].isBase()) {
            step.base = true;
            step.valueUm = *h;
            rows_[i].values.back() = *h;
            baseRefUm_ = *h + basic_.base;
            haveBaseRef_ = true;
            sumUm_ = 0;
            point_ = 0;
            group_ = groupOf(rows_[i].name);
            baseRow = cursor_;
        } else {
            const double thickness = basic_.compensated(*h - baseRefUm_);
            step.valueUm = thickness;
            rows_[i].values.back() = thickness;
            sumUm_ += thickness;
            // Only rows whose name gives a point number above 0 add to the count that divides the
            // sum.
            point_ = pointOf(rows_[i].name) > 0 ? point_ + 1 : point_;
            // The average goes to the base row met in this run. Before any base row, baseRow is -1
            // and no average is written.
            updateGroupAverage(baseRow);
        }
        ++cursor_;
        notify();
        if (each) each(step);
        host_.pumpEvents();
        // A stop asked for while the last row was being taken still ends as Done.
        if (stopRequested_ && cursor_ < static_cast<int>(rows_.size())) return RunEnd::Stopped;
    }
    host_.showMessage(text(kTextRunDone));
    return RunEnd::Done;
}

bool LaserSession::newLayer() {
    // Refused with a message when there are no rows or a run or other work is busy.
    if (rows_.empty() || busy()) {
        host_.showMessage(text(kTextNeedMeasuredRows));
        return false;
    }
    if (layers_ >= kMaxLayers) return false;
    ++layers_;
    // Appends an empty cell to every row. The new layer is now last, so later takes and runs write
    // into it.
    for (auto& r : rows_) r.values.emplace_back();
    notify();
    return true;
}

// --- files ---------------------------------------------------------------------------------------

bool LaserSession::saveTeaching(const std::filesystem::path& path) {
    // Only names and positions are saved. Measured values do not go into the teaching file.
    std::vector<TeachEntry> entries;
    for (const auto& r : rows_) entries.push_back({r.name, r.xUm, r.yUm});
    std::string error;
    if (!writeLaserText(path, teachingFileText(entries), &error)) {
        refuse(kMsgCantSaveTeach);
        return false;
    }
    // Remembered as the teaching file that measurement and layer files name.
    teachingFile_ = path.string();
    return true;
}

std::optional<std::vector<TeachEntry>> LaserSession::loadTeachEntries(const std::filesystem::path& path) {
    std::string textUtf8, error;
    if (!readLaserText(path, textUtf8, &error)) {
        refuse(kMsgCantOpenFile);
        // The general message is shown, while lastError_ keeps the reader's detailed error.
        lastError_ = error;
        return std::nullopt;
    }
    auto entries = parseTeachingFile(textUtf8, path.string(), &error);
    if (!entries) refuse(error);
    return entries;
}

// Replaces every row with one per entry and `layers` empty cells, and puts the cursor at the first
// row.
void LaserSession::replaceRows(const std::vector<TeachEntry>& entries, int layers) {
    rows_.clear();
    layers_ = layers;
    for (const auto& e : entries)
        rows_.push_back({e.name, e.xUm, e.yUm, std::vector<std::optional<double>>(static_cast<std::size_t>(layers))});
    cursor_ = 0;
    // Group and point continue from the last row, so the next base taken starts the group after
    // it.
    group_ = rows_.empty() ? 0 : groupOf(rows_.back().name);
    point_ = rows_.empty() ? 0 : pointOf(rows_.back().name);
    // The base reading of the last group is not in the file: a new point needs a new base.
    haveBaseRef_ = false;
    sumUm_ = 0;
}

bool LaserSession::openTeaching(const std::filesystem::path& path) {
    if (busy()) return false;
    auto entries = loadTeachEntries(path);
    if (!entries) return false;
    replaceRows(*entries, 1);
    teachingFile_ = path.string();
    notify();
    return true;
}

std::vector<MeasureLine> LaserSession::measureLines() const {
    std::vector<MeasureLine> out;
    for (const auto& r : rows_) {
        MeasureLine l{r.name, std::nullopt};
        if (r.values.back()) l.valueMm = *r.values.back() * 0.001;
        out.push_back(l);
    }
    return out;
}

std::string LaserSession::proposedMeasureName(const std::string& yymmdd) const {
    // The last four characters, taken to be the extension, are dropped. Stem "A" with date text
    // "D" gives "A-D-0001.LMD", or "-0002" and so on when that file already exists. Up to 9999
    // names are tried, and the result is empty if all exist.
    if (teachingFile_.size() <= 4) return {};
    const std::string stem = teachingFile_.substr(0, teachingFile_.size() - 4);
    char buf[32];
    for (int n = 1; n < 10000; ++n) {
        std::snprintf(buf, sizeof buf, "-%04d.LMD", n);
        const std::string name = stem + "-" + yymmdd + buf;
        std::error_code ec;
        if (!std::filesystem::exists(name, ec)) return name;
    }
    return {};
}

bool LaserSession::saveMeasure(const std::filesystem::path& path) {
    // Saving needs a teaching file name longer than four characters, the same test
    // proposedMeasureName uses.
    if (teachingFile_.size() <= 4) {
        refuse(text(kTextNeedTeachingFile));
        return false;
    }
    std::string error;
    if (!writeLaserText(path, measureFileText(teachingFile_, measureLines()), &error)) {
        refuse(kMsgCantSaveMeasure);
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> LaserSession::findTeachingFile(const std::string& named,
                                                                    const std::filesystem::path& from) const {
    std::error_code ec;
    if (named.empty()) return std::nullopt;
    // Looks in three places in order: the name as written (absolute, or relative to the working
    // directory), then beside the measurement file, then the home folder, using the file name
    // alone for the last two.
    if (std::filesystem::is_regular_file(named, ec)) return std::filesystem::path(named);
    const std::string base = baseName(named);
    if (base.empty()) return std::nullopt;
    const auto beside = from.parent_path() / base;
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
    if (!home_.empty() && std::filesystem::is_regular_file(home_ / base, ec)) return home_ / base;
    return std::nullopt;
}

bool LaserSession::openMeasure(const std::filesystem::path& path) {
    if (busy()) return false;
    std::string textUtf8, error;
    if (!readLaserText(path, textUtf8, &error)) {
        refuse(kMsgCantOpenMeasure);
        lastError_ = error;
        return false;
    }
    const auto file = parseMeasureFile(textUtf8, path.string(), &error);
    if (!file) {
        refuse(error);
        return false;
    }
    const auto teaching = findTeachingFile(file->teachingFile, path);
    if (!teaching) {
        refuse(path.string() + ": the teaching file \"" + file->teachingFile + "\" is missing");
        return false;
    }
    const auto entries = loadTeachEntries(*teaching);
    if (!entries) return false;
    // A measurement may hold fewer records than the teaching file has points, never more. Each
    // record must carry the name of the teaching entry at the same position.
    if (file->lines.size() > entries->size()) {
        refuse(path.string() + ": more records than the teaching file has points");
        return false;
    }
    for (std::size_t i = 0; i < file->lines.size(); ++i)
        if (file->lines[i].name != (*entries)[i].name) {
            refuse(path.string() + ": record " + std::to_string(i + 1) + " \"" + file->lines[i].name +
                   "\" does not match the teaching file's \"" + (*entries)[i].name + "\"");
            return false;
        }
    // The rows are rebuilt from the teaching file with one layer. Teaching points without a record
    // keep empty cells.
    replaceRows(*entries, 1);
    // The file holds mm; the rows hold µm as a live run does.
    for (std::size_t i = 0; i < file->lines.size(); ++i)
        if (file->lines[i].valueMm) rows_[i].values.back() = *file->lines[i].valueMm * 1000.0;
    teachingFile_ = teaching->string();
    notify();
    return true;
}

bool LaserSession::saveLayers(const std::filesystem::path& path) {
    if (rows_.empty()) {
        refuse(text(kTextNeedMeasuredRows));
        return false;
    }
    if (teachingFile_.size() <= 4) {
        refuse(text(kTextLayersNeedTeachingFile));
        return false;
    }
    std::vector<std::vector<std::optional<double>>> cells;
    for (const auto& r : rows_) {
        std::vector<std::optional<double>> row;
        for (const auto& v : r.values) row.push_back(v ? std::optional<double>(*v * 0.001) : std::nullopt);
        cells.push_back(std::move(row));
    }
    std::string error;
    if (!writeLaserText(path, layerFileText(teachingFile_, layers_, cells), &error)) {
        refuse(kMsgCantOpenFile);
        return false;
    }
    return true;
}

bool LaserSession::openLayers(const std::filesystem::path& path) {
    if (busy()) return false;
    std::string textUtf8, error;
    if (!readLaserText(path, textUtf8, &error)) {
        refuse(kMsgCantOpenFile);
        lastError_ = error;
        return false;
    }
    const auto file = parseLayerFile(textUtf8, path.string(), &error);
    if (!file) {
        refuse(error);
        return false;
    }
    // The parser accepts a file with no "TotalLayers:" line and no rows, so a missing count is
    // caught here.
    if (file->layers == 0) {
        refuse(path.string() + ": no \"TotalLayers:\" line");
        return false;
    }
    const auto teaching = findTeachingFile(file->teachingFile, path);
    if (!teaching) {
        refuse(path.string() + ": the teaching file \"" + file->teachingFile + "\" is missing");
        return false;
    }
    const auto entries = loadTeachEntries(*teaching);
    if (!entries) return false;
    if (file->rows.size() > entries->size()) {
        refuse(path.string() + ": more records than the teaching file has points");
        return false;
    }
    // The rows take the file's layer count. Any cell left empty in the file stays empty.
    replaceRows(*entries, file->layers);
    for (std::size_t i = 0; i < file->rows.size(); ++i)
        for (std::size_t k = 0; k < file->rows[i].size(); ++k)
            if (file->rows[i][k]) rows_[i].values[k] = *file->rows[i][k] * 1000.0;
    teachingFile_ = teaching->string();
    notify();
    return true;
}

LaserSession::CoaValues LaserSession::coaValues() const {
    CoaValues out;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A group enters the COA when its base row has a value and at least one point before the
        // next base has a value. Its value is the base row's last cell, which holds the group
        // average once points are taken.
        if (!rows_[i].isBase() || !rows_[i].values.back()) continue;
        bool points = false;
        for (std::size_t j = i + 1; j < rows_.size() && !rows_[j].isBase(); ++j)
            if (rows_[j].values.back()) points = true;
        if (points) out.um.push_back(*rows_[i].values.back());
        else out.emptyGroups.push_back(rows_[i].name.substr(0, 2));
    }
    return out;
}

bool LaserSession::saveCoa(const std::filesystem::path& path) {
    const auto values = coaValues();
    std::vector<double> mm;
    // Values are converted from µm to mm for the file.
    for (double v : values.um) mm.push_back(v * 0.001);
    const auto content = coaText(mm);
    if (!content) {
        refuse(kMsgTooMuchData);
        return false;
    }
    // Groups left out are named in a message, but the file is still written.
    if (!values.emptyGroups.empty()) {
        std::string names;
        for (const auto& g : values.emptyGroups) names += (names.empty() ? "" : ", ") + g;
        host_.showMessage("Groups without measuring points are left out of the COA file: " + names);
    }
    std::string error;
    if (!writeLaserText(path, *content, &error)) {
        refuse(kMsgCantSaveCoa);
        return false;
    }
    return true;
}

std::optional<MultiCoa> collectMultiCoa(OperatorHost& host, const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> present;
    for (const auto& f : files) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(f, ec)) {
            present.push_back(f);
            continue;
        }
        // For each missing file the host asks a question. A yes answer ends the collection with
        // nothing, a no skips the file.
        if (host.askYesNo(text(kTextMissingFile) + f.string())) return std::nullopt;
    }
    if (present.empty()) {
        host.showMessage(text(kTextNoFileExists));
        return std::nullopt;
    }
    MultiCoa out;
    for (const auto& f : present) {
        std::string textUtf8, error;
        if (!readLaserText(f, textUtf8, &error)) {
            host.showMessage(error);
            return std::nullopt;
        }
        const auto file = parseMeasureFile(textUtf8, f.string(), &error);
        if (!file) {
            host.showMessage(error);
            return std::nullopt;
        }
        const auto& lines = file->lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Only base lines are used. A group counts when the very next line is one of its
            // points. An empty base value counts as 0.0, and values past the 96th are only counted
            // in leftOut.
            if (pointOf(lines[i].name) != 0) continue;
            const bool points = i + 1 < lines.size() && pointOf(lines[i + 1].name) != 0;
            if (!points) {
                out.emptyGroups.push_back(f.filename().string() + ": " + lines[i].name.substr(0, 2));
                continue;
            }
            if (out.mm.size() < static_cast<std::size_t>(kMaxCoaValues)) out.mm.push_back(lines[i].valueMm.value_or(0.0));
            else ++out.leftOut;
        }
    }
    return out;
}

bool saveMultiCoa(OperatorHost& host, const MultiCoa& coa, const std::filesystem::path& path) {
    const auto content = coaText(coa.mm);
    std::string error;
    // The same message is shown both when coaText refuses the values and when the write fails.
    if (!content || !writeLaserText(path, *content, &error)) {
        host.showMessage(kMsgCantSaveMultiCoa);
        return false;
    }
    return true;
}

}  // namespace z9::laser
