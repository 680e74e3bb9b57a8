/*
 * Builds the precision report of an axis check: a title block and a table with one row per step of
 * the scale interval. addPoint fills rows from measured micrometres, loadStandard can then replace
 * the nominal column from a glass standard, and repText lays out the text. The columns are aligned
 * by the width of each string in the file's encoding, not by its UTF-8 length. Every number shown
 * goes through fmt, so rounding and the number of decimals are the same in every column.
 */
#include "coords/acs_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/big5.h"
#include "shell/texts.h"

namespace z9 {

// Picks the member named by field; an unknown field returns false and changes nothing.
bool ReportTitle::set(const std::string& field, const std::string& value) {
    std::string* f = field == "name"          ? &name
                     : field == "date"        ? &date
                     : field == "person"      ? &person
                     : field == "axis"        ? &axis
                     : field == "serial"      ? &serial
                     : field == "temperature" ? &temperature
                     : field == "place"       ? &place
                     : field == "unit"        ? &unit
                                              : nullptr;
    if (!f) return false;
    *f = value;
    return true;
}

// Width is the byte length of the text converted for the file, so padding lines up in the file
// even where UTF-8 and the file's encoding differ in length.
int fileWidth(const std::string& utf8) { return static_cast<int>(textForFile(utf8).size()); }

std::string PrecisionReport::fmt(double v) const {
    char b[64];
    // Decimals are held to 0..9; a value that would round to zero is printed as zero, without a
    // sign.
    const int d = std::clamp(decimals_, 0, 9);
    if (std::abs(v) < 0.5 * std::pow(10.0, -d)) v = 0.0;  // no "-0.0000"
    std::snprintf(b, sizeof b, "%.*f", d, v);
    return b;
}

void PrecisionReport::addPoint(int i, double measuredUm) {
    ReportRow r;
    // Nominal is the index times the interval in mm and the error is measured minus nominal. With
    // interval 10, i = 3 and 30012 um measured: nominal 30, measured 30.012, error 0.012.
    r.nominalMm = static_cast<double>(i) * interval_;
    r.measuredMm = measuredUm / 1000.0;
    r.errorMm = (measuredUm - r.nominalMm * 1000.0) / 1000.0;
    r.nominal = fmt(r.nominalMm);
    r.measured = fmt(r.measuredMm);
    r.error = fmt(r.errorMm);
    // Rows grow to fit an index out of order; rows never filled stay default.
    if (rows_.size() <= static_cast<std::size_t>(i)) rows_.resize(static_cast<std::size_t>(i) + 1);
    rows_[static_cast<std::size_t>(i)] = r;
}

int PrecisionReport::loadStandard(const GlassStandard& s) {
    int missing = 0;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        ReportRow& r = rows_[k];
        // Looks the standard up at the row's nominal position k * interval.
        const auto entry = s.at(static_cast<double>(k) * interval_);
        if (!entry) {
            r.withoutStandard = true;
            // The "*" is added only once, so loading a standard again does not pile them up.
            if (r.error.empty() || r.error.back() != '*') r.error += "*";
            ++missing;
            continue;
        }
        r.withoutStandard = false;
        r.nominalMm = *entry;
        // Column 3 from the shown column 2, as the grid holds it.
        const double shown = std::strtod(r.measured.c_str(), nullptr);
        r.errorMm = *entry - shown;
        r.nominal = fmt(r.nominalMm);
        r.error = fmt(r.errorMm);
    }
    return missing;
}

double PrecisionReport::maxErrorUm() const {
    double m = 0.0;
    // Largest absolute error in micrometres; 0 when there are no rows.
    for (const auto& r : rows_) m = std::max(m, std::abs(r.errorMm) * 1000.0);
    return m;
}

int PrecisionReport::pageCount() const {
    const int rows = static_cast<int>(rows_.size());
    // The first page holds 50 rows and each later page 58; 120 rows give 1 + (70 + 57) / 58 = 3
    // pages, and 50 or fewer give 1.
    return 1 + (std::max(0, rows - 50) + 57) / 58;
}

namespace {

std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }
std::string centred(const std::string& s, int w) { return blanks((w - fileWidth(s)) / 2) + s; }
std::string padTo(const std::string& s, int column) { return s + blanks(column - fileWidth(s)); }

}  // namespace

std::string PrecisionReport::repText(const ReportTitle& t) const {
    // The heading is centred in 64 columns, followed by two blank lines.
    std::string out = centred(text(6118), 64) + "\n\n\n";
    const std::pair<int, const std::string*> left[] = {{6119, &t.name}, {6120, &t.date}, {6121, &t.person}, {6122, &t.axis}};
    const std::pair<int, const std::string*> right[] = {{6123, &t.serial}, {6124, &t.temperature}, {6125, &t.place}, {6126, &t.unit}};
    for (int i = 0; i < 4; ++i) {
        const std::string l = text(left[i].first), r = text(right[i].first);
        // Each left label ends at column 12 with its value after it; each right label is padded to
        // end at column 44 of the line.
        std::string line = blanks(12 - fileWidth(l)) + l + *left[i].second;
        line += blanks(44 - fileWidth(r) - fileWidth(line)) + r + *right[i].second;
        out += line + "\n";
    }
    out += "\n";
    // Column heads are centred in their fields and padded to start at columns 10, 26 and 42,
    // matching the rule line below.
    std::string heads = padTo(centred(text(4086), 8), 10);
    heads = padTo(heads + centred(text(4065), 14), 26);
    heads = padTo(heads + centred(text(4066), 14), 42);
    heads += centred(text(4067), 14);
    out += heads + "\n";
    out += "========  ==============  ==============  ==============\n";
    char b[160];
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        const ReportRow& r = rows_[k];
        // The first column is the position k times the interval, followed by the three formatted
        // text columns.
        std::snprintf(b, sizeof b, "%6d    %12s    %12s    %12s\n", interval_ * static_cast<int>(k), r.nominal.c_str(),
                      r.measured.c_str(), r.error.c_str());
        out += b;
    }
    return out;
}

}  // namespace z9
