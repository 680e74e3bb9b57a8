/*
 * Reads and writes the machine's system configuration as "Key: value" text lines.
 * parseSystemConfig walks the text line by line through LineReader and matches each line against
 * three key tables (32-bit integers, 16-bit integers, doubles), then against a chain of special
 * keys, writing into the caller's SystemConfig. A value that does not scan leaves its field
 * untouched, so the caller must start from defaults, as readSystemConfig does. formatSystemConfig
 * writes the fixed keys in a set order, then the optional keys that are set, then every unknown
 * line the parser kept in otherLines, then "#END". readSystemConfig and writeSystemConfig add the
 * file I/O and report failures through the OperatorHost when one is given.
 */
#include "shell/system_config.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "shell/atomic_file.h"
#include "shell/line_reader.h"
#include "shell/operator_host.h"
#include "shell/pass_code.h"
#include "shell/c_numbers.h"

namespace z9 {

namespace {

// This is the match window in parseSystemConfig; an unknown line is still kept whole in
// otherLines, not cut to this length.
constexpr std::size_t kMaxLineLength = 199;      // lines are read into a 200-character buffer
// A longer language-library word is cut to this many characters, not refused.
constexpr std::size_t kMaxLanguageDll = 103;
// A COM device path longer than this makes readComDevice refuse the line, which then goes to
// otherLines.
constexpr std::size_t kMaxDevicePath = 200;
// Passed to readTextFile as its size limit; a larger file fails the same way as one that cannot be
// opened.
constexpr std::size_t kMaxFileBytes = 1 << 20;   // a configuration file is a few kilobytes

// The parser drops every line starting with this prefix, so an old header is not copied into
// otherLines and then written a second time beside the writer's own header.
constexpr std::string_view kHeaderStart = "This file is made by";
// Written as the first line. It contains "Rel5.1", so a file this code wrote is read back with no
// machine-type offset.
const char* const kHeader = "This file is made by VORTANE DORI ZA., LTD. ZETA900 Rel5.1 System configuration.";

// Formats like vsnprintf but returns a std::string of any length. The first pass writes into a
// 256-byte stack buffer. When the result is longer, n gives its exact length: the string is sized
// to n + 1 for the terminator, formatted again from the copied va_list, and then cut to n.
// Example: a 300-character result gives n = 300, a 301-byte string, then a resize to 300. An
// encoding error (n < 0) gives an empty string.
std::string printf_(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The second pass needs its own copy because the first vsnprintf consumes ap.
    va_copy(ap2, ap);
    char buf[256];
    const CNumbers cNumbers;
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::string out;
    if (n < 0) {
        va_end(ap2);
        return out;
    }
    if (static_cast<std::size_t>(n) < sizeof buf) {
        out.assign(buf, static_cast<std::size_t>(n));
    } else {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// "%d": leading blanks, an optional sign, digits. False (field unchanged) when there is no number or
// it does not fit [lo, hi].
bool scanInt(std::string_view s, long long lo, long long hi, long long& out) {
    // Copies at most 64 characters so that strtoll sees a terminated string. strtoll ignores text
    // after the digits, so " 9600 baud" gives 9600. An overflow (ERANGE) is refused just like a
    // value outside [lo, hi].
    std::string t(s.substr(0, 64));
    const char* b = t.c_str();
    char* e = nullptr;
    errno = 0;
    long long v = std::strtoll(b, &e, 10);
    if (e == b || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// strtod also accepts "inf", "nan" and overflow to infinity; the isfinite test refuses all of
// these, so the field keeps its old value.
bool scanDouble(std::string_view s, double& out) {
    std::string t(s);
    const char* b = t.c_str();
    char* e = nullptr;
    const CNumbers cNumbers;
    double v = std::strtod(b, &e);
    if (e == b || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Returns the first blank-delimited word after any leading blanks, e.g. "  abc.so tail" gives
// "abc.so". The result is empty when s holds only blanks.
std::string_view scanWord(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isBlank(s[j])) ++j;
    return s.substr(i, j - i);
}

// The range comes from the field's own type, so an int16_t field refuses "40000" and keeps its
// value instead of wrapping.
template <class T>
void readInt(std::string_view value, T& field) {
    long long v = 0;
    if (scanInt(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) field = static_cast<T>(v);
}

void readDouble(std::string_view value, double& field) {
    double v = 0;
    if (scanDouble(value, v)) field = v;
}

// An exact, case-sensitive prefix test; a prefix longer than s never matches.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "COM<n>_Device: /dev/…": true when the line is such a key with a usable value.
bool readComDevice(std::string_view line, SystemConfig& config) {
    // Reads up to three digits after "COM" (the i < 6 bound), then requires "_Device:" and a path
    // word starting with '/'. Example: "COM12_Device: /dev/ttyS1" gives n = 12, finds "_Device:"
    // at index 5, scans the path from index 13 and stores comDevices[12]. A number outside 1–99,
    // such as "COM0_" or "COM100_", or an unusable path returns false, and the caller keeps the
    // line as unknown. A repeated n overwrites the earlier path.
    if (!startsWith(line, "COM")) return false;
    std::size_t i = 3;
    int n = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 6) n = n * 10 + (line[i++] - '0');
    if (i == 3 || !startsWith(line.substr(i), "_Device:")) return false;
    std::string_view path = scanWord(line.substr(i + 8));
    if (n < 1 || n > 99 || path.empty() || path.front() != '/' || path.size() > kMaxDevicePath) return false;
    config.comDevices[n] = std::string(path);
    return true;
}

// Removes blanks at both ends; used for Capture_Driver and for the blank-line test in the parser.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A "-" clears the field only when allowEmpty is set, which is the case for the master code; this
// matches formatSystemConfig writing "-" for an empty master code. Otherwise the word must
// unscramble into a valid code, and any other word leaves the field as it was.
void readPassSetting(std::string_view value, std::string& field, bool allowEmpty) {
    std::string_view word = scanWord(value);
    if (word == "-" && allowEmpty) {
        field.clear();
        return;
    }
    if (auto code = unscramblePassCode(word); code && isValidPassCode(*code)) field = *code;
}

}  // namespace

std::string machineTypeText(int index) {
    static const char* const names[kMachineTypeCount] = {
        "Off Line A", "Off Line B", "Manual X ,Y Axis", "Manual X ,Y , Z Axis",
        "AUTO X ,Y Axis", "AUTO X ,Y; Z-Manual", "AUTO X ,Y , Z Axis", "AUTO X ,Y , Z , C"};
    if (index < 0 || index >= kMachineTypeCount) return {};
    return names[index];
}

// Example: 2 and 102 are kept as they are; 0, 3 or -1 give 101.
std::int16_t normalizedCircleMethod(int value) {
    return (value == 1 || value == 2 || value == 101 || value == 102) ? static_cast<std::int16_t>(value) : 101;
}

// Doubles use "%f" (six decimals), so any finer precision is rounded away on a read/write round
// trip. machineType is written as held, with no offset.
std::string formatSystemConfig(const SystemConfig& c) {
    std::string o;
    o += kHeader;
    o += "\n\n";
    o += printf_("RulerUnitX: %f\n", c.rulerUnitX);
    o += printf_("RulerUnitY: %f\n", c.rulerUnitY);
    o += printf_("RulerUnitZ: %f\n", c.rulerUnitZ);
    o += printf_("COM_Port: %d\n", c.comPort);
    o += printf_("COM_Baud: %d\n", c.comBaud);
    o += printf_("Check_R: %d\n", c.checkR);
    o += printf_("Top_Light: %d\n", c.topLight);
    o += printf_("Light_Section: %d\n", c.sectionLight);
    o += printf_("Down_Light: %d\n", c.bottomLight);
    o += printf_("Light_Modal: %d\n", c.lightModal);
    o += printf_("Top_Light_Max: %d\n", c.topLightMax);
    o += printf_("Top_Light_Min: %d\n", c.topLightMin);
    o += printf_("Down_Light_Max: %d\n", c.downLightMax);
    o += printf_("Down_Light_Min: %d\n", c.downLightMin);
    o += printf_("COM_TestTime: %d\n", c.comTestTime);
    o += printf_("COM_CheckTime: %d\n", c.comCheckTime);
    o += printf_("Goto_WaitTime: %d\n", c.gotoWaitTime);
    o += printf_("Min_Scan_r: %d\n", c.minScanR);
    o += printf_("AutoRecheckDelayTime: %d\n", c.autoRecheckDelayTime);
    o += printf_("ReadIntervalTimeout: %d\n", c.readIntervalTimeout);
    o += printf_("ReadTotalTimeoutMultiplier: %d\n", c.readTotalTimeoutMultiplier);
    o += printf_("ReadTotalTimeoutConstant: %d\n", c.readTotalTimeoutConstant);
    o += printf_("WriteTotalTimeoutMultiplier: %d\n", c.writeTotalTimeoutMultiplier);
    o += printf_("WriteTotalTimeoutConstant: %d\n", c.writeTotalTimeoutConstant);
    o += printf_("Machine_Type: %d\n", c.machineType);
    o += printf_("ZoomCompenBaseX: %f\n", c.zoomCompenBaseX);
    o += printf_("ZoomCompenBaseY: %f\n", c.zoomCompenBaseY);
    o += printf_("WorkingStartX: %f\n", c.workingStartX);
    o += printf_("WorkingStartY: %f\n", c.workingStartY);
    o += printf_("WorkingStartZ: %f\n", c.workingStartZ);
    o += printf_("C_Modify_TOL: %d\n", static_cast<int>(c.cModifyTol));
    o += printf_("Circle_Measure_Method: %d\n", static_cast<int>(c.circleMeasureMethod));
    o += "LanguageDLL: " + c.languageDll + "\n";
    o += printf_("Print_Range: %d\n", c.printRange);
    o += printf_("ErrorPrintOut: %d\n", static_cast<int>(c.errorPrintOut));
    o += printf_("ErrorPrintOutRange: %d\n", c.errorPrintOutRange);
    // Stored positions are interleaved by index: GotoX0, GotoY0, GotoX1 and so on.
    for (std::size_t i = 0; i < c.gotoX.size(); ++i) {
        o += printf_("GotoX%zu: %f\n", i, c.gotoX[i]);
        o += printf_("GotoY%zu: %f\n", i, c.gotoY[i]);
    }
    // Optional keys of this program; readers of the file skip keys they do not know.
    for (const auto& [n, dev] : c.comDevices) o += printf_("COM%d_Device: %s\n", n, dev.c_str());
    if (!c.captureDriver.empty()) o += "Capture_Driver: " + c.captureDriver + "\n";
    // Each pass code is compared against a default-constructed config and written only when it
    // differs. rightAngleCompen and lightAux have no key here at all.
    const SystemConfig factory;
    if (c.passDefaultCode != factory.passDefaultCode) o += "Pass_Default: " + scramblePassCode(c.passDefaultCode) + "\n";
    if (c.passMasterCode != factory.passMasterCode)
        o += "Pass_Master: " + (c.passMasterCode.empty() ? std::string("-") : scramblePassCode(c.passMasterCode)) + "\n";
    // Unknown lines go after the known keys. Their place relative to the known keys is lost, but
    // their text and their order among themselves are kept.
    for (const std::string& line : c.otherLines) o += line + "\n";
    o += "#END\n";
    return o;
}

std::optional<LineError> parseSystemConfig(std::string_view text, SystemConfig& c) {
    // The offset starts at 2 and drops to 0 only once a line containing "Rel5.1" is seen, so that
    // marker must come before Machine_Type. Example: without the marker, "Machine_Type: 3" stores
    // 5; after it, the same line stores 3.
    int machineTypeOffset = 2;  // files of the older release count machine types from 2 less
    LineReader lines(text);
    std::string_view whole;
    while (lines.next(whole)) {
        // Keys are matched on this truncated view, while whole is what goes into otherLines.
        const std::string_view line = whole.substr(0, kMaxLineLength);

        // The marker may appear on any line, not only the header; once seen, the offset stays 0
        // for the rest of the file.
        if (line.find("Rel5.1") != std::string_view::npos) machineTypeOffset = 0;

        struct IntKey { const char* key; std::int32_t* field; };
        // The Machine_Type entry has no field pointer and is handled below to add the offset.
        // Every key ends in ':', so a key never matches a longer key that shares its start, e.g.
        // "Top_Light:" against "Top_Light_Max:".
        const IntKey ints[] = {
            {"Machine_Type:", nullptr},
            {"COM_Port:", &c.comPort}, {"COM_Baud:", &c.comBaud}, {"COM_TestTime:", &c.comTestTime},
            {"Min_Scan_r:", &c.minScanR}, {"Check_R:", &c.checkR}, {"Top_Light:", &c.topLight},
            {"Light_Section:", &c.sectionLight}, {"Down_Light:", &c.bottomLight},
            {"Light_Modal:", &c.lightModal}, {"AutoRecheckDelayTime:", &c.autoRecheckDelayTime},
            {"Print_Range:", &c.printRange}, {"COM_CheckTime:", &c.comCheckTime},
            {"Goto_WaitTime:", &c.gotoWaitTime}, {"ReadIntervalTimeout:", &c.readIntervalTimeout},
            {"ReadTotalTimeoutMultiplier:", &c.readTotalTimeoutMultiplier},
            {"ReadTotalTimeoutConstant:", &c.readTotalTimeoutConstant},
            {"WriteTotalTimeoutMultiplier:", &c.writeTotalTimeoutMultiplier},
            {"WriteTotalTimeoutConstant:", &c.writeTotalTimeoutConstant},
            {"ErrorPrintOutRange:", &c.errorPrintOutRange},
            {"Top_Light_Max:", &c.topLightMax}, {"Top_Light_Min:", &c.topLightMin},
            {"Down_Light_Max:", &c.downLightMax}, {"Down_Light_Min:", &c.downLightMin},
        };
        struct ShortKey { const char* key; std::int16_t* field; };
        const ShortKey shorts[] = {
            {"C_Modify_TOL:", &c.cModifyTol}, {"Circle_Measure_Method:", &c.circleMeasureMethod},
            {"ErrorPrintOut:", &c.errorPrintOut},
        };
        struct DoubleKey { const char* key; double* field; };
        const DoubleKey doubles[] = {
            {"RulerUnitX:", &c.rulerUnitX}, {"RulerUnitY:", &c.rulerUnitY}, {"RulerUnitZ:", &c.rulerUnitZ},
            {"ZoomCompenBaseX:", &c.zoomCompenBaseX}, {"ZoomCompenBaseY:", &c.zoomCompenBaseY},
            {"WorkingStartX:", &c.workingStartX}, {"WorkingStartY:", &c.workingStartY},
            {"WorkingStartZ:", &c.workingStartZ},
        };

        // The tables are tried in order (ints, shorts, doubles, then the special keys). The first
        // matching key consumes the line even when its value does not scan, and such a line is not
        // kept in otherLines.
        bool done = false;
        for (const auto& k : ints) {
            std::string_view key = k.key;
            if (!startsWith(line, key)) continue;
            std::string_view value = line.substr(key.size());
            if (k.field) {
                readInt(value, *k.field);
            } else {
                long long v = 0;
                // The narrow range keeps the sum with the offset inside int32_t.
                if (scanInt(value, -1000000, 1000000, v)) c.machineType = static_cast<std::int32_t>(v) + machineTypeOffset;
            }
            done = true;
            break;
        }
        if (!done) {
            for (const auto& k : shorts) {
                std::string_view key = k.key;
                if (!startsWith(line, key)) continue;
                readInt(line.substr(key.size()), *k.field);
                done = true;
                break;
            }
        }
        if (!done) {
            for (const auto& k : doubles) {
                std::string_view key = k.key;
                if (!startsWith(line, key)) continue;
                readDouble(line.substr(key.size()), *k.field);
                done = true;
                break;
            }
        }
        if (!done) {
            if (startsWith(line, "RightAngleCompen:")) {
                double v = 0;
                // Example: "RightAngleCompen: 35" stores 3.5e-6 radians and sets the read flag; a
                // non-number changes neither.
                if (scanDouble(line.substr(17), v)) {
                    c.rightAngleCompen = v * 0.0000001;
                    c.rightAngleCompenRead = true;
                }
            } else if (startsWith(line, "LanguageDLL:")) {
                std::string_view word = scanWord(line.substr(12));
                // An empty value keeps the previous library name.
                if (!word.empty()) c.languageDll = std::string(word.substr(0, kMaxLanguageDll));
            } else if (startsWith(line, "Goto") && line.size() > 7 && (line[4] == 'X' || line[4] == 'Y') &&
                       line[5] >= '0' && line[5] <= '7' && line[6] == ':') {
                // Accepts "GotoX<d>:" or "GotoY<d>:" with a single digit 0–7 that selects one of
                // the eight slots, so "GotoX3: 12.5" sets gotoX[3]. "Goto_WaitTime:" was already
                // taken by the integer table. Digits 8 or 9, or a line with nothing after the
                // colon, fall through to the unknown-line branch.
                auto& arr = line[4] == 'X' ? c.gotoX : c.gotoY;
                readDouble(line.substr(7), arr[static_cast<std::size_t>(line[5] - '0')]);
            } else if (startsWith(line, "Pass_Default:")) {
                // An unusable default code is dropped, not kept as an unknown line.
                readPassSetting(line.substr(13), c.passDefaultCode, false);
            } else if (startsWith(line, "Pass_Master:")) {
                readPassSetting(line.substr(12), c.passMasterCode, true);
            } else if (startsWith(line, "Capture_Driver:")) {
                // Takes the rest of the line with blanks trimmed at both ends; an empty value
                // clears the driver.
                c.captureDriver = std::string(trimmed(line.substr(15)));
            } else if (startsWith(line, "#END")) {
                // Lines after "#END" are neither parsed nor kept.
                break;
            } else if (!readComDevice(line, c) && !startsWith(line, kHeaderStart) && !trimmed(line).empty()) {
                // Unknown lines are stored whole, untruncated. Header lines, blank lines and
                // accepted COM device lines are not stored.
                c.otherLines.emplace_back(whole);
            }
        }
    }
    // Returns whatever LineReader reports as refused; fields read before that line keep their new
    // values.
    return lines.error();
}

bool readSystemConfig(const std::filesystem::path& path, SystemConfig& config, OperatorHost* host) {
    // Defaults; the machine type and the label-printing options are not reset.
    SystemConfig fresh;
    // These three fields survive the reset, but a Machine_Type key in the file still overwrites
    // machineType. Every other field, including otherLines and comDevices, starts from its
    // default, which parseSystemConfig relies on.
    fresh.machineType = config.machineType;
    fresh.errorPrintOut = config.errorPrintOut;
    fresh.errorPrintOutRange = config.errorPrintOutRange;
    config = fresh;

    std::string text;
    if (!readTextFile(path, text, nullptr, kMaxFileBytes)) {
        if (host) host->showMessage(kConfigFileMessage);
        return false;
    }
    // On a refused line, config holds what was read before it.
    if (const auto refused = parseSystemConfig(text, config)) {
        if (host) host->showMessage(std::string(kConfigFileMessage) + "\n\n" + lineErrorText(path, *refused));
        return false;
    }
    return true;
}

bool writeSystemConfig(const std::filesystem::path& path, const SystemConfig& config, OperatorHost* host) {
    // Nothing is shown on success; host may be null.
    if (!writeFileAtomic(path, formatSystemConfig(config))) {
        if (host) host->showMessage(kConfigFileMessage);
        return false;
    }
    return true;
}

}  // namespace z9
