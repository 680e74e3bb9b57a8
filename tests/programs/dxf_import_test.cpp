// DXF and DTR readers: the drawings another writer made (every version against truth.json), the
// graphic view's own export read back, the table rules, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "graphic/dxf_writer.h"
#include "programs/dtr_import.h"
#include "programs/dxf_import.h"
#include "shell/line_reader.h"

using namespace z9;
using namespace z9::programs;

namespace {

// Tests readDxf and readDtr, which turn a DXF drawing or a DTR comma-separated text into
// MeasureList records in micrometres, with a DxfInfo or DtrInfo summary, or return a LineError at
// a 1-based line. The fixture test reads every DXF version listed in truth.json and checks each
// against one shared list of expected records and skip counts. Other tests read the graphic view's
// own DXF export back, build small drawings with drawing() to check entity rules and units, and
// feed broken text to check where refusals land. kFixtures is the dxf folder under the directory
// set by the Z9_TEST_DATA macro.
const std::string kFixtures = std::string(Z9_TEST_DATA) + "/dxf/";

// Reads in binary mode so that CR bytes and the binary DXF fixture arrive unchanged.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A minimal drawing: the entities' pair lines inside an ENTITIES section.
std::string drawing(const std::string& entities) {
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

struct DxfRead {
    MeasureList list;
    DxfInfo info;
    std::optional<LineError> error;
};

DxfRead readDrawing(const std::string& text, DxfOptions o = {}) {
    DxfRead r;
    r.error = readDxf(text, o, r.list, r.info);
    return r;
}

}  // namespace

TEST(DxfImport, EveryVersionOfTheFixtureMatchesItsTruth) {
    const auto truth = nlohmann::json::parse(fileText(kFixtures + "truth.json"));
    DxfOptions o;
    // Options come from the truth file, so the expected values and the settings that produce them
    // stay together. One calibration value sets both calX and calY.
    o.circleMethod = truth["circleMethod"];
    o.calX = o.calY = truth["calibration"];
    const auto& want = truth["records"];
    // All seven files must read to the same records, so every DXF version has to give identical
    // holes.
    ASSERT_EQ(truth["files"].size(), 7u);
    for (const auto& [file, expect] : truth["files"].items()) {
        SCOPED_TRACE(file);
        const DxfRead r = readDrawing(fileText(kFixtures + file), o);
        ASSERT_FALSE(r.error) << r.error->line << ": " << r.error->reason;
        ASSERT_EQ(r.list.count(), static_cast<int>(want.size()));
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            const MeasureRecord& got = r.list.at(static_cast<int>(i));
            const auto& w = want[i];
            EXPECT_EQ(got.kind, w["kind"].get<int>());
            EXPECT_NEAR(got.x[0], w["x"].get<double>(), 1e-6);
            EXPECT_NEAR(got.y[0], w["y"].get<double>(), 1e-6);
            EXPECT_NEAR(got.value1, w["value1"].get<double>(), 1e-6);
            EXPECT_EQ(got.nameText(), w["name"].get<std::string>());
            // Optional keys add checks: aid covers both aid sizes, value2 a second value, and
            // start/end the endpoints. A kind-111 record keeps its end in slot 2, and other kinds
            // keep it in slot 3.
            if (w.contains("aid")) {
                EXPECT_EQ(got.aidSize1[0], w["aid"].get<int>());
                EXPECT_EQ(got.aidSize2[0], w["aid"].get<int>());
            }
            if (w.contains("value2")) EXPECT_NEAR(got.value2, w["value2"].get<double>(), 1e-9);
            if (w.contains("start")) {
                EXPECT_NEAR(got.x[1], w["start"][0].get<double>(), 1e-6);
                EXPECT_NEAR(got.y[1], w["start"][1].get<double>(), 1e-6);
                EXPECT_NEAR(got.x[got.kind == 111 ? 2 : 3], w["end"][0].get<double>(), 1e-6);
                EXPECT_NEAR(got.y[got.kind == 111 ? 2 : 3], w["end"][1].get<double>(), 1e-6);
            }
            EXPECT_EQ(got.topLight[0], -3);
        }
        std::map<std::string, int> skipped;
        for (const auto& [k, n] : expect["skipped"].items()) skipped[k] = n.get<int>();
        EXPECT_EQ(r.info.skippedKinds, skipped) << skippedText(r.info);
        if (expect["version"] != "R12") EXPECT_EQ(r.info.insUnits, 4);  // R12 has no $INSUNITS
    }
    // The binary fixture must be refused with kBinaryDxfMessage rather than read as text.
    const DxfRead binary = readDrawing(fileText(kFixtures + truth["binary"].get<std::string>()), o);
    ASSERT_TRUE(binary.error);
    EXPECT_EQ(binary.error->reason, kBinaryDxfMessage);
}

TEST(DxfImport, TheGraphicViewsExportReadsBack) {
    std::vector<MeasureRecord> records(2, MeasureRecord::zero());
    records[0].kind = 1;
    records[0].x[0] = 1500;
    records[0].y[0] = -2500;
    records[0].value1 = 800;
    records[1].kind = 111;
    records[1].x[1] = 0;
    records[1].y[1] = 0;
    records[1].x[2] = 3000;
    records[1].y[2] = 4000;
    // The records are in µm and 1000.0 is passed with them. The line from (0,0) to (3000,4000)
    // reads back with value1 5000, its length by the 3-4-5 triangle. The 1e-3 tolerance allows for
    // the trip through text.
    const DxfRead r = readDrawing(graphic::dxfOfRecords(records, 1000.0));
    ASSERT_FALSE(r.error) << r.error->reason;
    ASSERT_EQ(r.list.count(), 2);
    EXPECT_NEAR(r.list.at(0).x[0], 1500, 1e-3);
    EXPECT_NEAR(r.list.at(0).y[0], -2500, 1e-3);
    EXPECT_NEAR(r.list.at(0).value1, 800, 1e-3);
    EXPECT_EQ(r.list.at(1).kind, 111);
    EXPECT_NEAR(r.list.at(1).value1, 5000, 1e-3);
}

TEST(DxfImport, TableRules) {
    // Names by diameter (0.8, 1.2, 0.8 -> T1, T2, T1), three-point circles, the arc across 0°,
    // a layer named like a group code, paper space and a zero radius.
    DxfOptions o;
    o.circleMethod = 2;
    o.calX = 100;
    o.calY = 100;
    // Traced: the first CIRCLE's layer is named 10, which must stay a layer name and not become an
    // X. Circles one and three share radius 1 and so share T1, while the radius-0.6 circle gets
    // T2. With circleMethod 2 the first circle becomes kind 2, with edge points at 0°, 120° and
    // 240°: (1000, 0), (-500, 866.0254), then y -866.0254. The ARC from 350° to 10° spans 20°. The
    // paper-space circle and the radius-0 circle are skipped, leaving five records.
    const DxfRead r = readDrawing(drawing("0\nCIRCLE\n8\n10\n10\n0.0\n20\n0.0\n40\n1.0\n"
                                          "0\nCIRCLE\n10\n5\n20\n5\n40\n0.6\n"
                                          "0\nCIRCLE\n10\n9\n20\n9\n30\n0.0\n40\n1.0\n"
                                          "0\nARC\n10\n0\n20\n0\n40\n1\n50\n350\n51\n10\n"
                                          "0\nCIRCLE\n67\n1\n10\n0\n20\n0\n40\n1\n"
                                          "0\nCIRCLE\n10\n0\n20\n0\n40\n0\n"
                                          "0\nPOINT\n10\n1\n20\n2\n"),
                                  o);
    ASSERT_FALSE(r.error) << r.error->reason;
    ASSERT_EQ(r.list.count(), 5);
    const char* names[] = {"T1", "T2", "T1"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.list.at(i).nameText(), names[i]);
    const MeasureRecord& c = r.list.at(0);
    EXPECT_EQ(c.kind, 2);
    EXPECT_NEAR(c.x[1], 1000, 1e-9);
    EXPECT_NEAR(c.x[2], -500, 1e-9);
    EXPECT_NEAR(c.y[2], 866.0254, 1e-4);
    EXPECT_NEAR(c.y[3], -866.0254, 1e-4);
    EXPECT_EQ(c.aidSize1[0], 1000000);  // 100 px / 100 px per mm, in millionths of a mm
    const MeasureRecord& a = r.list.at(3);
    EXPECT_EQ(a.kind, 103);
    EXPECT_DOUBLE_EQ(a.value2, 20.0);
    EXPECT_NEAR(a.x[2], 1000, 1e-9);  // the middle at 360°
    EXPECT_NEAR(a.y[2], 0, 1e-9);
    // The POINT becomes kind 101.
    EXPECT_EQ(r.list.at(4).kind, 101);
    // circles counts the three circles read, not the two skipped.
    EXPECT_EQ(r.info.circles, 3);
    EXPECT_EQ(r.info.skippedKinds.at("paper space"), 1);
    EXPECT_EQ(r.info.skippedKinds.at("CIRCLE radius <= 0"), 1);
    EXPECT_EQ(r.info.skipped, 2);
}

TEST(DxfImport, UnitsOfTheDrawing) {
    const std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n" + drawing("0\nPOINT\n10\n1\n20\n2\n");
    // With default options the point at (1, 2) becomes 1000 µm in x, and the read leaves one note.
    // With inchDrawing the point is scaled by 25400, giving y 50800, and no note is left.
    DxfRead mm = readDrawing(text);
    ASSERT_FALSE(mm.error);
    EXPECT_EQ(mm.list.at(0).x[0], 1000);
    EXPECT_EQ(mm.info.notes.size(), 1u);
    DxfOptions inch;
    inch.inchDrawing = true;
    DxfRead in = readDrawing(text, inch);
    ASSERT_FALSE(in.error);
    EXPECT_EQ(in.list.at(0).y[0], 50800);
    EXPECT_TRUE(in.info.notes.empty());
}

TEST(DxfImport, BadDrawingsAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"code line not an integer", drawing("0\nCIRCLE\n1O\n5\n"), 7},
        {"value missing at the end", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10", 7},
        {"ends inside a section", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n", 10},
        {"unclosed blocks", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n0\nBLOCK\n", 8},
        {"NaN", drawing("0\nPOINT\n10\nnan\n20\n1\n"), 8},
        {"beyond 10^9 um", drawing("0\nPOINT\n10\n1e7\n20\n1\n"), 5},
        {"NUL byte", drawing(std::string("0\nPOINT\n10\n1\0\n20\n1\n", 18)), 8},
    };
    for (const Case& c : cases) {
        const DxfRead r = readDrawing(c.text);
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_EQ(r.error->line, c.line) << c.what << ": " << r.error->reason;
    }
}

TEST(DtrImport, RowsAndRefusals) {
    MeasureList list;
    DtrInfo info;
    // Each row holds a first field, a name, a kind, four x,y pairs for slots 1 to 4, then x, y,
    // value1 and value2 for slot 0. Traced: the T5 row's 10.5, 20.25 and 0.8 mm become 10500,
    // 20250 and 800, and the kind-121 row's seventh number, 7, becomes x[4] = 7000. Names are
    // trimmed, blank lines count in info.lines but make no record, CRLF endings are accepted, and
    // missing trailing fields read as 0.
    auto e = readDtr("3, T5 ,1,0,0,0,0,0,0,0,0,10.5,20.25,0.8,0\n\n"
                     "4,A,121,1,2,3,4,5,6,7,8,9,10,45.5,0\r\n"
                     "5,ARC,103,0,0,0,0,0,0,0,0,1,1,2,90\n"
                     "6,short,101,1,2",
                     list, info);
    ASSERT_FALSE(e) << e->reason;
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(info.lines, 5);
    const MeasureRecord& t5 = list.at(0);
    EXPECT_EQ(t5.nameText(), "T5");
    EXPECT_EQ(t5.kind, 1);
    EXPECT_DOUBLE_EQ(t5.x[0], 10500);
    EXPECT_DOUBLE_EQ(t5.y[0], 20250);
    EXPECT_DOUBLE_EQ(t5.value1, 800);
    EXPECT_EQ(t5.bottomLight[5], -3);
    EXPECT_DOUBLE_EQ(list.at(1).value1, 45.5);  // an angle stays in degrees
    EXPECT_DOUBLE_EQ(list.at(1).x[4], 7000);
    EXPECT_DOUBLE_EQ(list.at(2).value1, 2000);
    EXPECT_DOUBLE_EQ(list.at(2).value2, 90);    // the arc's span stays in degrees
    EXPECT_DOUBLE_EQ(list.at(3).y[1], 2000);
    EXPECT_DOUBLE_EQ(list.at(3).x[0], 0);

    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"junk number", "1,a,1,0,0\n2,b,1,zero,0\n", 2},
        {"decimal comma", "1,a,1,0,0,0,0,0,0,0,0,10,5,20,25,0,8,0\n", 1},
        {"unknown kind", "1,a,77,0\n", 1},
        {"relation kind", "\n1,a,211,0\n", 2},
        {"kind not a number", "1,a,x\n", 1},
        {"beyond 10^9 um", "1,a,1,0,0,0,0,0,0,0,0,2e6,0\n", 1},
    };
    for (const Case& c : cases) {
        MeasureList l;
        DtrInfo i;
        auto err = readDtr(c.text, l, i);
        ASSERT_TRUE(err) << c.what;
        EXPECT_EQ(err->line, c.line) << c.what << ": " << err->reason;
    }
}
