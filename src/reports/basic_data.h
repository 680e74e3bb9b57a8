#pragma once
// The basic data of a printed report: company, title and brief lines, sixteen labelled values in two
// columns and five font sizes, kept per report kind in a small text file beside the program
// ("ZETA900MD.Dat" for the measurement report):
//
//   #ZETA900 Measurement Data --- It's made by VORTANE ZETA900 SYSTEM.
//   #Start
//   CompanyName: ACME            (nineteen value lines, then sixteen "Label…:" lines)
//   BriefFontSize: 2             (five size indexes: the size is index + 8 points)
//   ShowValueType: 0
//   #END
//
// Written in Big5 (UTF-8 when a text has characters Big5 lacks), atomically; read from Big5 or UTF-8.
// Reading takes any bytes: unknown lines are skipped, missing keys keep the field as it was.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace z9::reports {

// One row of the report-kind table.
struct ReportKind {
    int kind = 0;
    int captionId = 0;       // language string of the dialog's caption, 0: none
    const char* file = "";   // in the home folder
    const char* firstLine = "";
};
// The kind's row; kinds not in the table share the "SPCData.Dat" row (kind 0).
const ReportKind& reportKind(int kind);

inline constexpr int kMeasurementReportKind = 8;

// The value fields, in the order of the file.
enum class Value {
    Company, ReportTitle, Brief, Name, PartsNo, Date, Customer, Inspector, ReportType, ControlNo, FormNo,
    Unit, Material, Thickness, Period, CheckMethod, ProductLine, Measurement, QcCharacter
};
inline constexpr int kValueCount = 19;
// The sixteen labels, in the order of the file: the left column's eight, then the right column's.
inline constexpr int kLabelCount = 16;
// The font sizes, in the order of the file.
enum class Size { Brief, Company, Item, ReportName, ReportText };
inline constexpr int kSizeCount = 5;
inline constexpr int kMinPoints = 8;
inline constexpr int kMaxPoints = 72;

struct BasicData {
    BasicData();
    std::array<std::string, kValueCount> values;  // UTF-8, single-line
    std::array<std::string, kLabelCount> labels;
    std::array<int, kSizeCount> sizeIndex{};       // clamped into 0 .. kMaxPoints - kMinPoints
    bool showValueType = false;

    std::string& operator[](Value v) { return values[static_cast<std::size_t>(v)]; }
    const std::string& operator[](Value v) const { return values[static_cast<std::size_t>(v)]; }
    int points(Size s) const;
    void setPoints(Size s, int points);
    // Every value empty and the sizes of a fresh dialog (company 20, report name 16, brief 10, items
    // and report text 12); the labels keep their texts.
    void clearValues();
};

// Key of value / label `i` in the file ("CompanyName", "LabelPeried", …) and a label's first text.
const char* valueKey(int i);
const char* labelKey(int i);
const char* defaultLabel(int i);
// Row (0–7) of the header a value belongs to and its column (0 left, 1 right); the labels follow the
// same order: label i names value kLabelValue[i].
inline constexpr std::array<Value, kLabelCount> kLabelValue{
    Value::Name, Value::PartsNo, Value::Date, Value::Customer, Value::Inspector, Value::ReportType,
    Value::ControlNo, Value::FormNo, Value::Unit, Value::Material, Value::Thickness, Value::Period,
    Value::CheckMethod, Value::ProductLine, Value::Measurement, Value::QcCharacter};

// The file's text for report kind `kind` (UTF-8; basicDataFileBytes gives what is written).
std::string basicDataText(const BasicData& data, int kind);
std::string basicDataFileBytes(const BasicData& data, int kind);
// Reads the keys found in `bytes` into `data`. Lines end at LF (a CR before it is dropped) and are
// taken up to 4 KiB; reading stops at a line starting "#END".
void parseBasicData(std::string_view bytes, BasicData& data);

enum class ReadResult { Read, Missing, Unreadable };
// Missing: no such file (a kind used for the first time), `data` untouched. Unreadable: the file is
// there but can't be read (or is larger than 4 MiB), with `error`.
ReadResult readBasicDataFile(const std::filesystem::path& path, BasicData& data, std::string* error = nullptr);
bool writeBasicDataFile(const std::filesystem::path& path, const BasicData& data, int kind,
                        std::string* error = nullptr);

// Messages of the dialog's file access.
inline constexpr const char* kCantWriteBasicData = "Can't open the Input Basic Data file.";
inline constexpr const char* kCantReadBasicData = "Can't open Input Basic Data file.";

}  // namespace z9::reports
