/*
 * Writes and reads the SPC standard file. spcStdFileText numbers the rows from 1 and turns each
 * stored value into the display unit, leaving a row unscaled when isAngle says its name is an
 * angle. readSpcStdText walks the lines with LineReader, splits each line into quoted fields,
 * decodes the name with FileTextEncoding and turns the three numbers back into µm (or degrees).
 * Both directions use the same toBase and shown pair, so the scaling a file is written with is the
 * one it is read back with under the same DisplayState.
 */
#include "reports/spc_std_file.h"

#include <cmath>
#include <optional>

#include "data/big5.h"

namespace z9::reports {
namespace {

// Up to `want` fields "…" separated by blanks; false for an unterminated quote or text outside quotes.
bool quotedFields(std::string_view line, std::vector<std::string_view>& fields, std::string& why) {
    // The fields are views into line, so they are only valid while the line's text is.
    fields.clear();
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) return true;
        if (line[i] != '"') {
            why = "a field is not in quotes";
            return false;
        }
        // A field ends at the next quote, so a field cannot contain one; text right after a
        // closing quote is judged as the next field, so "a"b is refused while "a""b" gives the two
        // fields a and b.
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
            why = "a quote is not closed";
            return false;
        }
        fields.push_back(line.substr(i + 1, close - i - 1));
        i = close + 1;
    }
}

// unitFactor is µm per display unit: with 1000, a shown 0.005 becomes 5 µm and 5 µm is shown as
// 0.005.
double toBase(double shown, bool angle, const DisplayState& d) { return angle ? shown : shown * d.unitFactor; }
std::string shown(double base, bool angle, const DisplayState& d) {
    return formatValue(d.decimals, angle ? base : base / d.unitFactor);
}

}  // namespace

std::string spcStdFileText(const std::vector<SpcStandardRow>& rows, const DisplayState& display,
                           const SpcAngleTest& isAngle) {
    std::string out;
    int number = 0;
    for (const SpcStandardRow& r : rows) {
        // An empty isAngle treats no row as an angle.
        const bool angle = isAngle && isAngle(r.name);
        out += "\"" + std::to_string(++number) + "\" \"" + textForFile(r.name) + "\" \"" +
               shown(r.standard, angle, display) + "\" \"" + shown(r.upper, angle, display) + "\" \"" +
               shown(r.lower, angle, display) + "\"\n";
    }
    out += "END\n";
    return out;
}

SpcStdRead readSpcStdText(std::string_view text, const DisplayState& display, const SpcAngleTest& isAngle) {
    SpcStdRead result;
    FileTextEncoding encoding(text);
    LineReader reader(text);
    std::string_view line;
    std::vector<std::string_view> fields;
    std::string why;
    auto refuse = [&](std::string reason) {
        result.error = LineError{reader.number(), std::move(reason)};
        return result;
    };
    while (reader.next(line)) {
        // "END" is matched at the start of a line before the blank test, so a line such as "END of
        // table" also ends the read and any lines after it are ignored.
        if (line.starts_with("END")) return result;
        if (trimBlanks(line).empty()) continue;
        // Every refusal stops the read at once: the rows read so far stay in result, with the
        // error on this line.
        if (!quotedFields(line, fields, why)) return refuse(why);
        if (fields.size() != 5) return refuse("a row needs five quoted fields");
        // The count is checked before the row is parsed, so the first row beyond the limit is
        // refused even when it is otherwise good.
        if (static_cast<int>(result.rows.size()) >= kMaxSpcStdRows)
            return refuse("more than " + std::to_string(kMaxSpcStdRows) + " rows");
        // Only the name is decoded; the first field, the row number, is never checked.
        const std::optional<std::string> name = encoding.toUtf8(fields[1]);
        // A name holding a quote after decoding is refused, since it could not be written back
        // inside quotes.
        if (!name || trimBlanks(*name).empty() || name->find('"') != std::string::npos)
            return refuse("the name is not text");
        SpcStandardRow row;
        row.name = std::string(trimBlanks(*name));
        const bool angle = isAngle && isAngle(row.name);
        double v[3] = {};
        for (int c = 0; c < 3; ++c) {
            // A value is refused when it does not parse and also when scaling makes it non-finite,
            // such as a huge number multiplied by the unit factor.
            if (!parseWholeNumber(fields[static_cast<std::size_t>(c + 2)], v[c]) ||
                !std::isfinite(toBase(v[c], angle, display)))
                return refuse("\"" + std::string(fields[static_cast<std::size_t>(c + 2)]) + "\" is not a number");
        }
        row.standard = toBase(v[0], angle, display);
        row.upper = toBase(v[1], angle, display);
        row.lower = toBase(v[2], angle, display);
        result.rows.push_back(std::move(row));
    }
    // Running out of lines without END: an error from the reader is reported as it is; otherwise
    // the missing END is reported on the line after the last one.
    if (reader.error()) {
        result.error = reader.error();
        return result;
    }
    result.error = LineError{reader.number() + 1, "the file ends without \"END\""};
    return result;
}

}  // namespace z9::reports
