// Drill-file readers: the example holes, settings lines, both Excellon zero forms, G90/G91, whole
// lines, phantom axes and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/drill_import.h"

using namespace z9;
using namespace z9::programs;

namespace {

// Tests the drill-file readers: readDrillFile for Excellon-style text and readDrillFileN for
// numbered-line files. Each fills a MeasureList with one record per hole plus a DrillInfo, or
// returns a LineError naming a 1-based line. Hole is one expected record, kind 1 unless a case
// says otherwise, and Read bundles the list, the info and the error for expectHoles to compare in
// order. readDrill passes the settings by reference because readDrillFile can change them: header
// lines and a decimal point switch the unit, the mode and the zero form. Coordinates are
// micrometres, so inch values appear as multiples of 25400.
struct Hole {
    const char* name;
    double x, y;
    int kind = 1;
};

struct Read {
    MeasureList list;
    DrillInfo info;
    std::optional<LineError> error;
};

Read readDrill(const std::string& text, DrillSettings& s) {
    Read r;
    r.error = readDrillFile(text, s, r.list, r.info);
    return r;
}

// Ids must run 1, 2, 3 in file order. Names, kinds and positions are checked per hole.
void expectHoles(const Read& r, const std::vector<Hole>& want, const std::string& what) {
    ASSERT_FALSE(r.error) << what << ": " << r.error->line << " " << r.error->reason;
    ASSERT_EQ(r.list.count(), static_cast<int>(want.size())) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const MeasureRecord& h = r.list.at(static_cast<int>(i));
        EXPECT_EQ(h.nameText(), want[i].name) << what << " hole " << i;
        EXPECT_NEAR(h.x[0], want[i].x, 1e-6) << what << " hole " << i;
        EXPECT_NEAR(h.y[0], want[i].y, 1e-6) << what << " hole " << i;
        EXPECT_EQ(h.kind, want[i].kind) << what << " hole " << i;
        EXPECT_EQ(h.id, static_cast<int>(i) + 1) << what;
    }
}

}  // namespace

TEST(DrillImport, FilesGiveTheirHoles) {
    struct Case {
        const char* what;
        DrillSettings settings;
        std::string text;
        std::vector<Hole> holes;
    };
    // A default DrillSettings reads inch, as the trailing case's 12 × 25400 shows. incInch only
    // adds incremental mode.
    DrillSettings incInch;
    incInch.incremental = true;
    DrillSettings mmPoint;
    mmPoint.unit = 0;
    mmPoint.zeros = DrillZeros::Point;
    // In the trailing form, short numbers are padded on the right to the format's width: X12Y3
    // reads 12.0 and 30.0 inch.
    DrillSettings trailing;
    trailing.zeros = DrillZeros::Trailing;
    // The six- and five-digit inch numbers count three decimals from the right, so X012500 is 12.5
    // and Y00500 is 0.5. In incremental mode a missing axis keeps its value: X001000 moves x to
    // 13.5 while y stays 3.0. G90 returns to absolute, so X100Y100 is 0.1 inch. M30 makes its own
    // line's hole and the holes after it kind 101, and M31 on a line of its own makes later holes
    // kind 1 again. A final line with no line end is still read.
    const std::vector<Case> cases = {
        {"incremental example", incInch, "M48\nT1\nX012500Y003000\nX001000\nT2\nY-002000\n",
         {{"T1", 12.5 * 25400, 3.0 * 25400}, {"T1", 13.5 * 25400, 3.0 * 25400}, {"T2", 13.5 * 25400, 1.0 * 25400}}},
        {"absolute, CRLF, no final line end", mmPoint, "M48\r\nT01C0.8\r\n%\r\nT01\r\nX1.5Y2.25\r\nX103.0Y81",
         {{"T01", 1500, 2250}, {"T01", 103000, 81000}}},
        {"Excellon leading form (FZ) with G91", DrillSettings{}, "#FZ\nM48\nINCH\nT1C0.03\n%\nG91\nT1\nX01000Y00500\nX00250Y-00050\nG90\nX100Y100\nM30\n",
         {{"T1", 1.0 * 25400, 0.5 * 25400}, {"T1", 1.25 * 25400, 0.45 * 25400}, {"T1", 0.1 * 25400, 0.1 * 25400}}},
        {"Excellon trailing form (LZ) with G91", DrillSettings{}, "#LZ\nM48\nINCH\nT1C0.03\n%\nG91\nT1\nX01Y005\nX0025Y-0005\n",
         {{"T1", 1.0 * 25400, 0.5 * 25400}, {"T1", 1.25 * 25400, 0.45 * 25400}}},
        {"trailing form pads to the format's width", trailing, "T2\nX12Y3\n", {{"T2", 12.0 * 25400, 30.0 * 25400}}},
        {"phantom axes: ;TYPE=PLATED is no hole", mmPoint, "M48\n;TYPE=PLATED\nT3\nX1.0Y1.0\n;TYPE=NON_PLATED\n",
         {{"T3", 1000, 1000}}},
        {"a first hole without Y takes 0", mmPoint, "T1\nX2.0\n", {{"T1", 2000, 0}}},
        {"M30 and M31 switch the kind from their own line", mmPoint,
         "T1\nX1.0Y1.0\nX2.0Y2.0M30\nX3.0Y3.0\nM31\nX4.0Y4.0\n",
         {{"T1", 1000, 1000}, {"T1", 2000, 2000, 101}, {"T1", 3000, 3000, 101}, {"T1", 4000, 4000}}},
        {"a T without digits keeps the label", mmPoint, "T7\nX1.0Y1.0\nTEXT\nX2.0Y2.0\n", {{"T7", 1000, 1000}, {"T7", 2000, 2000}}},
        {"an (N line is the label", mmPoint, "(N10 DRILL)\nX1.0Y1.0\n", {{"(N10 DRILL)", 1000, 1000}}},
        {"empty file", DrillSettings{}, "", {}},
    };
    // Each case copies its settings, because the reader may change them.
    for (const Case& c : cases) {
        DrillSettings s = c.settings;
        expectHoles(readDrill(c.text, s), c.holes, c.what);
    }
}

TEST(DrillImport, HeaderSettingsAndTheDecimalSwitchStay) {
    DrillSettings s;
    s.unit = 0;
    // Traced: #inch and #inc before M48 apply, and #mm after it does not. X1.5 switches to the
    // decimal form, so Y2 reads as 2.0 inch. In incremental mode the next X1 then moves x from 1.5
    // to 2.5.
    auto r = readDrill("#inch\n#inc\nM48\n#mm\nT1\nX1.5Y2\nX1Y1\n", s);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(s.unit, 1);              // the setting line before M48 counts, the one after does not
    EXPECT_TRUE(s.incremental);
    EXPECT_EQ(s.zeros, DrillZeros::Point);  // "1.5" switched to the decimal form for good
    ASSERT_EQ(r.list.count(), 2);
    EXPECT_NEAR(r.list.at(0).y[0], 2.0 * 25400, 1e-6);
    EXPECT_NEAR(r.list.at(1).x[0], 2.5 * 25400, 1e-6);

    DrillSettings m;
    m.unit = 0;
    m.zeros = DrillZeros::Point;
    // An INCH,LZ line in the header does not change the mm decimal settings. x stays 1000 µm, and
    // the line leaves one note in info.
    auto note = readDrill("M48\nINCH,LZ\nT1\nX1.0Y1.0\n", m);
    ASSERT_FALSE(note.error);
    EXPECT_EQ(m.unit, 0);
    EXPECT_NEAR(note.list.at(0).x[0], 1000, 1e-9);
    ASSERT_EQ(note.info.notes.size(), 1u);
}

TEST(DrillImport, HolesCarryLightsUnchangedAndCountTools) {
    DrillSettings s;
    // Manual holes come out as kind 101, and each light slot is filled with -3.
    s.manual = true;
    s.zeros = DrillZeros::Point;
    auto r = readDrill("T1\nX1.0Y1.0\nT2\nX2.0Y2.0\nT1\nX3.0Y3.0\n", s);
    ASSERT_FALSE(r.error);
    // holes counts records, while tools counts distinct labels, so T1 used twice counts once.
    // nextId ends one past the last id given.
    EXPECT_EQ(r.info.holes, 3);
    EXPECT_EQ(r.info.tools, 2);
    const MeasureRecord& h = r.list.at(0);
    EXPECT_EQ(h.kind, 101);
    for (int i = 0; i < kSlots; ++i) {
        EXPECT_EQ(h.sectionLight[i], -3);
        EXPECT_EQ(h.topLight[i], -3);
        EXPECT_EQ(h.lightAux[i], -3);
        EXPECT_EQ(h.bottomLight[i], -3);
    }
    EXPECT_EQ(h.value1, 0.0);
    EXPECT_EQ(r.list.nextId, 4);
}

TEST(DrillImport, BadInputIsRefusedAtItsLine) {
    struct Case {
        const char* what;
        DrillZeros zeros;
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"number over 31 characters", DrillZeros::Point, "T1\nX" + std::string(32, '1') + "Y1\n", 2},
        {"wider than the trailing form", DrillZeros::Trailing, "T1\nX1234567Y1\n", 2},
        {"beyond 10^9 um", DrillZeros::Point, "T1\nX99999999.0Y1.0\n", 2},
        {"incremental sum beyond 10^9 um", DrillZeros::Point, "G91\nT1\nX30000.0Y0.0\nX30000.0Y0.0\n", 4},
        {"two points", DrillZeros::Point, "T1\nX1.2.3Y1\n", 2},
        {"sign only", DrillZeros::Point, "T1\nX-Y1.0\n", 2},
        {"NUL byte", DrillZeros::Point, std::string("T1\nX1.0Y1.0\n\0\n", 14), 3},
        {"line over 4096 bytes", DrillZeros::Point, "T1\n" + std::string(5000, ';') + "\n", 2},
    };
    for (const Case& c : cases) {
        DrillSettings s;
        s.zeros = c.zeros;
        auto r = readDrill(c.text, s);
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_EQ(r.error->line, c.line) << c.what << ": " << r.error->reason;
    }
}

TEST(DrillImport, NumberedLineFile) {
    struct Case {
        const char* what;
        DrillSettings settings;
        std::string text;
        std::vector<Hole> holes;
    };
    DrillSettings mmPoint;
    mmPoint.unit = 0;
    mmPoint.zeros = DrillZeros::Point;
    mmPoint.incremental = true;  // never used by this reader
    DrillSettings inchPoint;
    inchPoint.zeros = DrillZeros::Point;
    DrillSettings inchLead;
    // An (N line sets the label for later holes. A line that starts with (N and carries
    // coordinates is both label and hole, and its name is the whole line. The lone X1.5 line adds
    // no hole here, and a hole with no label gets an empty name.
    const std::vector<Case> cases = {
        {"labels and absolute holes", mmPoint, "(N1 PART)\nX1.5Y-2.0\nX1.5\n(N2)X3.0Y4.0\nM30\n",
         {{"(N1 PART)", 1500, -2000}, {"(N2)X3.0Y4.0", 3000, 4000}}},
        {"inch", inchPoint, "X1.0Y0.5\n", {{"", 25400, 12700}}},
        {"without the decimal form: the dialog's conversion", inchLead, "X01000Y00500\n", {{"", 25400, 12700}}},
    };
    for (const Case& c : cases) {
        Read r;
        // c.settings is const, so readDrillFileN takes its settings by value or by const reference
        // and never writes them back.
        r.error = readDrillFileN(c.text, c.settings, r.list, r.info);
        expectHoles(r, c.holes, c.what);
    }
}
