// DXF export: the bytes of the file, the entities of every source, and a read-back of mixed files
// with ezdxf (Debian's python3-ezdxf), which audits them and returns what a CAD program would see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/plane.h"
#include "graphic/dxf_writer.h"
#include "graphic/element_list.h"
#include "graphic/graphic_drawing.h"

namespace z9::graphic {
namespace {

// Each entity string ends with its own "  0" group-code line, so frame("") is an ENTITIES section
// that holds nothing. Expected texts must keep the group codes right-aligned in three columns, as
// in "  0" and " 10".
std::string frame(const std::string& entities) {
    return "  0\nSECTION\n  2\nENTITIES\n  0\n" + entities + "ENDSEC\n  0\nEOF\n";
}

// Starts from MeasureRecord::zero(), then sets the kind and id 1. Each test fills only the slots
// and values its kind reads.
MeasureRecord rec(int k) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = k;
    r.id = 1;
    return r;
}

void setSlot(MeasureRecord& r, int i, double x, double y) {
    r.x[static_cast<std::size_t>(i)] = x;
    r.y[static_cast<std::size_t>(i)] = y;
}

// At 1000 µm per unit, centre (10000, 5000) becomes 10.000000 and 5.000000. Diameter 2000 becomes
// radius 1000 µm, written 1.000000. At 25400 µm per inch: 10000/25400 = 0.393701, 5000/25400 =
// 0.196850 and 1000/25400 = 0.039370. The Z value under code 30 is written as a bare 0.
TEST(DxfBytes, OneCircleInMillimetresAndInches) {
    MeasureRecord c = rec(101);
    setSlot(c, 0, 10000, 5000);
    c.value1 = 2000;  // diameter
    const std::vector<MeasureRecord> list{c};
    // The counts are filled through the optional pointer; the inch export further down passes
    // none.
    DxfCounts n;
    EXPECT_EQ(dxfOfRecords(list, 1000.0, &n),
              frame("CIRCLE\n  8\n0\n 10\n10.000000\n 20\n5.000000\n 30\n0\n 40\n1.000000\n  0\n"));
    EXPECT_EQ(n.circles, 1);
    EXPECT_EQ(n.entities(), 1);
    EXPECT_EQ(dxfOfRecords(list, 25400.0),
              frame("CIRCLE\n  8\n0\n 10\n0.393701\n 20\n0.196850\n 30\n0\n 40\n0.039370\n  0\n"));
    // The view's element gives the same circle.
    ElementList view;
    // A record enters the list by filling nextSlot() and then committing it with appendRecord().
    // The view is then rebuilt from the list.
    MeasureList ml;
    ml.nextSlot() = c;
    ml.appendRecord();
    view.rebuild(ml);
    EXPECT_EQ(dxfOfElements(view.elements(), 1000.0), dxfOfRecords(list, 1000.0));
}

TEST(DxfBytes, KindsWithoutEntityLeaveTheEmptyFrame) {
    // Kinds 21, 160, 250 and 99 give no entity. Each adds one to skipped, and countsText prints
    // all five counters even when they are zero.
    const std::vector<MeasureRecord> list{rec(21), rec(160), rec(250), rec(99)};
    DxfCounts n;
    EXPECT_EQ(dxfOfRecords(list, 1000.0, &n), frame(""));
    EXPECT_EQ(n.skipped, 4);
    EXPECT_EQ(countsText(n), "entities 0 LINE 0 CIRCLE 0 ARC 0 POINT 0 skipped 4");
    EXPECT_EQ(dxfOfElements({}, 1000.0), frame(""));
}

TEST(DxfBytes, EveryEntityForm) {
    // The point at (1500, -2500) µm is written as 1.500000 and -2.500000 mm. The line end x of -1
    // µm comes out as -0.001000, so six decimals keep a single micrometre at millimetre scale. Arc
    // angles are printed with four decimals.
    Element p;
    p.type = ElementType::Point;
    p.setPoint(0, {1500, -2500});
    Element a;  // a quarter arc taken clockwise: 90° -> 0°, written 0 -> 90
    a.type = ElementType::Arc;
    a.setPoint(0, {0, 1000});
    a.setPoint(1, {707.1, 707.1});
    a.setPoint(2, {1000, 0});
    a.setPoint(3, {0, 0});
    // For an element, value is the radius, not the diameter as in a record: 1000 µm gives code 40
    // = 1.000000.
    a.value = 1000;
    Element l;
    l.type = ElementType::Line;
    l.setPoint(0, {0, 0});
    l.setPoint(1, {-1, 2000});
    DxfCounts n;
    const std::vector<Element> els{p, a, l};
    EXPECT_EQ(dxfOfElements(els, 1000.0, &n),
              frame("POINT\n  8\n0\n 10\n1.500000\n 20\n-2.500000\n 30\n0\n  0\n"
                    "ARC\n  8\n0\n 10\n0.000000\n 20\n0.000000\n 30\n0\n 40\n1.000000\n 50\n0.0000\n 51\n90.0000\n  0\n"
                    "LINE\n  8\n0\n 10\n0.000000\n 20\n0.000000\n 30\n0\n 11\n-0.001000\n 21\n2.000000\n 31\n0\n  0\n"));
    EXPECT_EQ(countsText(n), "entities 3 LINE 1 CIRCLE 0 ARC 1 POINT 1 skipped 0");
    // Writing twice gives the same angles: the element is not changed by the export.
    EXPECT_EQ(dxfOfElements(els, 1000.0), dxfOfElements(els, 1000.0));
    // Point 0 of the arc is still the 90° point (0, 1000). The export works out the
    // counter-clockwise order without swapping the element's points in place.
    EXPECT_DOUBLE_EQ(els[1].x[0], 0.0);
}

TEST(DxfBytes, NumbersThatAreNotFiniteNeverReachTheFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each record carries one unusable value: a NaN centre, an infinite line end, a second point
    // marked empty in both X and Y, or a kind 2 record that keeps the value1 set by zero(). All
    // four are counted as skipped and none writes an entity.
    MeasureRecord c = rec(1);
    setSlot(c, 0, nan, 0);
    c.value1 = 10;
    MeasureRecord l = rec(111);
    setSlot(l, 1, 0, 0);
    setSlot(l, 2, std::numeric_limits<double>::infinity(), 0);
    MeasureRecord e = rec(11);  // second point not taken
    setSlot(e, 1, 0, 0);
    setSlot(e, 2, kEmptySlot, kEmptySlot);
    MeasureRecord z = rec(2);  // no diameter
    DxfCounts n;
    const std::string text = dxfOfRecords(std::vector<MeasureRecord>{c, l, e, z}, 1.0, &n);
    EXPECT_EQ(text, frame(""));
    EXPECT_EQ(n.skipped, 4);
    Element bad;
    bad.type = ElementType::Circle;
    bad.value = nan;
    // The same counts object is passed again. skipped is then 1, not 5, so the counts show only
    // the latest call.
    EXPECT_EQ(dxfOfElements(std::vector<Element>{bad}, 1.0, &n), frame(""));
    EXPECT_EQ(n.skipped, 1);
}

// The slots the lines of the record export join, in drawing units of 1 µm.
std::vector<std::array<double, 4>> linesOf(const std::string& dxf) {
    // Reads by fixed offsets from each "LINE" line. +4 and +6 are the values under codes 10 and
    // 20, and +10 and +12 those under 11 and 21. This matches the layout LINE, 8, layer, 10, x,
    // 20, y, 30, 0, 11, x, 21, y shown in EveryEntityForm.
    std::vector<std::array<double, 4>> out;
    std::istringstream in(dxf);
    std::string s;
    std::vector<std::string> lines;
    while (std::getline(in, s)) lines.push_back(s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "LINE") continue;
        out.push_back({std::stod(lines[i + 4]), std::stod(lines[i + 6]), std::stod(lines[i + 10]), std::stod(lines[i + 12])});
    }
    return out;
}

TEST(DxfRecords, LinesJoinTheSlotsTheKindsMeasured) {
    MeasureRecord r = rec(0);
    // Slot i holds (10i, 100i), so every parsed end tells which slot it came from. For example,
    // (20, 200) is slot 2.
    for (int i = 0; i < 5; ++i) setSlot(r, i, 10.0 * i, 100.0 * i);  // slot i = (10i, 100i)
    // Both values are non-zero, so no kind is skipped for a zero size.
    r.value1 = 5;
    r.value2 = 5;
    struct Case {
        int kind;
        std::vector<std::array<int, 2>> joins;
    };
    // Each join {a, b} is one LINE from slot a to slot b, in the order the export writes them.
    // Kinds 11 and 113 give one line. Kinds 16, 25 and 112 give 2→3, then 1→0. Kind 121 gives 1→0,
    // then 0→3, and kind 141 gives 1→0, then 3→0.
    const std::vector<Case> cases = {
        {11, {{1, 2}}}, {113, {{1, 2}}},
        {16, {{2, 3}, {1, 0}}}, {25, {{2, 3}, {1, 0}}}, {112, {{2, 3}, {1, 0}}},
        {121, {{1, 0}, {0, 3}}}, {141, {{1, 0}, {3, 0}}},
    };
    for (const auto& c : cases) {
        r.kind = c.kind;
        const auto got = linesOf(dxfOfRecords(std::vector<MeasureRecord>{r}, 1.0));
        // ASSERT stops this kind before got[i] is compared against the wrong number of joins. The
        // kind is streamed so a failure names it.
        ASSERT_EQ(got.size(), c.joins.size()) << c.kind;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const int a = c.joins[i][0], b = c.joins[i][1];
            EXPECT_EQ(got[i], (std::array<double, 4>{10.0 * a, 100.0 * a, 10.0 * b, 100.0 * b})) << c.kind << " line " << i;
        }
    }
}

TEST(DxfRecords, RectangleCornersAreTheViewsCorners) {
    // A rectangle centred at (5000, 3000) with L 4000 and W 2000. A stored rotation of 350 puts
    // the first side at 360 − 350 = 10°.
    MeasureRecord r = rec(31);
    setSlot(r, 0, 5000, 3000);
    r.value1 = 4000;
    r.value2 = 2000;
    r.aidRotation[0] = 350.0;
    const auto rl = linesOf(dxfOfRecords(std::vector<MeasureRecord>{r}, 1.0));
    const auto e = elementOf(r, 0);
    ASSERT_TRUE(e);
    const auto el = linesOf(dxfOfElements(std::vector<Element>{*e}, 1.0));
    ASSERT_EQ(rl.size(), 4u);
    // Both paths give the same printed digits, because the comparison uses doubles parsed back
    // from the text.
    EXPECT_EQ(rl, el);
    // The tolerance allows for coordinates rounded to six decimals.
    EXPECT_NEAR(directionDeg({rl[0][0], rl[0][1]}, {rl[0][2], rl[0][3]}), 10.0, 1e-5);
}

// --- read-back with ezdxf

struct Seen {
    // The entity name read_dxf.py printed for one entity; v holds the numbers that follow it on
    // the same line.
    std::string type;
    std::vector<double> v;
};

// Debian's python3 with its python3-ezdxf package.
bool haveEzdxf() {
    // Looks only at these fixed paths. When either is missing, the read-back suite skips instead
    // of failing.
    return std::filesystem::exists("/usr/bin/python3") &&
           std::filesystem::exists("/usr/lib/python3/dist-packages/ezdxf/__init__.py");
}

// Reads every text back in one run of the script (ezdxf takes a while to load); one list of
// entities per text.
std::vector<std::vector<Seen>> readBack(const std::vector<std::string>& texts, std::string& err) {
    // Each text goes to its own temporary file, named after the process id and its index, so runs
    // in other processes use different names. All paths go to one python run.
    std::vector<std::filesystem::path> files;
    std::string cmd = "/usr/bin/python3 " + std::string(Z9_TEST_DATA) + "/../graphic/read_dxf.py";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        files.push_back(std::filesystem::temp_directory_path() /
                        ("z9-dxf-" + std::to_string(::getpid()) + "-" + std::to_string(i) + ".dxf"));
        std::FILE* f = std::fopen(files.back().c_str(), "wb");
        std::fwrite(texts[i].data(), 1, texts[i].size(), f);
        std::fclose(f);
        cmd += " " + files.back().string();
    }
    std::vector<std::vector<Seen>> out;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = ::pclose(p);
    // The temporary files are deleted before parsing, whatever the exit status.
    for (const auto& f : files) std::filesystem::remove(f);
    if (status != 0) err = "read_dxf.py failed: " + text;
    std::istringstream in(text);
    std::string line;
    // A "FILE" line opens the entity list for the next text, in argument order. Any other line is
    // a name followed by numbers and goes into the current list. Lines that come before the first
    // FILE are dropped.
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        Seen s;
        ls >> s.type;
        if (s.type == "FILE") {
            out.emplace_back();
            continue;
        }
        double v;
        while (ls >> v) s.v.push_back(v);
        if (!out.empty()) out.back().push_back(s);
    }
    // A failed run keeps its own message. Otherwise, a wrong number of FILE markers is reported.
    if (out.size() != texts.size() && err.empty()) err = "read_dxf.py answered for " + std::to_string(out.size()) + " files";
    return out;
}

bool onArc(double start, double end, double angle) {
    // Both the span and the angle are measured counter-clockwise from start and brought into
    // 0..360. An angle lies on the arc when its offset is not beyond the span. For example, start
    // 350 and end 20 give a span of 30: angle 5 gives offset 15 and is on the arc, while angle 180
    // gives offset 190 and is not.
    auto norm = [](double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); };
    const double span = norm(end - start), at = norm(angle - start);
    return at <= span;
}

// One mixed list, its record file and its element files in four units, read back once for all tests.
class DxfReadBack : public ::testing::Test {
protected:
    // Micrometres per file unit: millimetre, micrometre, inch and mil. files[0] is the record file
    // at 1000; files[1..4] are the element files in this order.
    static constexpr std::array<double, 4> kUnits{1000.0, 1.0, 25400.0, 25.4};

    static void SetUpTestSuite() {
        // Runs once for the suite. Without ezdxf nothing is built, and SetUp skips every test. The
        // record file is written from the list, which the origin shift does not touch. The element
        // files are written from the view, which carries the shift set in build().
        if (!haveEzdxf()) return;
        build();
        std::vector<std::string> texts{dxfOfRecords(list.records(), 1000.0, &recordCounts)};
        for (double unit : kUnits) texts.push_back(dxfOfElements(view.elements(), unit));
        files = readBack(texts, err);
    }
    static void TearDownTestSuite() {
        // Clears the static members the suite filled.
        list = MeasureList{};
        view = ElementList{};
        files.clear();
    }
    void SetUp() override {
        if (!haveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
        // Runs after the skip check. When the script failed, each test fails with its message
        // instead of indexing into missing files.
        ASSERT_TRUE(err.empty()) << err;
    }

    static void build() {
        // Each record gets the list's nextId before it is committed, as list records are looked up
        // by id.
        auto add = [&](MeasureRecord r) {
            r.id = list.nextId;
            list.nextSlot() = r;
            list.appendRecord();
        };
        MeasureRecord c = rec(1);
        setSlot(c, 0, 12345.678, -2345.5);
        c.value1 = 1500;
        add(c);
        // Both arcs have centre (-4000, 7000) and radius 2500. They pass through 200°, 250° and
        // 300° for turn 1, and through 200°, 150° and 100° for turn -1. Slot 0 holds the centre
        // and slots 1 to 3 the taken points.
        for (int turn : {1, -1}) {  // an arc taken counter-clockwise and one clockwise
            MeasureRecord a = rec(103);
            const PointF ctr{-4000, 7000};
            const double r = 2500;
            setSlot(a, 0, ctr.x, ctr.y);
            for (int i = 0; i < 3; ++i) {
                const double deg = 200.0 + turn * 50.0 * i;
                setSlot(a, i + 1, ctr.x + r * std::cos(deg * M_PI / 180), ctr.y + r * std::sin(deg * M_PI / 180));
            }
            a.value1 = r;
            add(a);
        }
        MeasureRecord l = rec(111);
        setSlot(l, 1, 100, 200);
        setSlot(l, 2, 3300.25, -4400.75);
        add(l);
        MeasureRecord d = rec(113);
        setSlot(d, 1, 0, 0);
        setSlot(d, 2, 2000, 1000);
        add(d);
        MeasureRecord ptl = rec(112);
        setSlot(ptl, 1, 500, 3000);
        setSlot(ptl, 2, 0, 0);
        setSlot(ptl, 3, 4000, 1000);
        // Slot 0 of the point-to-line record is the foot of (500, 3000) on the line from (0, 0) to
        // (4000, 1000).
        const PointF foot = footOnLine({0, 0}, {4000, 1000}, {500, 3000});
        setSlot(ptl, 0, foot.x, foot.y);
        add(ptl);
        MeasureRecord rect = rec(132);
        setSlot(rect, 0, 9000, 9000);
        rect.value1 = 3000;
        rect.value2 = 1200;
        // A stored rotation of 330 puts the rectangle's first side at 30°, which
        // RecordsComeBackAsTheirFigures checks.
        rect.aidRotation[0] = 330;
        add(rect);
        MeasureRecord ang = rec(141);
        setSlot(ang, 0, 1000, 1000);
        setSlot(ang, 1, 3000, 1000);
        setSlot(ang, 3, 1000, 4000);
        ang.value1 = 90;
        add(ang);
        MeasureRecord pt = rec(41);
        setSlot(pt, 0, -777, 888);
        add(pt);
        view.rebuild(list);
        // Shifts every element by (-1000, +500) µm. The element read-back therefore tests shifted
        // coordinates against the view's own points.
        view.setOrigin(1000, -500);
    }
    static inline MeasureList list;
    static inline ElementList view;
    static inline DxfCounts recordCounts;
    static inline std::vector<std::vector<Seen>> files;
    static inline std::string err;
};

TEST_F(DxfReadBack, ElementsComeBackWithinAMicrometreInEveryUnit) {
    for (std::size_t u = 0; u < kUnits.size(); ++u) {
        const double unit = kUnits[u];
        SCOPED_TRACE("unit " + std::to_string(unit));
        const auto& seen = files[u + 1];
        // One micrometre in file units: 0.001 mm, 1 µm, about 3.94e-5 inch or 0.0394 mil.
        const double tol = 1.0 / unit;  // 0.001 mm
        std::size_t k = 0;
        auto expectPoint = [&](double x, double y, PointF p) {
            EXPECT_NEAR(x, p.x / unit, tol);
            EXPECT_NEAR(y, p.y / unit, tol);
        };
        // Walks the elements in view order. k moves through the entities by how many each element
        // writes: one for a circle, arc or point, and one per side or arm for the others.
        for (const Element& e : view.elements()) {
            switch (e.type) {
            case ElementType::Circle:
                ASSERT_EQ(seen[k].type, "CIRCLE");
                expectPoint(seen[k].v[0], seen[k].v[1], e.point(0));
                EXPECT_NEAR(seen[k].v[2], e.value / unit, tol);
                ++k;
                break;
            case ElementType::Arc: {
                ASSERT_EQ(seen[k].type, "ARC");
                const auto& v = seen[k].v;
                // An arc entity reads back as centre x and y, then radius, start angle and end
                // angle. The centre is element point 3.
                expectPoint(v[0], v[1], e.point(3));
                EXPECT_NEAR(v[2], e.value / unit, tol);
                // Both ends on it, and the arc runs through the middle point.
                EXPECT_TRUE(onArc(v[3], v[4], directionDeg(e.point(3), e.point(1)))) << v[3] << " " << v[4];
                // The start angle must point at one of the two taken ends. Which one depends on
                // whether the points were taken clockwise or counter-clockwise.
                EXPECT_NEAR(std::fmin(std::fabs(v[3] - directionDeg(e.point(3), e.point(0))),
                                      std::fabs(v[3] - directionDeg(e.point(3), e.point(2)))), 0.0, 1e-4);
                ++k;
                break;
            }
            case ElementType::Point:
                ASSERT_EQ(seen[k].type, "POINT");
                expectPoint(seen[k].v[0], seen[k].v[1], e.point(0));
                ++k;
                break;
            default: {
                std::vector<std::array<PointF, 2>> want;
                if (e.type == ElementType::Line) want = {{e.point(0), e.point(1)}};
                // A dimension writes two lines, 0→1 and 1→2. A point-to-line writes the base line,
                // plus the line from point 2 to its foot. A rectangle writes its four sides,
                // closing back at corner 0. An intersection writes two arms from points 0 and 1 to
                // the vertex at point 2.
                if (e.type == ElementType::Dimension) want = {{e.point(0), e.point(1)}, {e.point(1), e.point(2)}};
                if (e.type == ElementType::PointToLine) want = {{e.point(0), e.point(1)}, {e.point(2), perpendicularFoot(e)}};
                if (e.type == ElementType::Rectangle)
                    for (int i = 0; i < 4; ++i) want.push_back({e.point(i), e.point((i + 1) % 4)});
                if (e.type == ElementType::Intersection) want = {{e.point(0), e.point(2)}, {e.point(1), e.point(2)}};
                for (const auto& w : want) {
                    ASSERT_EQ(seen[k].type, "LINE");
                    expectPoint(seen[k].v[0], seen[k].v[1], w[0]);
                    expectPoint(seen[k].v[2], seen[k].v[3], w[1]);
                    ++k;
                }
            }
            }
        }
        // Also fails when the file holds more entities than the elements account for.
        EXPECT_EQ(k, seen.size());
    }
}

TEST_F(DxfReadBack, RecordsComeBackAsTheirFigures) {
    const DxfCounts& n = recordCounts;
    const auto& seen = files[0];
    // The record file is read back at millimetres and without the view's shift.
    ASSERT_EQ(static_cast<int>(seen.size()), n.entities());
    // Circle, line, X distance, point-to-line (2), rectangle (4), angle (2); the arcs and the point
    // have no record entity.
    EXPECT_EQ(n.circles, 1);
    EXPECT_EQ(n.lines, 10);
    EXPECT_EQ(n.skipped, 3);
    // 12345.678 µm / 1000 = 12.345678 mm. A diameter of 1500 gives radius 0.75.
    EXPECT_NEAR(seen[0].v[0], 12.345678, 1e-6);
    EXPECT_NEAR(seen[0].v[2], 0.75, 1e-6);
    // The rectangle's outline is closed and its first side at 30°.
    const auto& r0 = seen[5].v;
    const auto& r3 = seen[8].v;
    EXPECT_NEAR(directionDeg({r0[0], r0[1]}, {r0[2], r0[3]}), 30.0, 1e-3);
    // The end of the fourth side equals the start of the first.
    EXPECT_NEAR(r3[2], r0[0], 1e-6);
    EXPECT_NEAR(r3[3], r0[1], 1e-6);
}

}  // namespace
}  // namespace z9::graphic
