/*
 * Builds and parses the laser text files as UTF-8 strings: teaching (LTD), measurement (LMD),
 * multi-layer (LMM) and COA, plus the grid's cell texts and the Big5 conversion at the disk
 * boundary. Every parser walks the text with LineReader, stops at "#END" and skips lines without
 * its own tag. It splits each tagged line into blank-separated words and refuses the whole text at
 * the first bad line through a Refusal, which writes "FILE:LINE: reason". The teaching and
 * measurement parsers then check the group structure of all names with checkNames. Number cells
 * are formatted under CNumbers so the decimal point stays ".".
 */
#include "laser/laser_files.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "data/big5.h"
#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/line_reader.h"

namespace z9::laser {

namespace {

constexpr const char* kMade = " It's made by VORTANE ZETA900 SYSTEM.";
// Upper bound on the bytes read from one laser file, 8 MiB.
constexpr std::size_t kMaxFileBytes = 8u << 20;

// Splits on runs of blanks and tabs and never yields an empty word: "LTD00001 -->  0100  1.0  2.0"
// gives five words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Positions (µm) and values (mm) of the files: finite and within ±10⁹, so that what is read is
// written again whole by the fixed-point cells.
std::optional<double> number(std::string_view s) {
    // from_chars rejects a leading '+', so it is removed first. The empty check comes after the
    // parse so an empty view is refused as well.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return v;
}

// "LTD00001" etc.: the tag and at least one digit.
bool indexWord(std::string_view w, std::string_view tag) {
    // The word must be longer than the tag and only digits may follow it. "LTD" alone, "LTD12a"
    // and "LTX001" are all false.
    if (w.size() <= tag.size() || w.substr(0, tag.size()) != tag) return false;
    for (char c : w.substr(tag.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Fills the caller's error string, if any, and returns an empty optional of whatever type the
// calling parser returns. That lets `return refuse.operator()<R>(...)` end any parser in one
// statement.
struct Refusal {
    std::string file;
    std::string* error;
    template <typename T>
    std::optional<T> operator()(int line, const std::string& why) const {
        if (error) *error = lineErrorText(file, LineError{line, why});
        return std::nullopt;
    }
};

// Checks the group structure of a list of names: the first a base, points after their base.
bool checkNames(const std::vector<std::string>& names, const std::vector<int>& lineNumbers, const Refusal& refuse,
                bool& failed) {
    // Stays -1 until the first base is seen. "0100, 0101, 0200, 0201" passes. "0101" as the first
    // name is refused. "0100, 0201" is refused because point 0201 belongs to group 2 and its base
    // was group 1.
    int group = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        int g = 0, p = 0;
        if (!splitName(names[i], g, p)) {
            refuse.operator()<int>(lineNumbers[i], "bad point name \"" + names[i] + "\" (two digits of group 01-99, two of point)");
            return failed = true, false;
        }
        // Point 00 starts a new group. Group numbers need not rise or be unique; only a point's
        // membership in the group of the latest base is checked.
        if (p == 0) {
            group = g;
        } else if (group < 0) {
            refuse.operator()<int>(lineNumbers[i], "the first entry must be a base point (point number 00)");
            return failed = true, false;
        } else if (g != group) {
            refuse.operator()<int>(lineNumbers[i], "point \"" + names[i] + "\" does not belong to the group of its base point");
            return failed = true, false;
        }
    }
    return true;
}

// A file name as a line can hold it: no control characters (a carriage return would be lost when
// the file is written again).
bool plainName(std::string_view name) {
    // Bytes 0x20 and above, apart from DEL, pass, so Big5 or UTF-8 multi-byte names are kept.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string cell(const std::optional<double>& mm) {
    const CNumbers cNumbers;  // "." whatever the desktop locale
    // An absent value is written as "0.0", which reads back as the value 0.
    if (!mm) return "0.0";
    char buf[64];
    // Width 7 with four decimals: 0.0523 mm gives " 0.0523".
    std::snprintf(buf, sizeof buf, "%7.4lf", *mm);
    return buf;
}

}  // namespace

std::string entryName(int group, int point) {
    char buf[16];
    // Group 3, point 7 gives "0307". splitName reads back only the four-digit form.
    std::snprintf(buf, sizeof buf, "%02d%02d", group, point);
    return buf;
}

bool splitName(std::string_view name, int& group, int& point) {
    // Exactly four ASCII digits. Group 00 is refused, and point 00 marks the group's base.
    if (name.size() != 4) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    group = (name[0] - '0') * 10 + (name[1] - '0');
    point = (name[2] - '0') * 10 + (name[3] - '0');
    return group >= 1;
}

std::string positionCell(double um) {
    const CNumbers cNumbers;  // "." whatever the desktop locale
    char buf[64];
    // Converts µm to mm with three decimals: 12345 µm gives " 12.345".
    std::snprintf(buf, sizeof buf, "%7.3lf", um * 0.001);
    return buf;
}

std::string valueCell(double um) {
    const CNumbers cNumbers;  // "." whatever the desktop locale
    char buf[64];
    // Converts µm to mm with four decimals: 52.3 µm gives " 0.0523".
    std::snprintf(buf, sizeof buf, "%7.4lf", um * 0.001);
    return buf;
}

std::string teachingFileText(const std::vector<TeachEntry>& entries) {
    const CNumbers cNumbers;  // "." whatever the desktop locale
    // Layout: header, "Total = N", "#Start", one LTD line per entry numbered from 00001, "#END".
    // Positions are written as µm with three decimals, matching the header's unit.
    std::string s = std::string("#雷射測厚教導檔(Unit = μm)") + kMade + "\n";
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s = %d\n", "Total", static_cast<int>(entries.size()));
    s += buf;
    s += "#Start\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // "%4s" right-aligns the name in four columns. Names from entryName are already four
        // characters wide.
        std::snprintf(buf, sizeof buf, "LTD%05d --> %4s  %7.3lf  %7.3lf\n", static_cast<int>(i + 1),
                      entries[i].name.c_str(), entries[i].xUm, entries[i].yUm);
        s += buf;
    }
    s += "#END\n";
    return s;
}

std::optional<std::vector<TeachEntry>> parseTeachingFile(std::string_view text, const std::string& file,
                                                         std::string* error) {
    const Refusal refuse{file, error};
    using R = std::vector<TeachEntry>;
    std::vector<TeachEntry> out;
    std::vector<std::string> names;
    std::vector<int> lineNumbers;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        // The header, "Total =" and "#Start" lines are skipped because only LTD lines count. The
        // Total value is not compared with the number of entries.
        if (line.rfind("LTD", 0) != 0) continue;
        const auto w = words(line);
        // The name word is not checked here. checkNames validates all names once every line has
        // been read.
        if (w.size() != 5 || !indexWord(w[0], "LTD") || w[1] != "-->")
            return refuse.operator()<R>(lines.number(), "expected \"LTDnnnnn --> NAME X Y\"");
        const auto x = number(w[3]), y = number(w[4]);
        if (!x || !y) return refuse.operator()<R>(lines.number(), "bad position number");
        // At most 99 × 100 = 9900 entries, the count of all names the two-digit group and point
        // can form.
        if (out.size() >= static_cast<std::size_t>(kMaxEntries))
            return refuse.operator()<R>(lines.number(), "too many entries");
        out.push_back({std::string(w[2]), *x, *y});
        names.emplace_back(w[2]);
        lineNumbers.push_back(lines.number());
    }
    if (lines.error()) return refuse.operator()<R>(lines.error()->line, lines.error()->reason);
    bool failed = false;
    // Runs after the loop so a structure error still names the line of the offending entry, using
    // the line numbers kept beside the names.
    if (!checkNames(names, lineNumbers, refuse, failed)) return std::nullopt;
    return out;
}

std::string measureFileText(const std::string& teachingFile, const std::vector<MeasureLine>& lines) {
    // Records are numbered from 00001 in row order. An absent value becomes the "0.0" cell.
    std::string s = std::string("#雷射測厚量測檔(Unit = mm)") + kMade + "\n";
    s += "TeachingFile:  " + teachingFile + "\n";
    s += "TotalRecords: " + std::to_string(lines.size()) + "\n";
    s += "#Start\n";
    char buf[64];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::snprintf(buf, sizeof buf, "LMD%05d --> %4s  ", static_cast<int>(i + 1), lines[i].name.c_str());
        s += buf + cell(lines[i].valueMm) + "\n";
    }
    s += "#END\n";
    return s;
}

std::optional<MeasureFile> parseMeasureFile(std::string_view text, const std::string& file, std::string* error) {
    const Refusal refuse{file, error};
    MeasureFile out;
    std::vector<std::string> names;
    std::vector<int> lineNumbers;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        if (line.rfind("TeachingFile:", 0) == 0) {
            // The whole rest of the line: paths may hold blanks.
            out.teachingFile = std::string(trimmed(line.substr(13)));
            if (!plainName(out.teachingFile))
                return refuse.operator()<MeasureFile>(lines.number(), "the teaching file name holds control characters");
            continue;
        }
        if (line.rfind("LMD", 0) != 0) continue;
        const auto w = words(line);
        // Exactly four words: index, arrow, name, value.
        if (w.size() != 4 || !indexWord(w[0], "LMD") || w[1] != "-->")
            return refuse.operator()<MeasureFile>(lines.number(), "expected \"LMDnnnnn --> NAME VALUE\"");
        const auto v = number(w[3]);
        if (!v) return refuse.operator()<MeasureFile>(lines.number(), "bad value \"" + std::string(w[3].substr(0, 20)) + "\"");
        if (out.lines.size() >= static_cast<std::size_t>(kMaxEntries))
            return refuse.operator()<MeasureFile>(lines.number(), "too many entries");
        out.lines.push_back({std::string(w[2]), *v});
        names.emplace_back(w[2]);
        lineNumbers.push_back(lines.number());
    }
    if (lines.error()) return refuse.operator()<MeasureFile>(lines.error()->line, lines.error()->reason);
    bool failed = false;
    if (!checkNames(names, lineNumbers, refuse, failed)) return std::nullopt;
    return out;
}

std::string layerFileText(const std::string& teachingFile, int layers,
                          const std::vector<std::vector<std::optional<double>>>& rows) {
    // Each row is written with `layers` cells. A row shorter than that is padded with "0.0" cells,
    // and extra values beyond `layers` are not written.
    std::string s = std::string("#雷射測厚多層量測檔(Unit = mm)") + kMade + "\n";
    s += "TeachingFile:  " + teachingFile + "\n";
    s += "TotalLayers: " + std::to_string(layers) + "\n";
    s += "TotalRecords: " + std::to_string(rows.size()) + "\n";
    s += "#Start\n";
    char buf[64];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::snprintf(buf, sizeof buf, "LMM%05d -->", static_cast<int>(i + 1));
        s += buf;
        for (int k = 0; k < layers; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            s += " " + cell(kk < rows[i].size() ? rows[i][kk] : std::nullopt);
        }
        s += "\n";
    }
    s += "#END\n";
    return s;
}

std::optional<LayerFile> parseLayerFile(std::string_view text, const std::string& file, std::string* error) {
    const Refusal refuse{file, error};
    LayerFile out;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.rfind("#END", 0) == 0) break;
        if (line.rfind("TeachingFile:", 0) == 0) {
            out.teachingFile = std::string(trimmed(line.substr(13)));
            if (!plainName(out.teachingFile))
                return refuse.operator()<LayerFile>(lines.number(), "the teaching file name holds control characters");
            continue;
        }
        if (line.rfind("TotalLayers:", 0) == 0) {
            // 12 is the length of "TotalLayers:". The count must be one whole word in 1–99, so
            // "3x" or "0" refuses the file.
            const auto w = words(line.substr(12));
            int n = 0;
            if (w.size() != 1 || std::from_chars(w[0].data(), w[0].data() + w[0].size(), n).ptr != w[0].data() + w[0].size() ||
                n < 1 || n > kMaxLayers)
                return refuse.operator()<LayerFile>(lines.number(), "\"TotalLayers:\" needs a whole number 1-99");
            // The rows already read have as many values as the count they were read under.
            if (!out.rows.empty() && n != out.layers)
                return refuse.operator()<LayerFile>(lines.number(), "\"TotalLayers:\" changes after the values");
            out.layers = n;
            continue;
        }
        if (line.rfind("LMM", 0) != 0) continue;
        // "LMMnnnnn -->" is exactly 12 characters (3 + 5 + 1 + 3), and the head is split from
        // those alone. A six-digit index cuts the arrow off and is refused.
        const auto head = words(line.substr(0, std::min<std::size_t>(12, line.size())));
        if (line.size() < 12 || head.size() != 2 || !indexWord(head[0], "LMM") || head[1] != "-->")
            return refuse.operator()<LayerFile>(lines.number(), "expected \"LMMnnnnn --> VALUE...\"");
        // The row size depends on the layer count, so values before any "TotalLayers:" line are
        // refused.
        if (out.layers == 0) return refuse.operator()<LayerFile>(lines.number(), "\"TotalLayers:\" must come before the values");
        const auto w = words(line.substr(12));
        // Fewer values than layers are accepted, and the missing cells stay empty.
        if (w.size() > static_cast<std::size_t>(out.layers))
            return refuse.operator()<LayerFile>(lines.number(), "more values than TotalLayers (" + std::to_string(out.layers) + ")");
        std::vector<std::optional<double>> row(static_cast<std::size_t>(out.layers));
        for (std::size_t k = 0; k < w.size(); ++k) {
            const auto v = number(w[k]);
            if (!v) return refuse.operator()<LayerFile>(lines.number(), "bad value \"" + std::string(w[k].substr(0, 20)) + "\"");
            row[k] = *v;
        }
        if (out.rows.size() >= static_cast<std::size_t>(kMaxEntries))
            return refuse.operator()<LayerFile>(lines.number(), "too many rows");
        out.rows.push_back(std::move(row));
    }
    if (lines.error()) return refuse.operator()<LayerFile>(lines.error()->line, lines.error()->reason);
    // No name check here, because LMM rows carry no names. The session matches rows to teaching
    // entries by position.
    return out;
}

std::optional<std::string> coaText(const std::vector<double>& valuesMm) {
    const CNumbers cNumbers;  // "." whatever the desktop locale
    // At most 96 values, twelve blocks of eight.
    if (valuesMm.size() > static_cast<std::size_t>(kMaxCoaValues)) return std::nullopt;
    std::string s = "A\n1\n";
    char buf[64];
    for (std::size_t i = 0; i < valuesMm.size(); ++i) {
        // "HOUR" comes before values 1, 9, 17, and so on: ten values give two HOUR lines.
        if (i % 8 == 0) s += "HOUR\n";
        // Three decimals: 0.05234 gives "0.052;@@".
        std::snprintf(buf, sizeof buf, "%.3lf;@@\n", valuesMm[i]);
        s += buf;
    }
    s += "END\n";
    return s;
}

bool readLaserText(const std::filesystem::path& path, std::string& utf8, std::string* error) {
    std::string raw;
    if (!readTextFile(path, raw, error, kMaxFileBytes)) return false;
    // Gives nothing for bytes that are neither Big5 nor UTF-8 text, and the file is then refused
    // as not a text file.
    auto text = fileTextToUtf8(raw);
    if (!text) {
        if (error) *error = path.string() + ": not a text file";
        return false;
    }
    utf8 = std::move(*text);
    return true;
}

bool writeLaserText(const std::filesystem::path& path, const std::string& utf8, std::string* error) {
    // The UTF-8 text is converted to Big5 before the atomic write, so the file on disk is Big5.
    return writeFileAtomic(path, utf8ToBig5(utf8), error);
}

}  // namespace z9::laser
