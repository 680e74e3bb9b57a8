// zeta900-cli detect …: the automatic detections on camera frames stored as 704 × 480 24-bit BMP
// or PNG files, printing frame-pixel results (pixel (i, j)'s centre at (i, j)) with 4 decimals.
// Several images may follow one command; each gives its result lines in order. A failed detection
// prints "fail" in place of its result and its reason on stderr; the exit code is then 1.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "command_registry.h"
#include "measure/auto_arc.h"
#include "measure/auto_circle.h"
#include "measure/edge_scan.h"
#include "measure/frame_levels.h"
#include "measure/frame_window.h"
#include "measure/trace_stripe.h"
#include "video/frame_file.h"

namespace {

using namespace z9;
using namespace z9::measure;

// Options collect every subcommand's options in one place. An empty vector means that option was
// not given. The delimiter splits comma lists into numbers without limiting how many there are, so
// their counts are checked only after parsing.
struct Options {
    std::vector<std::string> images;
    std::vector<int> seed;    // X,Y
    std::vector<int> levels;  // B,W
    std::vector<int> window;  // S,EX,EY
    std::vector<int> aid;     // R,W,S
    double rotation = 0.0;
    int type = 0;
};

// Prints one result point with four decimals. Every coordinate line of the output uses this form.
void point(double x, double y) { std::printf("%.4f %.4f\n", x, y); }

// Runs `detect` on every image; returns the exit code.
int forEachImage(const Options& o, const std::function<bool(const GrayImage&, std::string&)>& detect) {
    // The result stays kExitOk only while every image reads and detects. A failure sets
    // kExitRefused, but the loop goes on, so each image still gives its lines in order.
    int code = app::kExitOk;
    // One reader and one picture for the batch: their buffers serve every frame.
    FrameFileReader reader;
    Image24 frame;
    std::string error;
    for (const auto& file : o.images) {
        // An unreadable frame still prints "fail" on stdout, so that output line stays matched to
        // its image.
        if (!reader.readCameraFrame(file, frame, &error)) {
            std::printf("fail\n");
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
            code = app::kExitRefused;
            continue;
        }
        // Every detection runs on a gray image made from the 24-bit frame, never on the frame
        // itself.
        const GrayImage gray = grayFromFrame(frame);
        std::string reason;
        if (!detect(gray, reason)) {
            std::printf("fail\n");
            // A detection that fails without filling in a reason is reported as "nothing found".
            std::fprintf(stderr, "%s: %s\n", file.c_str(), reason.empty() ? "nothing found" : reason.c_str());
            code = app::kExitRefused;
        }
    }
    return code;
}

// Explicit --levels are used only when exactly two numbers were given. Otherwise the thresholds
// are computed from this image, so each image of a batch gets its own.
GrayState levelsFor(const GrayImage& g, const Options& o) {
    GrayState s;
    if (o.levels.size() == 2) {
        s.black = o.levels[0];
        s.white = o.levels[1];
    } else {
        applyAutomaticLevels(s, g);
    }
    return s;
}

int runDetect(int argc, char** argv) {
    CLI::App app{"Automatic detections on camera frames (704 x 480, 24-bit BMP or PNG); results in frame pixels.", "detect"};
    app.require_subcommand(1);
    Options o;
    // Builds a message generator for a given count. It returns an empty string when the count
    // matches. It is used only in the checks after parsing; it is never attached to an option as a
    // validator.
    auto sizeCheck = [](std::size_t n) {
        return [n](const std::vector<int>& v) { return v.size() == n ? std::string() : "expects " + std::to_string(n) + " numbers separated by commas"; };
    };
    // The positional images are required and must be existing files. CLI11 checks this before any
    // frame is read.
    auto images = [&](CLI::App* c) { c->add_option("images", o.images, "frame pictures")->required()->check(CLI::ExistingFile); };
    auto seedOpt = [&](CLI::App* c) { c->add_option("--seed", o.seed, "seed pixel X,Y (default 352,240)")->delimiter(','); };
    auto windowOpt = [&](CLI::App* c, bool required) {
        auto* w = c->add_option("--window", o.window, "rectangle aid sizes S,EX,EY")->delimiter(',');
        if (required) w->required();
    };
    auto* levels = app.add_subcommand("levels", "the automatic thresholds: black white");
    images(levels);
    auto* circle = app.add_subcommand("circle", "automatic circle: cx cy r");
    images(circle);
    seedOpt(circle);
    circle->add_option("--type", o.type, "circle type 0 true, 1 cross, 2 ring, 3 half, 4 ellipse")->check(CLI::Range(0, 4));
    circle->add_option("--levels", o.levels, "thresholds B,W (default automatic)")->delimiter(',');
    auto* arc = app.add_subcommand("arc", "automatic arc through the arc aid: cx cy r");
    images(arc);
    arc->add_option("--aid", o.aid, "arc aid R,W,S")->delimiter(',')->required();
    arc->add_option("--rotation", o.rotation, "aid rotation in degrees");
    auto* edge = app.add_subcommand("edge", "edge point in the rectangle window: x y");
    images(edge);
    windowOpt(edge, true);
    auto* line = app.add_subcommand("line", "two points of a straight edge in the rectangle window");
    images(line);
    windowOpt(line, true);
    auto* width = app.add_subcommand("line-width", "stripe width: w, then A1 A2 B1 B2");
    images(width);
    seedOpt(width);
    windowOpt(width, true);
    auto* rect = app.add_subcommand("rect", "rectangle: cx cy length width angle");
    images(rect);
    seedOpt(rect);
    windowOpt(rect, false);
    rect->add_option("--levels", o.levels, "thresholds B,W (default automatic)")->delimiter(',');
    auto* mark = app.add_subcommand("mark", "ruler mark centre: x y, then the mark's direction in degrees (90 upright)");
    images(mark);
    seedOpt(mark);
    // Mark declares its own --window, which is not required. When it is missing or has a wrong
    // count, mark falls back to 0,30,200 further down, not to the shared default.
    mark->add_option("--window", o.window, "rectangle aid sizes S,EX,EY (default 0,30,200: 60 x 400, upright marks)")->delimiter(',');
    mark->add_option("--levels", o.levels, "thresholds B,W (default automatic)")->delimiter(',');
    try {
        app.parse(argc, argv);
        // These count checks throw CLI11's ValidationError, so they take the same app.exit path as
        // CLI11's own errors and end with kExitUsage. Example: --seed 10,20,30 fails with "expects
        // 2 numbers separated by commas".
        if (!o.seed.empty() && o.seed.size() != 2) throw CLI::ValidationError("--seed", sizeCheck(2)(o.seed));
        if (!o.levels.empty() && o.levels.size() != 2) throw CLI::ValidationError("--levels", sizeCheck(2)(o.levels));
        if (!o.window.empty() && o.window.size() != 3) throw CLI::ValidationError("--window", sizeCheck(3)(o.window));
        if (!o.aid.empty() && o.aid.size() != 3) throw CLI::ValidationError("--aid", sizeCheck(3)(o.aid));
    } catch (const CLI::ParseError& e) {
        // app.exit returns 0 for --help, which therefore exits with kExitOk. Any other parse error
        // exits with kExitUsage.
        return app.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    // Without --seed, the scan centre is used as the seed.
    const int seedX = o.seed.size() == 2 ? o.seed[0] : kScanCentreX;
    const int seedY = o.seed.size() == 2 ? o.seed[1] : kScanCentreY;
    // Edge, line and line-width require --window, so in practice this 0,40,20 default reaches only
    // rect.
    const ScanWindow win = o.window.size() == 3 ? scanWindow(o.window[0], o.window[1], o.window[2]) : scanWindow(0, 40, 20);

    // require_subcommand(1) lets exactly one subcommand parse. The tests below pick it in order.
    if (levels->parsed())
        return forEachImage(o, [](const GrayImage& g, std::string&) {
            const AutoLevels l = automaticLevels(g);
            std::printf("%d %d\n", l.black, l.white);
            return true;
        });
    if (circle->parsed())
        return forEachImage(o, [&](const GrayImage& g, std::string& reason) {
            const GrayState lv = levelsFor(g, o);
            CircleSearch s;
            s.black = lv.black;
            s.white = lv.white;
            CircleFound f;
            const auto type = static_cast<CircleType>(o.type);
            bool ok;
            // Without --seed, automaticCircle searches the frame itself. With --seed, findCircle
            // starts from the seed pixel instead.
            if (o.seed.empty()) {
                CircleTarget target;
                ok = automaticCircle(g, type, s, target, 20, 200.0, f, &reason);
            } else {
                ok = findCircle(g, type, seedX, seedY, s, f, &reason);
            }
            if (ok) std::printf("%.4f %.4f %.4f\n", f.x, f.y, f.r);
            return ok;
        });
    if (arc->parsed())
        return forEachImage(o, [&](const GrayImage& g, std::string& reason) {
            ArcAid aid;
            // --aid is required and its count was checked to be 3 above, so indices 0 to 2 exist.
            aid.R = o.aid[0];
            aid.w = o.aid[1];
            aid.S = o.aid[2];
            aid.rotationDeg = o.rotation;
            ArcScan scan;
            ArcCircle c;
            if (!automaticArc(g, aid, scan, c, &reason)) return false;
            std::printf("%.4f %.4f %.4f\n", c.cx, c.cy, c.r);
            return true;
        });
    if (edge->parsed() || line->parsed()) {
        // Edge and line share one scan and differ only in mode. Each of the scan.count points is
        // printed on its own line.
        const int mode = edge->parsed() ? kScanEdgePoint : kScanLine;
        return forEachImage(o, [&](const GrayImage& g, std::string& reason) {
            EdgeScan scan;
            if (!straightEdgeScan(g, win, mode, scan, &reason)) return false;
            for (int i = 0; i < scan.count; ++i) point(scan.points[static_cast<std::size_t>(i)].x, scan.points[static_cast<std::size_t>(i)].y);
            return true;
        });
    }
    if (width->parsed())
        return forEachImage(o, [&](const GrayImage& g, std::string& reason) {
            LineCentreResult r;
            if (!lineCentre(g, seedX, seedY, win, r, &reason)) return false;
            std::printf("%.4f\n", r.width);
            point(r.edges.a1.x, r.edges.a1.y);
            point(r.edges.a2.x, r.edges.a2.y);
            point(r.edges.b1.x, r.edges.b1.y);
            point(r.edges.b2.x, r.edges.b2.y);
            return true;
        });
    if (mark->parsed()) {
        // Uses the shared window only when --window had three numbers.
        const ScanWindow mw = o.window.size() == 3 ? win : scanWindow(0, 30, 200);
        return forEachImage(o, [&](const GrayImage& g, std::string& reason) {
            GrayState lv = levelsFor(g, o);
            MarkFound m;
            // Only the window's width and height are passed, together with the seed and the
            // levels.
            if (!findMark(g, seedX, seedY, mw.width, mw.height, lv, m, &reason)) return false;
            point(m.centre.x, m.centre.y);
            std::printf("%.4f\n", m.angle);
            return true;
        });
    }
    if (rect->parsed())
        return forEachImage(o, [&](const GrayImage& g, std::string& reason) {
            GrayState lv = levelsFor(g, o);
            RectangleResult r;
            if (!rectangleInFrame(g, seedX, seedY, win.width, win.height, lv, r, &reason)) return false;
            std::printf("%.4f %.4f %.4f %.4f %.4f\n", r.centre.x, r.centre.y, r.length, r.width, r.angle);
            return true;
        });
    // Reached only if none of the subcommands above reports parsed.
    return app::kExitUsage;
}

// Defined at namespace scope, so it is built before main runs. It pairs the name "detect" and its
// help line with runDetect.
const z9::app::Registrar reg{{"detect", "automatic detections on frame pictures (detect levels|circle|arc|edge|line|line-width|rect|mark IMAGE...)", runDetect}};

}  // namespace
