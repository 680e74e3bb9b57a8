// zeta900-cli acs run|squareness|report: the stage error compensation on the digital twin, run
// in-process through a Station with the home's configuration and tables, as the window runs them.
//   acs run x|y        one band per --at from mark 0 of a glass ruler; --write stores the table
//   acs squareness     four corner dots of a square, the diagonals, ACSDataA.TXT with --write
//   acs report x|y     the precision report pass on the home's tables; -o FILE.REP [--pdf FILE]
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acs_move.h"
#include "command_registry.h"
#include "temp_home.h"
#include "coords/acs_report.h"
#include "coords/acs_run.h"
#include "coords/acs_squareness.h"
#include "data/big5.h"
#include "paint/paint_files.h"
#include "reports/precision_report_page.h"
#include "shell/atomic_file.h"
#include "shell/texts.h"
#include "shell/units.h"
#include "sim/machine_model.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
#include "station/acs_site.h"
#include "station/console_host.h"
#include "station/simulation.h"
#include "station/station.h"

namespace {

using namespace z9;

// Options shared by the three acs commands. unit applies to every --at pair, and each inner vector
// of at holds the X,Y of one use of --at.
struct Common {
    std::string scene, home, unit = "um";
    int settleMs = 1000;
    std::vector<std::vector<double>> at;
};

// --at may be repeated, and each use must give exactly two comma-separated numbers. CLI11's Range
// check keeps --settle-ms within 0 to 60000.
void addCommon(CLI::App& app, Common& c) {
    app.add_option("--simulate", c.scene, "scene file of the simulated machine")->required();
    app.add_option("--home", c.home, "home folder with ZETA900.SYS and CAL (default: a temporary one)");
    app.add_option("--settle-ms", c.settleMs, "wait before each point in ms (default 1000)")->check(CLI::Range(0, 60000));
    app.add_option("--unit", c.unit, "unit of --at: um (default) or mm");
    app.add_option("--at", c.at, "workpiece position X,Y")->delimiter(',')->expected(2)->allow_extra_args(false);
}

// The Station of a command on the twin, with the home (given or temporary).
struct Bench {
    // Members are destroyed in reverse order. So the destructor body shuts the station down first,
    // then the Station is destroyed, and the temporary home and the host are destroyed after it.
    // Moving these declarations would leave the Station using a folder that is already gone.
    app::TempHome temp{"zeta900-acs"};
    ConsoleHost host;
    std::unique_ptr<Station> station;
    double umPerUnit = 1.0;

    // Accepts only µm and mm, even though parseUnit knows other names. umPerUnit becomes the
    // factor that callers multiply each --at coordinate by. Returns kExitOk, or an exit code that
    // the command returns as it is. A scene that fails to load prints the exception text and gives
    // kExitRefused.
    int start(const Common& c, const char* who) {
        Unit unit = Unit::Micrometre;
        if (!parseUnit(c.unit, unit) || (unit != Unit::Micrometre && unit != Unit::Millimetre)) {
            std::fprintf(stderr, "%s: unknown unit \"%s\" (um, mm)\n", who, c.unit.c_str());
            return app::kExitUsage;
        }
        umPerUnit = unitFactorOf(unit);
        StationOptions o;
        o.simulate = true;
        try {
            o.loadedScene = std::make_shared<sim::Scene>(loadSimulationScene(c.scene, {}));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return app::kExitRefused;
        }
        o.home = c.home.empty() ? temp.path() : c.home;
        host.quiet = {"Connected OK"};
        station = std::make_unique<Station>(o, host);
        // station is already set when startUp fails, so the destructor still calls shutDown on it.
        if (!station->startUp()) {
            std::fprintf(stderr, "%s: the simulated machine did not start\n", who);
            return app::kExitRefused;
        }
        // --settle-ms 0: the twin does not shake, so no settling pause after the moves either.
        if (c.settleMs == 0) station->link.settings.autoRecheckDelayMs = 0;
        return app::kExitOk;
    }

    // Makes up to three attempts. An attempt whose position read fails is skipped without a move.
    // Retrying stops on done or nothing-to-do, or when the host printed anything during the
    // attempt. Success also needs a final position read, so the station's coordinates match the
    // stage after the move.
    bool moveTo(double x, double y) {
        int moved = kMoveRefused;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = host.printed();
            if (!station->link.readPosition()) continue;
            moved = station->link.moveToXY(x, y);
            if (moved == kMoveDone || moved == kMoveNothingToDo || host.printed() != before) break;
        }
        return (moved == kMoveDone || moved == kMoveNothingToDo) && station->link.readPosition();
    }

    ~Bench() {
        if (station) station->shutDown();
    }
};

// Returns 0 after a good parse. It returns -1 when CLI11 handled the exception with exit code 0,
// as for --help, and kExitUsage otherwise. Callers turn -1 into 0, so help ends the command
// successfully without running it.
int parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? -1 : app::kExitUsage;
    }
    return app::kExitOk;
}

std::optional<AcsAxis> axisOf(const std::string& s) {
    if (s == "x" || s == "X") return AcsAxis::X;
    if (s == "y" || s == "Y") return AcsAxis::Y;
    return std::nullopt;
}

// Prints the line to stderr and returns kExitRefused, so each refusal is reported as a single
// line.
int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return app::kExitRefused;
}

// ------------------------------------------------------------------------------------- acs run

int runRun(int argc, char** argv) {
    CLI::App app{"A compensation run on the simulated machine: one band per --at, each from mark 0 of a glass ruler.", "acs run"};
    Common c;
    // count and interval stay text because parseAcsRange takes the interval as text. They are read
    // as integers only to derive the end.
    std::string axisName, standardFile, interval = "10", count = "61";
    bool write = false;
    app.add_option("axis", axisName, "x or y")->required();
    addCommon(app, c);
    app.add_option("--interval", interval, "mark spacing in mm (default 10)");
    app.add_option("--count", count, "points per band (default 61)");
    app.add_option("--std", standardFile, "glass-ruler standard file");
    app.add_flag("--write", write, "store the table (CAL/ACSDataX.TXT or Y and its band files)");
    if (int rc = parse(app, argc, argv); rc != 0) return rc < 0 ? 0 : rc;
    const auto axis = axisOf(axisName);
    if (!axis) {
        std::fprintf(stderr, "acs run: the axis is x or y, not \"%s\"\n", axisName.c_str());
        return app::kExitUsage;
    }
    if (c.at.empty()) {
        std::fprintf(stderr, "acs run: give mark 0 of each band with --at X,Y\n");
        return app::kExitUsage;
    }
    // End from the count: the edits of the panel are start 0, end (count − 1) × interval.
    AcsRange range;
    std::string why;
    int n = 0, step = 0;
    // %d reads only the leading integer. Example: --count 61 --interval 10 gives the end "600" and
    // the range 0..600 in steps of 10, which is 61 points. The points() comparison refuses any
    // range whose point count differs from n. The product is computed in long long so it cannot
    // overflow int. The fallback text is used only when parseAcsRange left why empty.
    const bool numbers = std::sscanf(count.c_str(), "%d", &n) == 1 && std::sscanf(interval.c_str(), "%d", &step) == 1;
    if (!numbers || n < 1 || !parseAcsRange("0", std::to_string(static_cast<long long>(n - 1) * step), interval, false,
                                            kMaxRulerPoints, range, &why) ||
        range.points() != n)
        return refuse("6037 " + (why.empty() ? std::string("the count must be 1 to 151 points") : why));
    // Without --std, the standard stays default and each band gets a null standard pointer
    // instead.
    GlassStandard standard;
    if (!standardFile.empty()) {
        const auto load = readGlassStandard(standardFile, standard);
        if (!load.ok) return refuse(std::to_string(load.textId) + " " + load.detail);
    }
    Bench bench;
    // The twin starts only after every argument check has passed, so a usage error never starts
    // the simulated machine.
    if (int rc = bench.start(c, "acs run"); rc != 0) return rc;
    Station& s = *bench.station;
    // The compensation service works on the home's CAL folder. The site is set up for the axis
    // before the run begins, and the run takes the station's coordinates.
    CompensationService service(s.home.file("CAL"));
    StationAcsSite site(s, *axis);
    site.setUp();
    AcsRun run(*axis, service, s.coords);
    run.begin();
    const auto& cal = s.calibration.current();
    double maxError = 0.0;
    // Each --at is one band. The stage moves to the band's mark 0, centres on the mark, and
    // measures the band, printing "index nominal measured error" for each point. The band is then
    // accepted. Any failure cancels the whole run, so no table is stored, and the reported band
    // number is bandsStored() + 1, the band in progress. maxError keeps the largest absolute error
    // over all bands.
    for (const auto& at : c.at) {
        if (!bench.moveTo(at[0] * bench.umPerUnit, at[1] * bench.umPerUnit)) {
            run.cancel();
            return refuse("band " + std::to_string(run.bandsStored() + 1) + ": the stage did not reach the band's mark 0");
        }
        if (!site.centreOnMark()) {
            run.cancel();
            return refuse("band " + std::to_string(run.bandsStored() + 1) + " point 0: mark not found");
        }
        const auto band = run.measureBand(site, range, cal.calX, cal.calY, standardFile.empty() ? nullptr : &standard,
                                          c.settleMs, [&](const AcsPoint& p) {
                                              std::printf("%d %.3f %.3f %.3f\n", p.index, p.nominalUm, p.measuredUm, p.errorUm);
                                              std::fflush(stdout);
                                              maxError = std::max(maxError, std::abs(p.errorUm));
                                          });
        if (!band.ok) {
            run.cancel();
            return refuse(band.failure);
        }
        if (!run.acceptBand(&why)) {
            run.cancel();
            return refuse("band " + std::to_string(run.bandsStored() + 1) + ": " + why);
        }
    }
    std::printf("max-error %.3f\n", maxError);
    // Without --write, the run is cancelled after the results are printed, so nothing is written
    // to CAL.
    if (!write) {
        run.cancel();
        return app::kExitOk;
    }
    // finish stores the table. Any reload messages then go to stderr, one per line.
    if (!run.finish(&why)) return refuse("finish: " + why);
    for (const auto& m : run.reloadMessages()) std::fprintf(stderr, "%s\n", m.text().c_str());
    return app::kExitOk;
}

// ------------------------------------------------------------------------------ acs squareness

// The centre of the dot under the crosshair (automatic circle), workpiece µm.
std::optional<PointF> dotCentre(Station& s) {
    // Starts the procedure named "miACircleCD" and presses OK up to ten times. It stops early once
    // the procedure closes or the list gains a record, and a procedure still open is cancelled.
    // The newest record's first x and y are the centre. If no record was added, the result is
    // nullopt.
    auto& procedure = s.session.procedure;
    const int before = s.list.count();
    procedure.start("miACircleCD");
    for (int step = 0; step < 10 && procedure.isOpen() && s.list.count() == before; ++step) procedure.ok();
    if (procedure.isOpen()) procedure.cancel();
    if (s.list.count() == before) return std::nullopt;
    const MeasureRecord& r = s.list.at(s.list.count() - 1);
    return PointF{r.x[0], r.y[0]};
}

int runSquareness(int argc, char** argv) {
    CLI::App app{"Squareness of the stage from the corner dots of a square: lower left, lower right, upper right, upper left.", "acs squareness"};
    Common c;
    bool write = false, truth = false;
    addCommon(app, c);
    app.add_flag("--write", write, "store the squareness (CAL/ACSDataA.TXT)");
    app.add_flag("--truth", truth, "add the machine's true squareness");
    if (int rc = parse(app, argc, argv); rc != 0) return rc < 0 ? 0 : rc;
    if (c.at.size() != 4) {
        std::fprintf(stderr, "acs squareness: give the four corners with --at X,Y (four times)\n");
        return app::kExitUsage;
    }
    Bench bench;
    if (int rc = bench.start(c, "acs squareness"); rc != 0) return rc;
    Station& s = *bench.station;
    // Both the X and Y tables must be active, otherwise the command refuses with text 6401.
    if (!s.coords.tableX.active() || !s.coords.tableY.active()) return refuse(text(6401));
    // ACSA: the squareness is measured without itself, in machine axes, into an empty list.
    s.coords.settings.rightAngleCompen = 0.0;
    s.coords.workOriginX = s.coords.workOriginY = 0.0;
    s.coords.alignedAngle = s.coords.angleOffset = s.coords.rotationAngle = 0.0;
    s.list.clearList();
    // The corners follow the --at order given in the help: lower left, lower right, upper right,
    // upper left, as indices 0 to 3.
    PointF corner[4];
    for (int i = 0; i < 4; ++i) {
        if (!bench.moveTo(c.at[i][0] * bench.umPerUnit, c.at[i][1] * bench.umPerUnit))
            return refuse("corner " + std::to_string(i + 1) + ": the stage did not reach it");
        const auto p = dotCentre(s);
        if (!p) return refuse("corner " + std::to_string(i + 1) + ": no dot found under the crosshair");
        corner[i] = *p;
    }
    // Records 1 and 2: the diagonals A–C and B–D.
    const double d1 = std::hypot(corner[2].x - corner[0].x, corner[2].y - corner[0].y);
    const double d2 = std::hypot(corner[3].x - corner[1].x, corner[3].y - corner[1].y);
    std::string why;
    const auto a = squarenessFromDiagonals(true, d1, true, d2, &why);
    if (!a) return refuse("squareness: " + why);
    // Converts radians to arcseconds: × 180/π gives degrees, then × 3600 gives arcseconds.
    // Example: 1e-5 rad prints +2.063.
    std::printf("squareness %+.3f\n", *a * 180.0 / M_PI * 3600.0);
    // Printed only with --truth and when the station has a machine, in the same arcsecond scale.
    if (truth && s.machine())
        std::printf("truth squareness %+.3f\n", s.machine()->model().setup().squarenessRad * 180.0 / M_PI * 3600.0);
    if (write) {
        CompensationService service(s.home.file("CAL"));
        if (!service.storeSquareness(*a, s.coords, &why)) return refuse(why);
    }
    return app::kExitOk;
}

// ---------------------------------------------------------------------------------- acs report

int runReport(int argc, char** argv) {
    CLI::App app{"The table precision report on the simulated machine with the home's tables.", "acs report"};
    Common c;
    std::string axisName, standardFile, interval = "10", count = "61", output, pdf;
    int decimals = 4;
    bool truth = false;
    std::vector<std::string> titles;
    app.add_option("axis", axisName, "x or y")->required();
    addCommon(app, c);
    app.add_option("--interval", interval, "mark spacing in mm (default 10)");
    app.add_option("--count", count, "points (default 61)");
    app.add_option("--std", standardFile, "glass-ruler standard laid over the report (Load STD)");
    app.add_option("--decimals", decimals, "decimals of the report (default 4)")->check(CLI::Range(0, 9));
    app.add_option("--title", titles, "FIELD=TEXT of the title block (name, date, person, axis, serial, temperature, place, unit)");
    app.add_option("-o", output, "the REP file to write")->required();
    app.add_option("--pdf", pdf, "also print the report to this PDF file");
    app.add_flag("--truth", truth, "add the true distance of every mark");
    if (int rc = parse(app, argc, argv); rc != 0) return rc < 0 ? 0 : rc;
    const auto axis = axisOf(axisName);
    // The report measures one band, so exactly one --at is required, and it is the report's mark
    // 0.
    if (!axis || c.at.size() != 1) {
        std::fprintf(stderr, "acs report: give the axis (x or y) and one --at X,Y\n");
        return app::kExitUsage;
    }
    ReportTitle title;
    // The axis field is filled first, so a later --title axis=... overrides it. Splitting at the
    // first '=' lets the text itself contain '=': "place=A=B" sets place to "A=B". Any field that
    // set rejects ends the command with a usage error.
    title.axis = *axis == AcsAxis::X ? "X Axis" : "Y Axis";
    for (const auto& t : titles) {
        const auto eq = t.find('=');
        if (eq == std::string::npos || !title.set(t.substr(0, eq), t.substr(eq + 1))) {
            std::fprintf(stderr, "acs report: --title takes FIELD=TEXT, not \"%s\"\n", t.c_str());
            return app::kExitUsage;
        }
    }
    AcsRange range;
    std::string why;
    int n = 0, step = 0;
    // Unlike acs run, this caps the count at 10000, passes true as the fourth argument, and does
    // not compare the resulting number of points with the count.
    const bool numbers = std::sscanf(count.c_str(), "%d", &n) == 1 && std::sscanf(interval.c_str(), "%d", &step) == 1;
    if (!numbers || n < 1 || n > 10000 ||
        !parseAcsRange("0", std::to_string(static_cast<long long>(n - 1) * step), interval, true, 10000, range, &why))
        return refuse("6037 " + (why.empty() ? std::string("the count must be 1 to 10000 points") : why));
    GlassStandard standard;
    if (!standardFile.empty()) {
        const auto load = readGlassStandard(standardFile, standard);
        if (!load.ok) return refuse(std::to_string(load.textId) + " " + load.detail);
    }
    Bench bench;
    if (int rc = bench.start(c, "acs report"); rc != 0) return rc;
    Station& s = *bench.station;
    // If --title gives no date, the date is the station's compact date text.
    if (title.date.empty()) title.date = s.dateTexts.compact;
    StationAcsSite site(s, *axis);
    site.setUp();
    // The site works in workpiece coordinates. The work origin and the zoom offsets are zeroed
    // before the stage moves to mark 0.
    site.workpiece = true;
    s.coords.workOriginX = s.coords.workOriginY = 0.0;
    s.coords.zoomOffsetX = s.coords.zoomOffsetY = 0.0;
    if (!bench.moveTo(c.at[0][0] * bench.umPerUnit, c.at[0][1] * bench.umPerUnit))
        return refuse("the stage did not reach the report's mark 0");
    if (!site.centreOnMark()) return refuse("point 1: mark not found");
    const auto& cal = s.calibration.current();
    PrecisionReport report(range.intervalMm, decimals);
    std::vector<double> truths;
    // With no machine, model stays null, the row callback returns at once, and truths stays empty.
    const sim::MachineModel* model = s.machine() ? &s.machine()->model() : nullptr;
    double trueReference = 0.0;
    // For each row, the callback records the stage's true position along the axis in µm, relative
    // to row 0. Example: true positions of 50.000 mm and then 60.002 mm give truths of 0 and
    // 10002.
    const bool ok = measureReport(site, *axis, range, cal.calX, cal.calY, c.settleMs, report, &why,
                                  [&](int i, const ReportRow&) {
                                      if (!model) return;
                                      const auto t = model->truePositionMm();
                                      const double v = (*axis == AcsAxis::X ? t[0] : t[1]) * 1000.0;
                                      if (i == 0) trueReference = v;
                                      truths.push_back(v - trueReference);
                                  });
    if (!ok) return refuse(why);
    // The standard is loaded after measuring, so it is laid over rows that already exist.
    if (!standardFile.empty()) report.loadStandard(standard);
    // The first column is intervalMm() × k. The other three columns are the report's own texts for
    // each row.
    for (std::size_t k = 0; k < report.rows().size(); ++k) {
        const auto& r = report.rows()[k];
        char b[160];
        std::snprintf(b, sizeof b, "%6d    %12s    %12s    %12s", report.intervalMm() * static_cast<int>(k), r.nominal.c_str(),
                      r.measured.c_str(), r.error.c_str());
        std::printf("%s\n", b);
    }
    std::printf("max-error %.3f\n", report.maxErrorUm());
    if (truth)
        for (std::size_t k = 0; k < truths.size(); ++k) std::printf("truth %d %.3f\n", static_cast<int>(k + 1), truths[k]);
    // The REP file is written atomically from textForFile of the report text. On failure the
    // message starts with text 6400.
    if (!writeFileAtomic(output, textForFile(report.repText(title)), &why)) return refuse(text(6400) + " " + why);
    // The PDF is laid out at 300 dpi, every page from 1 to the page count is printed, and finish
    // must succeed.
    if (!pdf.empty()) {
        PdfSetup page;
        page.dpi = 300;
        page.title = reports::kPrecisionJobTitle;
        PdfDocument doc(pdf, page);
        if (!doc.ok()) return refuse(pdf + ": " + doc.error());
        reports::PrecisionReportDocument document(report, title, doc.dotsPerMm());
        const int pages = document.layout(doc.canvas());
        reports::printPages(document, doc.canvas(), reports::clampRange({1, pages}, pages));
        if (!doc.finish(&why)) return refuse(pdf + ": " + why);
    }
    return app::kExitOk;
}

// Dispatches on the first word and shifts argv, so each subcommand parses with its own word as
// argv[0]. --help or -h prints the usage and exits 0, while any other word exits with kExitUsage.
int runAcs(int argc, char** argv) {
    const std::string sub = argc > 1 ? argv[1] : "";
    if (sub == "run") return runRun(argc - 1, argv + 1);
    if (sub == "squareness") return runSquareness(argc - 1, argv + 1);
    if (sub == "report") return runReport(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: zeta900-cli acs run|squareness|report ... (--help after the word for its options)\n");
    return sub == "--help" || sub == "-h" ? app::kExitOk : app::kExitUsage;
}

}  // namespace

// Common supplies the defaults: unit µm and a 1000 ms settle. The same three-attempt move as
// Bench::moveTo is inlined here to keep the result code, and then up to five position reads
// follow. The result line is printed even on failure.
int z9::app::moveOnTwin(const std::string& scene, const std::string& home, double x, double y, bool truth) {
    Common c;
    c.scene = scene;
    c.home = home;
    Bench bench;
    if (int rc = bench.start(c, "move"); rc != 0) return rc;
    Station& s = *bench.station;
    int result = kMoveRefused;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = bench.host.printed();
        if (!s.link.readPosition()) continue;
        result = s.link.moveToXY(x, y);
        if (result == kMoveDone || result == kMoveNothingToDo || bench.host.printed() != before) break;
    }
    bool read = false;
    for (int attempt = 0; attempt < 5 && !read; ++attempt) read = s.link.readPosition();
    std::printf("result %d %.3f %.3f\n", result, s.coords.workX, s.coords.workY);
    if (truth && s.machine()) {
        const auto t = s.machine()->model().truePositionMm();
        // The true position in mm is converted to µm and has the work origin subtracted. It is
        // then rotated into the workpiece frame, the same frame as the printed position.
        const XY w = s.coords.rotateToWorkpiece(t[0] * 1000.0 - s.coords.workOriginX, t[1] * 1000.0 - s.coords.workOriginY);
        std::printf("truth %.3f %.3f\n", w.x, w.y);
    }
    return (result == kMoveDone || result == kMoveNothingToDo) && read ? app::kExitOk : app::kExitRefused;
}

namespace {

// Registers the command word "acs" with runAcs.
const app::Registrar registrar{{"acs", "stage error compensation on the simulated machine (acs run|squareness|report)", runAcs}};

}  // namespace
