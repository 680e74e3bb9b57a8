/*
 * Builds the plain-text report in Big5: a header with the unit, a centred title line, a rule line
 * and one padded line per record that is not excluded. reportCell turns a report item number from
 * 1 to 11 into text, pad fits it to that item's width, and reportText drives the loop with one
 * shared IdIndex.
 */
#include "data/report_file.h"

#include <algorithm>
#include <cstdio>

#include "data/big5.h"
#include "data/grid_model.h"
#include "data/kinds.h"
#include "data/record_texts.h"
#include "data/relations.h"

namespace z9 {

namespace {

bool leftAligned(int item) { return item == 2 || item == 6; }

// Columns a text takes in the file: its Big5 bytes.
std::size_t big5Width(const std::string& utf8) {
    // ASCII text is its own width; otherwise the Big5 byte count is used, so a double-byte
    // character takes two columns.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return utf8ToBig5(utf8).size();
    return utf8.size();
}

void pad(std::string& out, const std::string& cell, int item) {
    const std::size_t size = big5Width(cell);
    const std::size_t w = static_cast<std::size_t>(ReportFormat::width(item));
    // Every cell ends with two blanks; a cell wider than its column is written whole and shifts
    // the rest of the line.
    if (item == 1) {
        // Running number right-aligned in width - 1, then one blank.
        if (size < w - 1) out.append(w - 1 - size, ' ');
        out += cell;
        out += ' ';
    } else if (leftAligned(item)) {
        out += cell;
        if (size < w) out.append(w - size, ' ');
    } else {
        if (size < w) out.append(w - size, ' ');
        out += cell;
    }
    out += "  ";
}

}  // namespace

std::string reportCell(const MeasureList& list, int position, int item, int lineNumber, const DisplayState& d,
                       const ReportOptions& options, const IdIndex* ids) {
    const MeasureRecord& r = list.at(position);
    const bool angle = kind::isAngleKind(r.kind);
    auto value = [&](double v) { return formatResult(d, v, angle); };
    switch (item) {
        case 1: return std::to_string(lineNumber);
        case 2: {
            // Kinds up to 200 show their plain name; higher kinds use the relation form.
            if (r.kind <= 200) return kindName(r.kind);
            // A missing id gives position -1, which is shown as 0.
            auto pos = [&](int id) { return (ids ? ids->position(id) : list.indexOfId(id)) + 1; };
            return relationName(r.kind, pos(r.topLight[1]), pos(r.topLight[2]));
        }
        case 3:
        case 4: {
            double v = item == 3 ? r.x[0] : r.y[0];
            // X and Y are shown relative to the counting origin's point 0: x 12.5 with origin x 10
            // shows 2.5.
            if (originCounts(list, position)) {
                const MeasureRecord& o = list.at(r.originNo - 1);
                v -= item == 3 ? o.x[0] : o.y[0];
            }
            return d.toDisplay(v);
        }
        case 5: {
            // valueType picks the labelled report text, which is empty for kinds without one;
            // otherwise bare values are used, two for length-width kinds.
            if (options.valueType) return resultText(r, d, true).value_or(std::string());
            if (resultTextOf(r.kind) == ResultText::LengthWidth) return d.toDisplay(r.value1) + "," + d.toDisplay(r.value2);
            return value(r.value1);
        }
        case 6: return r.nameText();
        case 7: return value(r.nominal);
        case 8: return "+" + value(r.upperTol);
        case 9: return value(r.lowerTol);
        case 10: return value(r.nominal - r.value1);
        // The band is inclusive, from nominal plus lowerTol to nominal plus upperTol: nominal 10
        // with -0.1 and 0.1 accepts 9.9 to 10.1.
        case 11: return r.nominal + r.lowerTol <= r.value1 && r.value1 <= r.nominal + r.upperTol ? "OK " : "NG ";
    }
    return {};
}

std::string reportTitleLine(const ReportFormat& format) {
    std::string out;
    for (int item : format.columns()) {
        const std::string& title = format.items[static_cast<std::size_t>(item - 1)].title;
        const std::size_t size = big5Width(title);
        const std::size_t w = static_cast<std::size_t>(ReportFormat::width(item));
        // Titles are centred: a 4-column title in width 10 gets 3 blanks before it and 5 after,
        // the two separator blanks included.
        const std::size_t lead = size < w ? (w - size) / 2 : 0;
        out.append(lead, ' ');
        out += title;
        if (lead + size < w + 2) out.append(w + 2 - lead - size, ' ');
    }
    return out;
}

std::string reportRuleLine(const ReportFormat& format) {
    std::string out;
    for (int item : format.columns()) {
        // Rules stop at 26 characters even for wider columns.
        out.append(static_cast<std::size_t>(std::min(ReportFormat::width(item), 26)), '=');
        out += "  ";
    }
    return out;
}

std::string reportRecordLine(const MeasureList& list, const std::vector<int>& columns, int position, int lineNumber,
                             const DisplayState& d, const ReportOptions& options, const IdIndex* ids) {
    std::string out;
    for (int item : columns) pad(out, reportCell(list, position, item, lineNumber, d, options, ids), item);
    return out;
}

std::string reportText(const MeasureList& list, const ReportFormat& format, const DisplayState& d,
                       const ReportOptions& options) {
    const std::vector<int> cols = format.columns();
    std::string out = "ZETA900 Measurement Data.\nUnit = " + d.unitName() + "\n\n";
    out += utf8ToBig5(reportTitleLine(format));
    out += '\n';
    out += reportRuleLine(format);
    out += '\n';
    // Relation names need record numbers by id: one index for the whole report.
    const IdIndex ids(list);
    int line = 0;
    // Reserves about 16 bytes per column and record to limit reallocation.
    out.reserve(out.size() + static_cast<std::size_t>(list.count()) * 16 * (cols.size() + 1));
    std::string record;
    for (int p = 0; p < list.count(); ++p) {
        if (list.at(p).excluded != 0) continue;
        ++line;
        record = reportRecordLine(list, cols, p, line, d, options, &ids);
        // ASCII lines go in unchanged and others are converted, so every record line is Big5.
        if (big5Width(record) == record.size()) out += record;
        else out += utf8ToBig5(record);
        out += '\n';
    }
    return out;
}

}  // namespace z9
