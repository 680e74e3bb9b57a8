/*
 * Runs compensation bands and report passes through an AcsSite. measureMark turns one stop into a
 * mark position based on the scale reading. measureBand steps that along the ruler and parks a
 * complete band in pending_, acceptBand moves it into bands_, and finish writes the files or
 * cancel drops everything. begin must come first, because it takes the expected point count from
 * the loaded table before switching both tables off. finish and cancel both end by reloading the
 * tables from the files, on success and on failure. measureReport reuses measureMark but fills a
 * PrecisionReport instead of a band.
 */
#include "coords/acs_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "geometry/edge_values.h"
#include "shell/atomic_file.h"

namespace z9 {

namespace {

// Accepts an integer with optional spaces around it, e.g. " 600 " → 600. Empty text, "10mm", "1.5"
// or anything beyond ±1,000,000 is refused, and `out` is then left untouched.
bool wholeNumber(const std::string& text, int& out) {
    const char* b = text.c_str();
    while (*b == ' ') ++b;
    char* end = nullptr;
    const long v = std::strtol(b, &end, 10);
    if (end == b) return false;
    while (*end == ' ') ++end;
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

constexpr int kCentresPerPoint = 6;
// A point whose measured − nominal exceeds this (0.2 mm) fails the whole band.
constexpr double kMaxMarkErrorUm = 200.0;

// One point of a run or a report: settle, read the scales, six mark centres combined. The mark's
// position along the axis (µm) and the scales as read, or nothing with the reason.
std::optional<double> measureMark(AcsSite& site, bool x, double cal, int settleMs, double& sx, double& sy, std::string& why) {
    // Checked before settling, so a released button ends the run without waiting out another
    // settle time.
    if (site.released()) {
        why = "the run was stopped";
        return std::nullopt;
    }
    site.settle(settleMs);
    // sx and sy go back to the caller; measureBand takes the other axis's value at point 0 as the
    // band position.
    if (!site.readScale(sx, sy)) {
        why = "the position could not be read";
        return std::nullopt;
    }
    std::array<double, kCentresPerPoint> centres{};
    // Any failed or non-finite centre fails the whole point; a partial set of centres is never
    // combined.
    for (double& c : centres) {
        std::string reason;
        const auto found = site.markCentre(&reason);
        if (!found || !std::isfinite(*found)) {
            why = "mark not found" + (reason.empty() ? "" : " (" + reason + ")");
            return std::nullopt;
        }
        c = *found;
    }
    const double c = CountAvgOnCenter(centres, kCentresPerPoint, 2);
    // The combined centre's offset from column 351 (X) or row 239 (Y) is converted from pixels to
    // µm with cal in px/mm. For X it is added to the scale reading, for Y it is subtracted.
    // Example: X, c = 361, cal = 100 → sx + 10 × 1000 ÷ 100 = sx + 100 µm.
    return x ? sx + (c - 351.0) * 1000.0 / cal : sy - (c - 239.0) * 1000.0 / cal;
}

}  // namespace

// `out` is written only when every check passes, and `why` gets the first failing check. Example:
// start "600", end "0", interval "10" are swapped to 0…600, giving 61 points; start 5, end 25
// passes for a report but fails for a run.
bool parseAcsRange(const std::string& start, const std::string& end, const std::string& interval, bool report,
                   int maxPoints, AcsRange& out, std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    AcsRange r;
    if (!wholeNumber(start, r.startMm) || !wholeNumber(end, r.endMm))
        return fail("start and end must be whole millimetres");
    if (!wholeNumber(interval, r.intervalMm) || r.intervalMm <= 0)
        return fail("the interval must be a whole number of millimetres above 0");
    // The swap comes before the divisibility checks, so they always see a span of zero or more.
    if (r.startMm > r.endMm) std::swap(r.startMm, r.endMm);
    if (!report && (r.startMm % 10 != 0 || r.endMm % 10 != 0)) return fail("start and end must be multiples of 10 mm");
    if ((r.endMm - r.startMm) % r.intervalMm != 0) return fail("end - start must be a multiple of the interval");
    if (r.points() > maxPoints) return fail("more than " + std::to_string(maxPoints) + " points");
    out = r;
    return true;
}

void AcsRun::begin() {
    // A second run measures as many points as the loaded table has per band.
    const CompensationTable& own = axis_ == AcsAxis::X ? coords_.tableX : coords_.tableY;
    // The count is read while the table is still active, before the deactivate calls below. A
    // count of 0 leaves it to the first band acceptBand stores.
    points_ = second_ && own.active() ? own.pointsPerBand() : 0;
    coords_.tableX.deactivate();
    coords_.tableY.deactivate();
    coords_.settings.rightAngleCompen = 0.0;
    coords_.workOriginX = coords_.workOriginY = 0.0;
    coords_.alignedAngle = coords_.angleOffset = coords_.rotationAngle = 0.0;
    coords_.zoomOffsetX = coords_.zoomOffsetY = 0.0;
    // Earlier bands and any pending band are dropped, so begin also restarts an interrupted run.
    bands_.clear();
    pending_.reset();
}

AcsBand AcsRun::measureBand(AcsSite& site, const AcsRange& range, double calX, double calY,
                            const GlassStandard* standard, int settleMs,
                            const std::function<void(const AcsPoint&)>& onPoint) {
    // Cleared first, so a band that fails below leaves nothing for acceptBand to store.
    pending_.reset();
    AcsBand band;
    const bool x = axis_ == AcsAxis::X;
    const int n = range.points();
    const int bandNo = bandsStored() + 1;
    // Every refusal also stops the stage. The band comes back with ok = false, the message and,
    // for refused inputs, the language text id.
    auto fail = [&](const std::string& why, int textId = 0) {
        band.ok = false;
        band.failure = why;
        band.textId = textId;
        site.stop();
        return band;
    };
    if (n <= 0 || n > kMaxRulerPoints || range.intervalMm <= 0) return fail("6037 bad start, end or interval", 6037);
    // Once a count is fixed (second run, or band 1 stored), every band must have that many points.
    if (points_ > 0 && n != points_)
        return fail("6037 band " + std::to_string(bandNo) + " needs " + std::to_string(points_) + " points like band 1", 6037);
    if (!(calX > 0 && calY > 0)) return fail("no magnification calibration (CalX, CalY)");
    // The true distance of every mark from mark 0: the standard's entry for its nominal, refused when missing.
    std::vector<double> nominal(n);
    // All nominals are found before the stage moves, so a standard lacking a needed mark refuses
    // the band at once. Example: marks 0 mm at 0.0003 and 10 mm at 10.0012 give nominal[1] =
    // 10000.9 µm; without a standard it is 10000 µm.
    for (int i = 0; i < n; ++i) {
        const double at = static_cast<double>(i) * range.intervalMm;
        if (standard) {
            const auto t = standard->at(at);
            const auto t0 = standard->at(0.0);
            if (!t || !t0) return fail("6048 the standard has no mark at " + std::to_string(static_cast<int>(at)) + " mm", 6048);
            nominal[i] = (*t - *t0) * 1000.0;
        } else {
            nominal[i] = at * 1000.0;
        }
    }
    double sx = 0, sy = 0;
    if (!site.readScale(sx, sy)) return fail("band " + std::to_string(bandNo) + ": the position could not be read");
    // The other axis's start position is held for every move, so the stage travels along the
    // measured axis only.
    const double startX = sx, startY = sy;
    double reference = 0;
    const double cal = x ? calX : calY;
    for (int i = 0; i < n; ++i) {
        const std::string where = "band " + std::to_string(bandNo) + " point " + std::to_string(i) + ": ";
        std::string why;
        const auto mark = measureMark(site, x, cal, settleMs, sx, sy, why);
        if (!mark) return fail(where + why);
        const double measured = *mark;
        // Point 0 becomes the reference, so its measured and error values are 0; the other axis's
        // reading there names the band.
        if (i == 0) {
            reference = measured;
            band.bandUm = x ? sy : sx;
        }
        AcsPoint p;
        p.index = i;
        p.nominalUm = nominal[i];
        p.measuredUm = measured - reference;
        p.errorUm = p.measuredUm - p.nominalUm;
        p.rawUm = measured;
        // Example: nominal 10000 µm, measured 10250 µm → error 250 µm > 200, so the band fails.
        if (std::abs(p.errorUm) > kMaxMarkErrorUm) return fail(where + "the mark is more than 0.2 mm off its place");
        // Raw positions must rise strictly; an equal or smaller reading fails the band.
        if (i > 0 && !(measured > band.raw.back())) return fail(where + "the positions do not ascend");
        band.raw.push_back(measured);
        // raw and truth are the pair compensationBandText later writes; point 0's truth is its own
        // reading, later points get reference + true distance.
        band.truth.push_back(i == 0 ? measured : reference + nominal[i]);
        band.points.push_back(p);
        if (onPoint) onPoint(p);
        // The next target is this mark's measured position plus one interval (10 mm → +10000 µm).
        // After the last point the target is the reference, so the stage ends back at mark 0.
        const double next = i + 1 < n ? measured + range.intervalMm * 1000.0 : reference;
        const bool moved = x ? site.moveCalibration(next, startY) : site.moveCalibration(startX, next);
        if (!moved) return fail(where + "the move to the next mark failed");
    }
    site.stop();
    band.ok = true;
    // Only a complete band sets intervalMm_, which finish writes into every band file.
    intervalMm_ = range.intervalMm;
    pending_ = band;
    return band;
}

bool AcsRun::acceptBand(std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (!pending_) return fail("no measured band waits to be stored");
    if (points_ > 0 && static_cast<int>(pending_->raw.size()) != points_)
        return fail("the band has a different number of points than band 1");
    // Two bands whose positions give the same file name would overwrite each other in finish, so
    // the later one is refused.
    const auto name = bandFileName(service_.mainFile(axis_), pending_->bandUm).filename();
    for (const auto& b : bands_)
        if (bandFileName(service_.mainFile(axis_), b.bandUm).filename() == name)
            return fail("a band at the same millimetre is stored already (" + name.string() + ")");
    if (second_ && !bands_.empty()) return fail("a second run keeps one band");
    // The first stored band fixes the point count for all later ones.
    points_ = static_cast<int>(pending_->raw.size());
    bands_.push_back(std::move(*pending_));
    pending_.reset();
    return true;
}

bool AcsRun::finish(std::string* why) {
    // With nothing stored, finish acts as cancel and reports success.
    if (bands_.empty()) {
        cancel();
        return true;
    }
    std::string error;
    // After a write failure the tables are reloaded from the files but bands_ is kept, so finish
    // can be called again.
    auto failed = [&]() {
        if (why) *why = error;
        reload();
        return false;
    };
    // A second run writes only its one band to the second-run file; the main and band files stay
    // as they are.
    if (second_) {
        const AcsBand& b = bands_.front();
        if (!writeFileAtomic(service_.secondFile(axis_), compensationBandText(intervalMm_, b.raw, b.truth), &error))
            return failed();
        bands_.clear();
        reload();
        return true;
    }
    std::vector<const AcsBand*> order;
    for (const auto& b : bands_) order.push_back(&b);
    // Band files are written in ascending band position, and positions carries the same order into
    // the main file.
    std::sort(order.begin(), order.end(), [](const AcsBand* a, const AcsBand* b) { return a->bandUm < b->bandUm; });
    const auto main = service_.mainFile(axis_);
    std::set<std::filesystem::path> keep{main.filename()};
    std::vector<double> positions;
    for (const AcsBand* b : order) {
        const auto file = bandFileName(main, b->bandUm);
        if (!writeFileAtomic(file, compensationBandText(intervalMm_, b->raw, b->truth), &error)) return failed();
        keep.insert(file.filename());
        positions.push_back(b->bandUm);
    }
    // The main file is written only after every band file succeeded.
    if (!writeFileAtomic(main, compensationMainText(points_, positions), &error)) return failed();
    // Band files of earlier calibrations of this axis; the second-run file belongs to the old table.
    std::error_code ec;
    const std::string stem = main.stem().string() + ".";
    // Removal errors land in ec and do not stop finish; if the directory cannot be opened the loop
    // does nothing.
    for (const auto& e : std::filesystem::directory_iterator(main.parent_path(), ec)) {
        const auto name = e.path().filename();
        if (name.string().rfind(stem, 0) == 0 && !keep.count(name)) std::filesystem::remove(e.path(), ec);
    }
    std::filesystem::remove(service_.secondFile(axis_), ec);
    bands_.clear();
    reload();
    return true;
}

void AcsRun::cancel() {
    bands_.clear();
    pending_.reset();
    reload();
}

bool measureReport(AcsSite& site, AcsAxis axis, const AcsRange& range, double calX, double calY, int settleMs,
                   PrecisionReport& report, std::string* failure, const std::function<void(int, const ReportRow&)>& onRow) {
    // Rows are cleared first, so a failed pass leaves only the rows taken before the failure.
    report.clear();
    auto fail = [&](const std::string& why) {
        if (failure) *failure = why;
        site.stop();
        return false;
    };
    const bool x = axis == AcsAxis::X;
    const int n = range.points();
    // A report is limited by kMaxReportPoints and has no standard, no 0.2 mm check and no
    // ascending check.
    if (range.intervalMm <= 0 || n <= 0 || n > kMaxReportPoints) return fail("6037 bad start, end or interval");
    if (!(calX > 0 && calY > 0)) return fail("no magnification calibration (CalX, CalY)");
    double wx = 0, wy = 0;
    if (!site.readScale(wx, wy)) return fail("the position could not be read");
    const double startX = wx, startY = wy;
    const double cal = x ? calX : calY;
    double reference = 0;
    for (int i = 0; i < n; ++i) {
        const std::string where = "point " + std::to_string(i + 1) + ": ";
        std::string why;
        const auto mark = measureMark(site, x, cal, settleMs, wx, wy, why);
        if (!mark) return fail(where + why);
        const double measured = *mark;
        if (i == 0) reference = measured;
        // addPoint gets the distance from point 0, so row 1 holds 0; the nominal comes from the
        // report's own interval.
        report.addPoint(i, measured - reference);
        if (onRow) onRow(i, report.rows().back());
        const double next = i + 1 < n ? measured + range.intervalMm * 1000.0 : reference;
        // After the last point both branches send the stage to the reference on the measured axis
        // and the start of the other axis, as measureBand does.
        const bool moved = i + 1 < n ? (x ? site.moveCalibration(next, startY) : site.moveCalibration(startX, next))
                                     : site.moveCalibration(x ? reference : startX, x ? startY : reference);
        if (!moved) return fail(where + "the move failed");
    }
    site.stop();
    return true;
}

// Each reload's messages replace those of the one before.
void AcsRun::reload() { reload_ = service_.loadAll(coords_); }

}  // namespace z9
