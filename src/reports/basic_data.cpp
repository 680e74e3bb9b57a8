/*
 * Reads and writes report basic-data files: a first line naming the report kind, a "#Start" line,
 * "Key: value" lines for the values, the labels and the font sizes, a ShowValueType line, then
 * "#END". basicDataText builds that text from a BasicData, basicDataFileBytes passes it through
 * textForFile, and writeBasicDataFile writes it atomically. readBasicDataFile reads up to a size
 * limit and hands the bytes to parseBasicData. The parser fills only the fields whose keys it
 * finds, so fields absent from the file keep whatever the caller's BasicData already held. Font
 * sizes are stored as indexes offset by kMinPoints and clamped on every set, read and write.
 */
#include "reports/basic_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>

#include "data/big5.h"
#include "shell/atomic_file.h"

namespace z9::reports {

namespace {

// kMaxLine bounds a line after conversion; kMaxFile is the read limit handed to readFileLimited (4
// MiB).
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kMaxFile = 4u << 20;

// Keys are written and matched exactly as spelled here, and their order is the index into
// BasicData::values, so renaming or reordering one changes which field existing files fill.
constexpr const char* kValueKeys[kValueCount] = {
    "CompanyName", "ReportTitle", "RepoetBrief", "Name",      "PartsNO",     "Date",        "Customer",
    "Inspector",   "ReportType",  "ControlNO",   "FormNO",    "Unit",        "Material",    "Thickness",
    "Period",      "CheckMethod", "ProductLine", "Measurement", "QCCharacter"};
constexpr const char* kLabelKeys[kLabelCount] = {
    "LabelName", "LabelPartsNO",  "LabelDate",        "LabelCustomer", "LabelInspector", "LabelReportType",
    "LabelControlNO", "LabelFormNO", "LabelUnit",     "LabelMaterial", "LabelThickness", "LabelPeried",
    "LabelCheckMethod", "LabelLine", "LabelMeasure",  "LabelQCCharacter"};
constexpr const char* kLabelTexts[kLabelCount] = {
    "Name",      "Parts NO.", "Date",         "Customer", "Inspector", "Report Type", "Control NO.", "Form NO.",
    "Unit",      "Material",  "Thickness",    "Period",   "Check Method", "Line",     "Measure",     "QC Character"};
constexpr const char* kSizeKeys[kSizeCount] = {"BriefFontSize", "CompanyFontSize", "ItemFontSize",
                                               "ReportNameFontSize", "ReportTextFontSize"};

constexpr const char* kTail = " --- It's made by VORTANE ZETA900 SYSTEM.";

// "#…" first lines without the common tail, filled in by reportKind().
struct KindRow {
    int kind;
    int captionId;
    const char* file;
    const char* firstLine;
};
// The row of kind 0 must stay last: reportKind never compares it and returns it for any kind not
// found among the rows before it.
constexpr KindRow kKinds[] = {
    {1, 6173, "Repoet1B.Dat", "#SPC Report1 Basic Data"},
    {2, 6174, "Repoet2B.Dat", "#SPC Report2 Basic Data"},
    {3, 6175, "XRChartB.Dat", "#SPC XRChart Basic Data"},
    {4, 6176, "RadarB.Dat", "#SPC Radar Basic Data"},
    {5, 6177, "HistogB.Dat", "#SPC Histogram Basic Data"},
    {6, 6178, "Deviat1B.Dat", "#SPC Deviation1 Basic Data"},
    {7, 6179, "Deviat2B.Dat", "#SPC Deviation2 Basic Data"},
    {8, 0, "ZETA900MD.Dat", "#ZETA900 Measurement Data"},
    {9, 0, "STD_TOL_MD.Dat", "#ZETA900 Standard, Tolerance and measurement Data"},
    {10, 6185, "HolePosition.Dat", "#Hole Position Data"},
    {11, 6186, "MeasuredSize.Dat", "#Measured Size Data"},
    {12, 0, "Report12.Dat", "#Hole Position inspected report"},
    {31, 6182, "XRChartA.Dat", "#SPC XRChart Basic Data"},
    {0, 0, "SPCData.Dat", "#SPC Input Basic Data"},
};
constexpr std::size_t kKindCount = std::size(kKinds);

// Owns the joined first lines so that each row's firstLine pointer stays valid; kindTable keeps
// the one instance alive for the whole program.
struct KindTable {
    std::array<std::string, kKindCount> lines;
    std::array<ReportKind, kKindCount> rows;
    KindTable() {
        for (std::size_t i = 0; i < kKindCount; ++i) {
            lines[i] = std::string(kKinds[i].firstLine) + kTail;
            rows[i] = ReportKind{kKinds[i].kind, kKinds[i].captionId, kKinds[i].file, lines[i].c_str()};
        }
    }
};

const KindTable& kindTable() {
    static const KindTable t;
    return t;
}

// A text kept on one line of the file.
std::string oneLine(const std::string& s) {
    std::string out = s;
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}

// Index range 0 to kMaxPoints - kMinPoints, so points() always lies between kMinPoints and
// kMaxPoints.
int clampIndex(long v) { return static_cast<int>(std::clamp<long>(v, 0, kMaxPoints - kMinPoints)); }

// The value after "Key:" and one blank.
std::string_view valueAfter(std::string_view line, std::size_t keyLength) {
    // Skips the colon and at most one blank: "Name:  x" yields " x". startsWithKey has already
    // ensured the line is longer than the key, so the substr start is in range.
    std::string_view v = line.substr(keyLength + 1);
    if (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return v;
}

bool startsWithKey(std::string_view line, const char* key) {
    const std::string_view k(key);
    // The colon must follow the key directly, so a key never matches a longer key that merely
    // begins with it, e.g. "Name" does not match "NameX: 1".
    return line.size() > k.size() && line.compare(0, k.size(), k) == 0 && line[k.size()] == ':';
}

// A size index as the C library reads "%d": leading blanks, a sign, digits; 0 when none.
long readIndex(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    long n = 0;
    // Each step is capped at 1000000 so long digit runs cannot overflow: "-7" gives -7, "12ab"
    // gives 12, "" gives 0.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = std::min<long>(n * 10 + (v[i] - '0'), 1000000);
    return negative ? -n : n;
}

}  // namespace

const ReportKind& reportKind(int kind) {
    const KindTable& t = kindTable();
    for (std::size_t i = 0; i + 1 < kKindCount; ++i)
        if (t.rows[i].kind == kind) return t.rows[i];
    return t.rows[kKindCount - 1];
}

const char* valueKey(int i) { return kValueKeys[i]; }
const char* labelKey(int i) { return kLabelKeys[i]; }
const char* defaultLabel(int i) { return kLabelTexts[i]; }

BasicData::BasicData() {
    // Labels get their default texts only here; clearValues leaves them and showValueType as they
    // are.
    for (int i = 0; i < kLabelCount; ++i) labels[static_cast<std::size_t>(i)] = kLabelTexts[i];
    clearValues();
}

int BasicData::points(Size s) const { return sizeIndex[static_cast<std::size_t>(s)] + kMinPoints; }

void BasicData::setPoints(Size s, int pts) { sizeIndex[static_cast<std::size_t>(s)] = clampIndex(pts - kMinPoints); }

// Empties every value and resets the five font sizes to their defaults.
void BasicData::clearValues() {
    for (auto& v : values) v.clear();
    setPoints(Size::Company, 20);
    setPoints(Size::ReportName, 16);
    setPoints(Size::Brief, 10);
    setPoints(Size::Item, 12);
    setPoints(Size::ReportText, 12);
}

std::string basicDataText(const BasicData& data, int kind) {
    std::string out = reportKind(kind).firstLine;
    out += "\n#Start\n";
    for (int i = 0; i < kValueCount; ++i)
        out += std::string(kValueKeys[i]) + ": " + oneLine(data.values[static_cast<std::size_t>(i)]) + "\n";
    for (int i = 0; i < kLabelCount; ++i)
        out += std::string(kLabelKeys[i]) + ": " + oneLine(data.labels[static_cast<std::size_t>(i)]) + "\n";
    for (int i = 0; i < kSizeCount; ++i)
        out += std::string(kSizeKeys[i]) + ": " + std::to_string(clampIndex(data.sizeIndex[static_cast<std::size_t>(i)])) + "\n";
    out += "ShowValueType: " + std::string(data.showValueType ? "1" : "0") + "\n#END\n";
    return out;
}

std::string basicDataFileBytes(const BasicData& data, int kind) { return textForFile(basicDataText(data, kind)); }

void parseBasicData(std::string_view bytes, BasicData& data) {
    // One decision for the whole file when it reads as one encoding; line by line otherwise, so the
    // readable lines of a damaged file still count.
    std::optional<std::string> whole = fileTextToUtf8(bytes);
    // When the whole file does not convert, the raw bytes are split and each line is converted
    // alone; a line that fails is skipped rather than failing the file.
    const std::string_view text = whole ? std::string_view(*whole) : bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Cuts the raw line before conversion so one huge line costs bounded work.
        if (raw.size() > 4 * kMaxLine) raw = raw.substr(0, 4 * kMaxLine);
        std::string converted;
        if (whole) {
            converted = cutUtf8(raw, kMaxLine);
        } else {
            std::optional<std::string> u = fileTextToUtf8(raw);
            if (!u) continue;
            converted = cutUtf8(*u, kMaxLine);
        }
        const std::string_view line = converted;
        // "#END" ends the parse; other "#" lines, including the first line and "#Start", are
        // skipped.
        if (line.rfind("#END", 0) == 0) break;
        if (line.empty() || line.front() == '#') continue;
        bool found = false;
        // found lets each line set at most one field; values are tried before labels, labels
        // before sizes.
        for (int i = 0; i < kValueCount && !found; ++i)
            if (startsWithKey(line, kValueKeys[i])) {
                data.values[static_cast<std::size_t>(i)] = std::string(valueAfter(line, std::strlen(kValueKeys[i])));
                found = true;
            }
        for (int i = 0; i < kLabelCount && !found; ++i)
            if (startsWithKey(line, kLabelKeys[i])) {
                data.labels[static_cast<std::size_t>(i)] = std::string(valueAfter(line, std::strlen(kLabelKeys[i])));
                found = true;
            }
        for (int i = 0; i < kSizeCount && !found; ++i)
            if (startsWithKey(line, kSizeKeys[i])) {
                data.sizeIndex[static_cast<std::size_t>(i)] = clampIndex(readIndex(valueAfter(line, std::strlen(kSizeKeys[i]))));
                found = true;
            }
        // 13 is the length of "ShowValueType"; only a value reading as exactly 1 turns it on,
        // anything else turns it off.
        if (!found && startsWithKey(line, "ShowValueType")) data.showValueType = readIndex(valueAfter(line, 13)) == 1;
    }
}

ReadResult readBasicDataFile(const std::filesystem::path& path, BasicData& data, std::string* error) {
    std::error_code ec;
    // exists with an error code returns false on error, so a path that cannot be checked counts as
    // missing.
    if (!std::filesystem::exists(path, ec)) return ReadResult::Missing;
    std::string bytes;
    if (!readFileLimited(path, bytes, kMaxFile, error)) return ReadResult::Unreadable;
    // data is not reset first: keys absent from the file keep their previous values.
    parseBasicData(bytes, data);
    return ReadResult::Read;
}

bool writeBasicDataFile(const std::filesystem::path& path, const BasicData& data, int kind, std::string* error) {
    return writeFileAtomic(path, basicDataFileBytes(data, kind), error);
}

}  // namespace z9::reports
