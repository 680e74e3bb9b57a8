/*
 * Writes the measurement list as an .xlsx workbook through libxlsxwriter. writeSpreadsheet creates
 * a uniquely named temporary file beside the target. It writes the header rows and one row per
 * record that is not excluded, closes the workbook, flushes the file to disk and renames it over
 * the target. A guard object removes the temporary on every early return. Each cell's text comes
 * from reportCell, and reportCellNumber decides whether the cell becomes a number holding the
 * display-unit value.
 */
#include "reports/spreadsheet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/kinds.h"
#include "data/relations.h"
#include "reports/labels.h"

namespace z9::reports {

namespace {

// Decimals 3 give "0.000", or "+0.000;-0.000" when signed, where the part after ';' is the format
// for negative numbers; decimals 0 give "0" or "+0;-0".
std::string numberFormat(int decimals, bool signedFormat) {
    std::string f = "0";
    if (decimals > 0) f += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return signedFormat ? "+" + f + ";-" + f : f;
}


}  // namespace

// The text only decides whether the cell is a number: it must parse as one. For the known items
// the value is then recomputed from the record at full precision instead of the rounded text: item
// 1 the line number, 3 and 4 the X or Y position, 5 the first value, 7 to 9 the nominal and the
// tolerances, 10 the deviation.
bool reportCellNumber(const MeasureList& list, int position, int item, int lineNumber, const DisplayState& d,
                      const std::string& text, double& value) {
    double parsed = 0;
    if (!parseWholeNumber(text, parsed)) return false;
    const MeasureRecord& r = list.at(position);
    const bool angle = kind::isAngleKind(r.kind);
    // Lengths are divided by unitFactor; values of angle kinds stay in degrees.
    auto shown = [&](double micrometresOrDegrees) { return angle ? micrometresOrDegrees : micrometresOrDegrees / d.unitFactor; };
    switch (item) {
        case 1: value = lineNumber; return true;
        case 3:
        case 4: {
            double v = item == 3 ? r.x[0] : r.y[0];
            if (originCounts(list, position)) {
                // originNo is one-based, hence the − 1.
                const MeasureRecord& o = list.at(r.originNo - 1);
                v -= item == 3 ? o.x[0] : o.y[0];
            }
            // Positions are divided by unitFactor even for angle kinds, unlike the items below.
            value = v / d.unitFactor;
            return true;
        }
        case 5: value = shown(r.value1); return true;
        case 7: value = shown(r.nominal); return true;
        case 8: value = shown(r.upperTol); return true;
        case 9: value = shown(r.lowerTol); return true;
        // The deviation is nominal minus the measured value, so a measured value above nominal
        // gives a negative cell.
        case 10: value = shown(r.nominal - r.value1); return true;
    }
    // Any other item keeps the number parsed from its text.
    value = parsed;  // a name that is a number stays as typed
    return true;
}

SpreadsheetResult writeSpreadsheet(const std::filesystem::path& path, const MeasureList& list,
                                   const ReportFormat& format, const DisplayState& d, const ReportOptions& options) {
    SpreadsheetResult out;
    // An empty list is refused before any file is created.
    if (list.count() == 0) {
        out.error = kNoMeasuredData;
        return out;
    }
    // A temporary file beside the target, renamed over it when the workbook is complete.
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // mkstemp needs the six trailing X's, which it replaces to make a unique name and creates the
    // file; the leading dot keeps the temporary out of plain directory listings.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        out.error = "Can't create " + path.string() + ": " + std::strerror(errno);
        return out;
    }
    ::close(fd);
    // The guard removes the temporary on every return until file is cleared after the rename
    // succeeds.
    struct TempGuard {
        std::string file;
        ~TempGuard() {
            if (!file.empty()) std::remove(file.c_str());
        }
    } guard{temp};

    std::string tmpdir = folder.string();
    lxw_workbook_options opts{};
    // Constant-memory mode streams each row to disk, so rows must be written in rising order, as
    // the loop below does; tmpdir keeps libxlsxwriter's scratch files in the target's folder.
    opts.constant_memory = 1;
    opts.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(temp.c_str(), &opts);
    if (!book) {
        out.error = "Can't create " + path.string();
        return out;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* plain = workbook_add_format(book);
    format_set_num_format(plain, numberFormat(d.decimals, false).c_str());
    lxw_format* tolerance = workbook_add_format(book);
    format_set_num_format(tolerance, numberFormat(d.decimals, true).c_str());
    lxw_format* whole = workbook_add_format(book);
    format_set_num_format(whole, "0");

    // cols holds one-based item numbers, hence cols[c] − 1 when indexing format.items.
    const std::vector<int> cols = format.columns();
    worksheet_write_string(sheet, 0, 0, "ZETA900 Measurement Data.", nullptr);
    worksheet_write_string(sheet, 1, 0, ("Unit = " + d.unitName()).c_str(), nullptr);
    for (std::size_t c = 0; c < cols.size(); ++c) {
        const std::string title(trimBlanks(format.items[static_cast<std::size_t>(cols[c] - 1)].title));
        worksheet_write_string(sheet, 3, static_cast<lxw_col_t>(c), title.c_str(), nullptr);
    }
    // out.rows counts the three header rows, then one more for each record written.
    out.rows = 3;
    const IdIndex ids(list);
    // r counts only records that are not excluded, so data rows stay contiguous and the NO. column
    // skips excluded records.
    int r = 0;
    for (int p = 0; p < list.count(); ++p) {
        if (list.at(p).excluded != 0) continue;
        ++r;
        // Row index 4 + r is sheet row 5 + r, so with r starting at 1, sheet row 5 stays empty
        // between the titles and the data.
        const auto row = static_cast<lxw_row_t>(4 + r);
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const int item = cols[c];
            const std::string text(trimBlanks(reportCell(list, p, item, r, d, options, &ids)));
            double value = 0;
            const auto col = static_cast<lxw_col_t>(c);
            // Items 2 and 6 are always text; item 1 uses the whole-number format and item 8 the
            // signed one. Empty text writes no cell at all.
            if (item != 2 && item != 6 && reportCellNumber(list, p, item, r, d, text, value))
                worksheet_write_number(sheet, row, col, value, item == 1 ? whole : item == 8 ? tolerance : plain);
            else if (!text.empty())
                worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
        }
        ++out.rows;
    }
    // workbook_close is where the workbook is finished and written, so its error is the one that
    // reports a failed write.
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        out.error = "Can't write " + path.string() + ": " + lxw_strerror(e);
        return out;
    }
    // Flushed to disk, then in place of the target.
    const int sync = ::open(temp.c_str(), O_RDONLY);
    if (sync >= 0) {
        ::fsync(sync);
        ::close(sync);
    }
    // The umask can only be read by setting it, so it is set and restored at once; the chmod then
    // gives the target the mode a normally created file would get, instead of the temporary's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), 0666 & ~mask);
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        out.error = "Can't write " + path.string() + ": " + ec.message();
        return out;
    }
    // Clearing the guard keeps the file now standing at the target's name.
    guard.file.clear();
    out.ok = true;
    return out;
}

}  // namespace z9::reports
