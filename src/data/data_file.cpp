#include "data/data_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

#include "shell/c_numbers.h"

namespace z9 {

namespace {

// Calls f(lineNumber, line) for the lines of `content` until it returns false; a refused line ends
// the reading and is returned.
template <typename F>
std::optional<LineError> forEachLine(std::string_view content, F&& f) {
    LineReader lines(content);
    std::string_view line;
    while (lines.next(line))
        if (!f(lines.number(), line)) return std::nullopt;
    return lines.error();
}

bool isBlank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t') return false;
    return true;
}

bool parseCalibration(std::string_view line, double& out) {
    std::string_view rest = line.substr(std::string_view("CCDCalibrationAvg:").size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    rest = rest.substr(0, end);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (ec != std::errc{} || p != rest.data() + rest.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void appendHeader(std::string& out, double magnification) {
    out += kDataFileHeader;
    out += '\n';
    char buf[400];
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, "CCDCalibrationAvg: %f\n", magnification);
    out += buf;
}

void appendRecords(std::string& out, const MeasureList& list) {
    for (const MeasureRecord& r : list.originalData) appendRecordLine(out, r);
    for (const MeasureRecord& r : list.records()) appendRecordLine(out, r);
    out += "#END\n";
}

// Appends one parsed record as the file reader does: ids for revisions without them, nextId past it.
bool commitRead(MeasureList& list, MeasureRecord& r, Revision rev) {
    if (rev == Revision::Rev31 || rev == Revision::None) r.id = list.count() + 1;
    if (r.id > list.nextId) list.nextId = r.id;
    list.nextSlot() = r;
    if (!list.appendRecord()) {
        list.nextSlot().clear();
        return false;
    }
    return true;
}

}  // namespace

std::string dataFileText(const MeasureList& list, double magnification) {
    std::string out;
    out.reserve(static_cast<std::size_t>(list.count() + 3) * 720 + 128);
    appendHeader(out, magnification);
    appendRecords(out, list);
    return out;
}

std::string autosaveText(const MeasureList& list) {
    std::string out;
    out.reserve(static_cast<std::size_t>(list.count() + 3) * 720 + 16);
    appendRecords(out, list);
    return out;
}

namespace {

// The record lines of a data file in order: original(index, r) for the first three of a revision
// 8.6 file, record(r, revision) for the others (false stops the reading: out of memory). The header line gives
// the revision, calibration lines the calibration; reading stops at "#END" or at the first refused
// line, which is left in info.error.
template <typename Original, typename Record>
DataFileInfo walkDataFile(std::string_view content, Original&& original, Record&& record) {
    DataFileInfo info;
    MeasureRecord r{};
    std::string reason;
    FileTextEncoding encoding(content);
    auto refused = forEachLine(content, [&](int number, std::string_view line) {
        if (line.rfind("#END", 0) == 0) return false;
        if (number == 1) {
            info.revision = revisionOfFirstLine(line);
            if (info.revision != Revision::None) return true;
        }
        if (line.rfind("CCDCalibrationAvg:", 0) == 0) {
            if (!parseCalibration(line, info.calibration)) {
                info.error = LineError{number, "the calibration value is not a number"};
                return false;
            }
            return true;
        }
        if (isBlank(line)) return true;
        if (!parseRecordLine(line, info.revision, r, reason, &encoding)) {
            info.error = LineError{number, reason};
            return false;
        }
        if (info.revision == Revision::Rev86 && info.originalsRead < 3) {
            original(info.originalsRead++, r);
            return true;
        }
        if (!record(r, info.revision)) {
            info.error = LineError{number, "out of memory"};
            return false;
        }
        ++info.recordsRead;
        return true;
    });
    if (refused) info.error = std::move(refused);
    return info;
}

// The calibration of a data file as readDataFileText finds it (the last calibration line before
// "#END" wins; a bad one ends the search), read from its calibration lines alone. Both kinds of
// line are found by their rare first byte instead of line by line: a file the walk refuses (a NUL
// byte, an overlong line) is refused whatever this finds.
double calibrationOf(std::string_view content) {
    constexpr std::string_view kCal = "CCDCalibrationAvg:", kEnd = "#END";
    auto lineStartAt = [&](std::size_t at) { return at == 0 || content[at - 1] == '\n'; };
    auto nextAtLineStart = [&](std::string_view what, std::size_t from) {
        for (std::size_t at = content.find(what, from);; at = content.find(what, at + 1))
            if (at == std::string_view::npos || lineStartAt(at)) return at;
    };
    const std::size_t end = nextAtLineStart(kEnd, 0);
    double calibration = 0.0;
    for (std::size_t at = nextAtLineStart(kCal, 0); at < end; at = nextAtLineStart(kCal, at + 1)) {
        std::size_t stop = content.find('\n', at);
        std::string_view line = content.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!parseCalibration(line, calibration)) break;
    }
    return calibration;
}

}  // namespace

DataFileInfo readDataFileText(std::string_view content, MeasureList& list, LoadMode mode) {
    if (mode == LoadMode::Replace) list.clearList();
    const int first = list.count();
    // A record line holds at least 48 two-byte fields: room for that many records is made once.
    std::size_t lines = 0;
    for (char c : content) lines += c == '\n';
    lines = std::min(lines + 1, content.size() / 96 + 1);
    list.reserveRecords(list.count() + static_cast<int>(std::min<std::size_t>(lines, 20'000'000)));
    DataFileInfo info = walkDataFile(
        content, [&](int index, const MeasureRecord& r) { list.originalData[static_cast<std::size_t>(index)] = r; },
        [&](MeasureRecord& r, Revision rev) { return commitRead(list, r, rev); });
    info.firstRecord = first;
    return info;
}

DataFileInfo readAutosaveText(std::string_view content, MeasureList& list) {
    DataFileInfo info;
    info.revision = Revision::Rev86;
    info.firstRecord = list.count();
    MeasureRecord r{};
    std::string reason;
    FileTextEncoding encoding(content);
    auto refused = forEachLine(content, [&](int number, std::string_view line) {
        if (line.rfind("#END", 0) == 0) return false;
        if (isBlank(line)) return true;
        if (!parseRecordLine(line, Revision::Rev86, r, reason, &encoding)) {
            info.error = LineError{number, reason};
            return false;
        }
        if (info.originalsRead < 3) {
            list.originalData[static_cast<std::size_t>(info.originalsRead++)] = r;
            return true;
        }
        if (!commitRead(list, r, Revision::Rev86)) {
            info.error = LineError{number, "out of memory"};
            return false;
        }
        ++info.recordsRead;
        return true;
    });
    if (refused) info.error = std::move(refused);
    return info;
}

namespace {

void convertAidSizes(MeasureRecord& r, double magnification) {
    auto conv = [&](std::int32_t v) {
        double d = std::trunc(static_cast<double>(v) / magnification * 1'000'000.0);
        if (d > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
        if (d < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(d);
    };
    for (auto& v : r.aidSize1) v = conv(v);
    for (auto& v : r.aidSize2) v = conv(v);
}

}  // namespace

void convertOldAidSizes(MeasureList& list, int first, int n, double magnification) {
    if (magnification <= 0.0 || !std::isfinite(magnification)) return;
    for (int i = first; i < first + n && i < list.count(); ++i) convertAidSizes(list.at(i), magnification);
}

DataFileInfo convertDataFileText(std::string_view content, double fallback,
                                 const std::function<bool(std::string_view)>& sink) {
    const double found = calibrationOf(content);
    const double magnification = found != 0.0 ? found : fallback;
    const bool writing = magnification > 0.0 && std::isfinite(magnification);
    // The text gathers in one piece of about a megabyte, handed on whenever it is full.
    constexpr std::size_t kPiece = 1 << 20;
    std::string piece;
    bool sinkRefused = false;
    auto handOn = [&](bool last) {
        if (sinkRefused || (!last && piece.size() < kPiece)) return !sinkRefused;
        sinkRefused = !sink(piece);
        piece.clear();
        return !sinkRefused;
    };
    if (writing) {
        piece.reserve(kPiece + 16384);
        appendHeader(piece, magnification);
    }
    int originals = 0, records = 0;
    auto originalsDone = [&] {
        for (; originals < 3; ++originals) appendRecordLine(piece, MeasureRecord::zero());
    };
    DataFileInfo info = walkDataFile(
        content,
        [&](int index, const MeasureRecord& r) {
            if (!writing) return;
            appendRecordLine(piece, r);
            originals = index + 1;
        },
        [&](MeasureRecord& r, Revision rev) {
            if (!writing) return true;
            originalsDone();
            if (rev == Revision::Rev31 || rev == Revision::None) r.id = records + 1;
            ++records;
            if (found == 0.0) convertAidSizes(r, magnification);
            appendRecordLine(piece, r);
            return handOn(false);
        });
    if (sinkRefused && info.error) info.error->reason = "the new file cannot be written";
    if (writing && !info.error) {
        originalsDone();
        piece += "#END\n";
        if (!handOn(true)) info.error = LineError{0, "the new file cannot be written"};
    }
    return info;
}

DataFileInfo convertDataFileText(std::string_view content, double fallback, std::string& out) {
    out.clear();
    const DataFileInfo info = convertDataFileText(content, fallback, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    if (info.error) out.clear();
    return info;
}

}  // namespace z9
