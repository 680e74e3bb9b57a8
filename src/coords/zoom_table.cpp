/*
 * Reads, writes and records the zoom-step table. parseZoomTable goes through the text line by
 * line. It needs "Total:" before any entry key, opens an entry at each "Zoom:", and checks an
 * entry's completeness when the next one starts and at the end. readZoomTable adds the file check
 * around the parser. formatZoomTable produces the text the parser reads back, and writeZoomTable
 * stores it atomically. ZoomRecorder gathers steps in a pending table in the order open, then
 * markCentre and record for each step, then ok or cancel.
 */
#include "coords/zoom_table.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "coords/ccd_files.h"
#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/line_reader.h"
#include "shell/operator_host.h"

namespace z9 {

namespace {

// substr clamps to the line's length, so a line shorter than the key simply compares unequal.
bool startsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

enum Field { FZoom, FLens, FFocus, FCalX, FCalY, FOffX, FOffY, FieldCount };
// The order of these keys matches Field, and seen[] is indexed the same way.
constexpr std::string_view kKeys[FieldCount] = {"Zoom:", "Lens:", "Focus:", "CalibrationX:", "CalibrationY:",
                                                "CompensationX:", "CompensationY:"};

}  // namespace

std::string ZoomTable::caption(int i) const {
    char buf[64];
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "Zoom %.1f", entries.at(static_cast<std::size_t>(i)).zoom);
    return buf;
}

bool parseZoomTable(std::string_view text, const std::string& source, ZoomTable& out, std::string* error) {
    // out is emptied first so that every refusal leaves it empty; the table is built in t and
    // moved over only on success.
    out = ZoomTable{};
    ZoomTable t;
    LineReader lines(text);
    std::string_view line;
    // −1 means no "Total:" has been seen yet.
    int total = -1;
    bool seen[FieldCount] = {};
    auto refuse = [&](const std::string& why) {
        if (error) *error = source + ":" + std::to_string(lines.number()) + ": " + why;
        return false;
    };
    // Entries are numbered from 1. The check reports the first missing key in Field order, then
    // asks the calibration check about calX and calY.
    auto entryComplete = [&]() -> std::optional<std::string> {
        for (int f = 0; f < FieldCount; ++f)
            if (!seen[f]) return std::string(kKeys[f]) + " is missing in entry " + std::to_string(t.entries.size());
        const ZoomEntry& e = t.entries.back();
        if (auto why = calibrationProblem(e.calX, e.calY)) return "entry " + std::to_string(t.entries.size()) + ": " + *why;
        return std::nullopt;
    };
    const CNumbers cNumbers;
    while (lines.next(line)) {
        // Anything after "#END" is ignored.
        if (startsWith(line, "#END")) break;
        if (startsWith(line, "Total:")) {
            if (total >= 0) return refuse("a second \"Total:\"");
            // Skips the six characters of "Total:". strtol accepts leading spaces and ignores text
            // after the number.
            std::string v(line.substr(6));
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || errno != 0) return refuse("\"Total:\" holds no whole number");
            if (n < 0 || n > kZoomTableCapacity) return refuse("\"Total:\" must lie in 0-30");
            total = static_cast<int>(n);
            // "Total: 0" stops reading here, so any entries that follow are ignored and an empty
            // table loads.
            if (total == 0) break;
            continue;
        }
        int field = -1;
        for (int f = 0; f < FieldCount; ++f)
            if (startsWith(line, kKeys[f])) field = f;
        // Lines without a known key are skipped.
        if (field < 0) continue;
        if (total < 0) return refuse("\"" + std::string(kKeys[field]) + "\" before \"Total:\"");
        if (field == FZoom) {
            if (!t.entries.empty())
                if (auto why = entryComplete()) return refuse(*why);
            // Once the count is reached, a further "Zoom:" ends the reading. Example: with "Total:
            // 2", a third entry and everything after it are dropped.
            if (static_cast<int>(t.entries.size()) == total) break;  // an entry beyond the count ends reading
            t.entries.emplace_back();
            std::fill(std::begin(seen), std::end(seen), false);
        } else if (t.entries.empty()) {
            return refuse("\"" + std::string(kKeys[field]) + "\" before the first \"Zoom:\"");
        }
        // The value is what follows the key. strtod skips leading spaces and ignores trailing
        // text.
        std::string v(line.substr(kKeys[field].size()));
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        if (end == v.c_str()) return refuse("\"" + std::string(kKeys[field]) + "\" holds no number");
        if (!std::isfinite(d)) return refuse("\"" + std::string(kKeys[field]) + "\" is not a finite number");
        ZoomEntry& e = t.entries.back();
        if (field == FLens || field == FFocus) {
            // Lens and focus must be whole numbers within 32 bits before the cast, because
            // converting an out-of-range double to an integer is undefined.
            if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
                return refuse("\"" + std::string(kKeys[field]) + "\" must be a 32-bit whole count");
        }
        switch (field) {
        case FZoom: e.zoom = d; break;
        case FLens: e.lens = static_cast<std::int32_t>(d); break;
        case FFocus: e.focus = static_cast<std::int32_t>(d); break;
        case FCalX: e.calX = d; break;
        case FCalY: e.calY = d; break;
        case FOffX: e.offsetX = d; break;
        case FOffY: e.offsetY = d; break;
        default: break;
        }
        // A key repeated within one entry overwrites the earlier value.
        seen[field] = true;
    }
    if (lines.error()) {
        // A failure of the line reader is reported in its own form instead of through refuse.
        if (error) *error = lineErrorText(source, *lines.error());
        return false;
    }
    if (total < 0) return refuse("\"Total:\" is missing");
    // The last entry is checked here, since no following "Zoom:" triggers the check for it.
    if (!t.entries.empty())
        if (auto why = entryComplete()) return refuse(*why);
    if (static_cast<int>(t.entries.size()) < total)
        return refuse("\"Total: " + std::to_string(total) + "\" but " + std::to_string(t.entries.size()) + " entries");
    out = std::move(t);
    return true;
}

bool readZoomTable(const std::filesystem::path& path, ZoomTable& out, std::string* error) {
    out = ZoomTable{};
    std::error_code ec;
    // The error_code overload does not throw. A missing file means there is no table, so the error
    // is left empty.
    if (!std::filesystem::exists(path, ec)) {
        if (error) error->clear();
        return false;
    }
    std::string text;
    if (!readTextFile(path, text, error, 1 << 20)) return false;
    return parseZoomTable(text, path.string(), out, error);
}

std::string formatZoomTable(const ZoomTable& table) {
    std::string out = "#Zoom,Lense,Compensation and Calibration data.(It's made by VORTANE ZETA900 system.)\n";
    char buf[600];
    const CNumbers cNumbers;
    // The count comes from the entries, so the parser's check against "Total:" holds on read-back.
    // Zoom keeps one decimal: a recorded 31.25 reads back as 31.2 or 31.3, depending on rounding.
    std::snprintf(buf, sizeof buf, "Total: %d\n", static_cast<int>(table.entries.size()));
    out += buf;
    for (const ZoomEntry& e : table.entries) {
        std::snprintf(buf, sizeof buf,
                      "Zoom: %.1f\nLens: %d\nFocus: %d\nCalibrationX: %f\nCalibrationY: %f\nCompensationX: %f\n"
                      "CompensationY: %f\n",
                      e.zoom, e.lens, e.focus, e.calX, e.calY, e.offsetX, e.offsetY);
        out += buf;
    }
    out += "#END\n";
    return out;
}

bool writeZoomTable(const std::filesystem::path& path, const ZoomTable& table, OperatorHost* host) {
    if (!writeFileAtomic(path, formatZoomTable(table))) {
        // The message appears only when a host is given.
        if (host) host->showMessage(kZoomFileMessage);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- recording

void ZoomRecorder::open(double referenceX, double referenceY) {
    open_ = true;
    pending_ = ZoomTable{};
    // Reserves room for the capacity limit.
    pending_.entries.reserve(kZoomTableCapacity);
    refX_ = referenceX;
    refY_ = referenceY;
    slotX_ = slotY_ = 0.0;
}

// Example: with 2 steps recorded, the caption reads "3 O.K.".
std::string ZoomRecorder::stepCaption() const { return std::to_string(count() + 1) + " O.K."; }

void ZoomRecorder::markCentre(double x, double y, bool* newReference) {
    const bool first = pending_.entries.empty();
    // The first centre becomes the reference, so the first slot's offset is 0.
    if (first) {
        refX_ = x;
        refY_ = y;
    }
    // Example: reference (100, 200) and centre (103, 198) give an offset of (3, −2).
    slotX_ = x - refX_;
    slotY_ = y - refY_;
    if (newReference) *newReference = first;
}

bool ZoomRecorder::record(double calX, double calY, std::int32_t lens, std::int32_t focus, std::string* why) {
    if (!open_) return false;
    // The capacity is checked before the calibration.
    if (count() >= kZoomTableCapacity) {
        if (why) *why = "The zoom table holds 30 steps at most.";
        return false;
    }
    if (auto problem = calibrationProblem(calX, calY)) {
        if (why) *why = *problem;
        return false;
    }
    ZoomEntry e;
    // The magnification is derived from the calibration. Example: calX = calY = 100 gives 31.25.
    e.zoom = std::sqrt(calX * calY) * 0.3125;
    e.lens = lens;
    e.focus = focus;
    e.calX = calX;
    e.calY = calY;
    e.offsetX = slotX_;
    e.offsetY = slotY_;
    pending_.entries.push_back(e);
    // The next step starts at zero offset unless markCentre runs again.
    slotX_ = slotY_ = 0.0;
    return true;
}

std::optional<ZoomTable> ZoomRecorder::ok() {
    // The recorder closes even when nothing was recorded. A later open() resets pending_.
    open_ = false;
    if (pending_.entries.empty()) return std::nullopt;
    return std::move(pending_);
}

}  // namespace z9
