#pragma once
// The table precision report: one row per ruler point (nominal distance, measured distance, their
// difference, in mm with the display's decimals), the glass-ruler standard laid over it, the title
// block and the *.REP text. Widths are counted in bytes of the file's encoding (a Big5 character
// counts 2), so the columns line up in the file as written.
#include <string>
#include <vector>

#include "coords/compensation_files.h"

namespace z9 {

// FormReportTitle: the eight texts, kept while the program runs.
struct ReportTitle {
    std::string name = "VORTANE  ZETA900";
    std::string date;
    std::string person;
    std::string axis = "X or Y ";
    std::string serial;
    std::string temperature = "Normal";
    std::string place;
    std::string unit = "mm";
    // Sets a field by its command-line name (name, date, person, axis, serial, temperature, place,
    // unit); false for an unknown name.
    bool set(const std::string& field, const std::string& value);
};

struct ReportRow {
    double nominalMm = 0, measuredMm = 0, errorMm = 0;
    std::string nominal, measured, error;  // the grid texts
    bool withoutStandard = false;          // Load STD found no entry for this row ("*")
};

class PrecisionReport {
public:
    PrecisionReport(int intervalMm = 10, int decimals = 4) : interval_(intervalMm), decimals_(decimals) {}
    int intervalMm() const { return interval_; }
    const std::vector<ReportRow>& rows() const { return rows_; }
    void clear() { rows_.clear(); }
    // Row i + 1 of a run: nominal i × interval, measured = measured − reference, column 3 measured − nominal.
    void addPoint(int i, double measuredUm);
    // ButtonACSReportLoadSTD: row k takes the standard's mark at (k − 1) × interval as column 1 and
    // standard − measured as column 3; a row without one keeps its values and is marked "*".
    // Returns the number of rows without an entry.
    int loadStandard(const GlassStandard& s);
    // The largest |column 3| in µm.
    double maxErrorUm() const;
    // The REP file's text (UTF-8; write it with textForFile).
    std::string repText(const ReportTitle& title) const;
    // Printed pages: 50 rows on page 1, 58 on every further page.
    int pageCount() const;

private:
    std::string fmt(double v) const;
    int interval_;
    int decimals_;
    std::vector<ReportRow> rows_;
};

// Width of a text in bytes of the file's encoding (Big5 where it can, else UTF-8).
int fileWidth(const std::string& utf8);

}  // namespace z9
