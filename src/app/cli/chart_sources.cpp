/*
 * Registers the chart and report options on a command's CLI parser and turns their values, the
 * data list and the files they name into one ChartSources bundle and one ChartRequest for the
 * report builder. loadChartSources reads the report header first, then either the SPC table (kind
 * 31) or the X,Y tolerance, the CNC standard file and the per-tool overrides. chartRequest keeps
 * pointers into that bundle, so the ChartSources must outlive the request and the document built
 * from it. printChartReport chains these steps into a PDF: read the list, load the sources, build
 * the document, lay it out and print a page range.
 */
#include "chart_sources.h"

#include <algorithm>
#include <cstdio>

#include "command_registry.h"
#include "list_file.h"
#include "paint/paint_files.h"
#include "reports/paged_document.h"
#include "reports/measurement_report.h"
#include "reports/spc_sample.h"
#include "shell/atomic_file.h"
#include "shell/home_folder.h"
#include "shell/line_reader.h"

namespace z9::app {

void addStdOption(CLI::App& app, ChartOptions& o, bool required) {
    // The chart command passes false because xr with --name draws an SPC chart that needs no
    // standard file; holes passes true, so CLI11 rejects the command at parse time when --std is
    // absent.
    auto* opt = app.add_option("--std", o.stdPath, "CNC standard file: the standard place of every hole");
    if (required) opt->required();
}

void addXyTolOption(CLI::App& app, ChartOptions& o) {
    // delimiter(',') with expected(2) makes "--xy-tol 10,-10" fill xyTol with exactly two values,
    // UP then LOW; loadChartSources scales both by the display unit factor.
    app.add_option("--xy-tol", o.xyTol, "X,Y tolerance UP,LOW in the display unit (default +10,-10 um)")->delimiter(',')->expected(2);
}

void addToolOption(CLI::App& app, ChartOptions& o) {
    // Each occurrence appends one unparsed string; applyTool splits and checks it later, after the
    // standard file has filled the tool rows it must match.
    app.add_option("--tool", o.tools, "diameter tolerance of one tool, NAME=UP,LOW in the display unit (repeatable)");
}

void addNameOptions(CLI::App& app, ChartOptions& o) {
    app.add_option("--name", o.name, "characteristic of the SPC chart (kind 31)");
    // NonNegativeNumber rejects a negative subgroup size at parse time; 0 stays the default.
    app.add_option("--sample", o.sample, "subgroup size (0 or none: chosen from the number of values)")->check(CLI::NonNegativeNumber);
}

void addSpcStdOption(CLI::App& app, ChartOptions& o) {
    app.add_option("--spc-std", o.spcStd, "SPC standard file with the limits (default: the table built from the list)");
}

void addRingsOption(CLI::App& app, ChartOptions& o) {
    // Exactly six values are taken; chartRequest copies them into the request's ring array and
    // normalises them there.
    app.add_option("--rings", o.rings, "the six ring thresholds T0,...,T5 in the display unit")->delimiter(',')->expected(6);
}

void addBasicOption(CLI::App& app, ChartOptions& o) {
    app.add_option("--basic", o.basic, "basic data file (default: the kind's file in the home folder)");
}

namespace {

// The text is read under the kMaxTextFileBytes limit before parsing; either failure prints one
// stderr line (the read reason, or a parse error placed on its line of the path) and returns
// false, leaving the exit code to the caller.
bool readStandards(const std::string& path, programs::CncStandardList& standards) {
    std::string text, why;
    if (!readFileLimited(path, text, kMaxTextFileBytes, &why)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    if (const auto error = programs::readStdFile(text, standards)) {
        std::fprintf(stderr, "%s\n", lineErrorText(path, *error).c_str());
        return false;
    }
    return true;
}

bool readSpcStandards(const std::string& path, const MeasureList& list, const DisplayState& display,
                      std::vector<reports::SpcStandardRow>& rows) {
    std::string text, why;
    if (!readFileLimited(path, text, kMaxTextFileBytes, &why)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    // The SPC reader gets a callback that asks the list whether a named characteristic is an
    // angle, not the list itself.
    const reports::SpcAngleTest isAngle = [&](std::string_view n) { return reports::spcIsAngle(list, n); };
    reports::SpcStdRead read = reports::readSpcStdText(text, display, isAngle);
    if (read.error) {
        std::fprintf(stderr, "%s\n", lineErrorText(path, *read.error).c_str());
        return false;
    }
    // rows is replaced only after the whole text parsed without error.
    rows = std::move(read.rows);
    return true;
}

// NAME=UP,LOW of one tool into the tolerance's tool rows.
int applyTool(const std::string& t, const std::string& stdPath, double f, programs::CncTolerance& tol) {
    // The comma is searched for from the '=' on. Example: "T01=5,-5" gives eq 3 and comma 6, so up
    // is parsed from "5" and low from "-5".
    const std::size_t eq = t.find('='), comma = t.find(',', eq == std::string::npos ? 0 : eq);
    double up = 0, low = 0;
    if (eq == std::string::npos || comma == std::string::npos || !parseWholeNumber(t.substr(eq + 1, comma - eq - 1), up) ||
        !parseWholeNumber(t.substr(comma + 1), low)) {
        std::fprintf(stderr, "--tool %s: expected NAME=UP,LOW\n", t.c_str());
        // Malformed text is a usage error; a well-formed name missing from the standard file below
        // is kExitRefused instead.
        return kExitUsage;
    }
    const std::string name = t.substr(0, eq);
    // The name before '=' must equal a row's tool exactly; only the first matching row is changed,
    // and its limits are scaled by the display unit factor f.
    auto row = std::find_if(tol.tools.begin(), tol.tools.end(), [&](const auto& r) { return r.tool == name; });
    if (row == tol.tools.end()) {
        std::fprintf(stderr, "%s: no tool \"%s\" in the standard file\n", stdPath.c_str(), name.c_str());
        return kExitRefused;
    }
    row->up = up * f;
    row->low = low * f;
    return kExitOk;
}

}  // namespace

int loadChartSources(const ChartOptions& o, int kind, const std::string& home, const MeasureList& list,
                     const DisplayState& display, ChartSources& out) {
    // The header: `--basic`, or the kind's file in the home folder (which may not exist yet).
    const std::string basicPath =
        o.basic.empty() ? HomeFolder::resolve(home).file(reports::reportKind(kind).file).string() : o.basic;
    const reports::ReadResult read = reports::readBasicDataFile(basicPath, out.basic);
    // A missing file in the home folder is accepted and the header stays as readBasicDataFile left
    // it; a missing file named by --basic, or any unreadable file, refuses.
    if (read == reports::ReadResult::Unreadable || (read == reports::ReadResult::Missing && !o.basic.empty())) {
        std::fprintf(stderr, "%s: %s\n", basicPath.c_str(), reports::kCantReadBasicData);
        return kExitRefused;
    }
    // Kind 31 returns before the tolerance and standard file are touched; without --spc-std its
    // limits table is built from the list itself.
    if (kind == 31) {
        if (o.spcStd.empty()) {
            out.spcRows = reports::buildSpcStandardTable(list);
            return kExitOk;
        }
        return readSpcStandards(o.spcStd, list, display, out.spcRows) ? kExitOk : kExitRefused;
    }
    const double f = display.unitFactor;
    // Without --xy-tol the tolerance keeps the values ChartSources was built with.
    if (!o.xyTol.empty()) {
        out.tolerance.xyUp = o.xyTol[0] * f;
        out.tolerance.xyLow = o.xyTol[1] * f;
    }
    // This check also covers the defaults: equal limits such as --xy-tol 5,5 leave no band and
    // refuse.
    if (out.tolerance.xyUp == out.tolerance.xyLow) {
        std::fprintf(stderr, "%s\n", reports::kWrongTolerance);
        return kExitRefused;
    }
    // The standard file is read only when the list holds records.
    if (!list.empty() && !readStandards(o.stdPath, out.standards)) return kExitRefused;
    // Tool rows are built from the standards before the --tool overrides, so each override lands
    // on those rows; the first failing --tool stops the loop and its code is returned.
    out.tolerance.toolsFrom(out.standards);
    for (const std::string& t : o.tools)
        if (const int code = applyTool(t, o.stdPath, f, out.tolerance); code != kExitOk) return code;
    return kExitOk;
}

reports::ChartRequest chartRequest(int kind, const MeasureList& list, const ChartSources& s, const ChartOptions& o,
                                   const DisplayState& display) {
    // The request points into s rather than holding its own copies of standards, tolerance and SPC
    // rows.
    reports::ChartRequest r{kind, list};
    r.standards = &s.standards;
    r.tolerance = &s.tolerance;
    r.spcRows = &s.spcRows;
    r.name = o.name;
    r.sample = o.sample;
    if (!o.rings.empty()) {
        std::copy(o.rings.begin(), o.rings.end(), r.rings.begin());
        // normaliseRings runs once for each index 0 to 5, each pass taking the rings the previous
        // pass returned.
        for (int i = 0; i < 6; ++i) r.rings = reports::normaliseRings(r.rings, i);
    }
    r.basic = s.basic;
    r.display = display;
    return r;
}

int printChartReport(int kind, const std::string& file, const std::string& pages, const ChartOptions& o,
                     const std::string& home, const DisplayState& display, const std::string& out) {
    reports::PageRange range;
    // The range is checked before any file is read, so a bad --pages fails as a usage error with
    // nothing opened.
    if (!pages.empty() && !reports::parsePageRange(pages, range)) {
        std::fprintf(stderr, "--pages %s: expected A-B, A- or A with 1 <= A <= B\n", pages.c_str());
        return kExitUsage;
    }
    MeasureList list;
    if (!readListFile(file, list)) return kExitRefused;
    ChartSources sources;
    if (const int code = loadChartSources(o, kind, home, list, display, sources); code != kExitOk) return code;
    PdfSetup page;
    page.marginMm = 5.0;
    page.dpi = 600;
    page.title = reports::kJobTitle;
    reports::ChartRequest request = chartRequest(kind, list, sources, o, display);
    // 600 / 25.4 is about 23.62 dots per mm, so the document is laid out at the PDF's own
    // resolution.
    request.dotsPerMm = page.dpi / 25.4;
    request.printing = true;
    programs::Comparison comparison;
    std::string why;
    const std::unique_ptr<reports::PagedDocument> document = reports::buildChartDocument(request, comparison, why);
    if (!document) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return kExitRefused;
    }
    PdfDocument doc(out, page);
    if (!doc.ok()) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), doc.error().c_str());
        return kExitRefused;
    }
    const int count = document->layout(doc.canvas());
    // layout returns the page count, and the requested range is clamped to it, so the range
    // printed below is the one that went to the PDF.
    range = reports::clampRange(range, count);
    reports::printPages(*document, doc.canvas(), range);
    if (!doc.finish(&why)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), why.c_str());
        return kExitRefused;
    }
    std::printf("pages %d\nprinted %d-%d\nrecords %d\n", count, range.from, range.to, list.count());
    return kExitOk;
}

}  // namespace z9::app
