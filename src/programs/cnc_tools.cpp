/*
 * Builds and applies the tool table of a drill import. toolRowsOf collects each distinct record
 * name once and orders the rows by toolNumber. readToolFile fills the rows' diameter texts from a
 * tool file by matching labels. applyToolTable checks every diameter first and only then writes
 * value1 of the matching records, so a refused table changes no record.
 */
#include "programs/cnc_tools.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "programs/import_common.h"
#include "shell/units.h"

namespace z9::programs {
namespace {

// Drops spaces and tabs anywhere in the text, so a tool typed as "T 12" matches records named
// "T12".
std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

// The run of digits and points starting at `from`, empty when the first character is neither; e.g.
// "DIA=0.35mm" read from after "=" gives "0.35".
std::string_view runOfDecimal(std::string_view line, std::size_t from) {
    std::size_t e = from;
    while (e < line.size() && ((line[e] >= '0' && line[e] <= '9') || line[e] == '.')) ++e;
    return line.substr(from, e - from);
}

}  // namespace

// The first character is skipped whatever it is, then blanks and one sign. Digits accumulate with
// the value clamped at 2147483647, so "T99999999999" sorts as 2147483647 and "T" or "TX" as 0.
int toolNumber(std::string_view label) {
    if (label.size() < 2) return 0;
    std::size_t i = 1;
    bool neg = false;
    while (i < label.size() && label[i] == ' ') ++i;
    if (i < label.size() && (label[i] == '-' || label[i] == '+')) neg = label[i++] == '-';
    long long v = 0;
    for (; i < label.size() && label[i] >= '0' && label[i] <= '9'; ++i) v = std::min(v * 10 + (label[i] - '0'), 2147483647LL);
    return static_cast<int>(neg ? -v : v);
}

std::vector<ToolRow> toolRowsOf(const MeasureList& list) {
    std::vector<ToolRow> rows;
    // Duplicates are found by the raw name bytes, while each row keeps nameText(); the views stay
    // valid while the list is unchanged.
    std::unordered_set<std::string_view> seen;
    for (const MeasureRecord& r : list.records()) {
        const std::string_view name = r.nameBytes();
        if (seen.insert(name).second) rows.push_back({r.nameText(), {}});
    }
    // stable_sort keeps first-appearance order among labels with the same number, e.g. "T1" before
    // "D1" when T1 appears first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ToolRow& a, const ToolRow& b) { return toolNumber(a.tool) < toolNumber(b.tool); });
    return rows;
}

std::optional<LineError> readToolFile(std::string_view text, std::vector<ToolRow>& rows, int* filled) {
    std::unordered_map<std::string, std::vector<std::size_t>> byTool;
    // Row indices per tool text, so one label fills every row with exactly that tool.
    for (std::size_t i = 0; i < rows.size(); ++i) byTool[rows[i].tool].push_back(i);
    int n = 0;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.empty() || line[0] != 'T') continue;
        std::size_t e = 1;
        while (e < line.size() && line[e] >= '0' && line[e] <= '9') ++e;
        const std::string label(line.substr(0, e));
        std::string_view dia;
        bool found = false;
        if (const std::size_t p = line.find("DIA="); p != std::string_view::npos) {
            dia = runOfDecimal(line, p + 4);
            found = true;
        }
        // A C-run found anywhere replaces a DIA= value, and a C with no digit or point after it is
        // passed over; e.g. "T3C0.5" gives "0.5".
        for (std::size_t c = line.find('C'); c != std::string_view::npos; c = line.find('C', c + 1)) {
            const std::string_view run = runOfDecimal(line, c + 1);
            if (!run.empty()) {
                dia = run;
                found = true;
                break;
            }
        }
        if (!found) continue;
        auto it = byTool.find(label);
        if (it == byTool.end()) continue;
        for (std::size_t i : it->second) {
            rows[i].diameter.assign(dia);
            // Counts assignments, so a label on two lines or on two rows counts twice.
            ++n;
        }
    }
    if (lines.error()) return *lines.error();
    if (filled) *filled = n;
    return std::nullopt;
}

std::optional<std::string> applyToolTable(const std::vector<ToolRow>& rows, double unitFactor, MeasureList& list,
                                          int* recordsChanged) {
    std::unordered_map<std::string, double> diameters;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view text = trimBlanks(rows[i].diameter);
        if (text.empty()) continue;
        double v = 0;
        // Negative values and values whose µm size importableValue rejects are refused like
        // non-numbers; nothing has been written to the list yet.
        if (!parseWholeNumber(text, v) || v < 0 || !importableValue(v * unitFactor)) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "Row %d: \"%.200s\" is not a number.", static_cast<int>(i + 1),
                          std::string(rows[i].diameter).c_str());
            return std::string(buf);
        }
        // A later row with the same tool overrides an earlier one.
        diameters[withoutBlanks(rows[i].tool)] = v * unitFactor;
    }
    int changed = 0;
    if (!diameters.empty()) {
        for (MeasureRecord& r : list.records()) {
            auto it = diameters.find(r.nameText());
            if (it == diameters.end()) continue;
            r.value1 = it->second;
            ++changed;
        }
    }
    if (recordsChanged) *recordsChanged = changed;
    return std::nullopt;
}

}  // namespace z9::programs
