// Teach, measure and the automatic run on a fake machine; the files they write and read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "data/big5.h"
#include "fake_laser_machine.h"
#include "laser/laser_session.h"
#include "laser/laser_texts.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"

namespace z9::laser::test {
namespace {

namespace fs = std::filesystem;

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory carries the process id and test name so parallel runs and tests do not
        // share files; remove_all clears leftovers from an aborted earlier run.
        dir = fs::temp_directory_path() / ("z9-laser-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The board at 500 µm, paste of `paste` µm wherever x is a multiple of 1000 µm plus 500.
    void pasteBoard(double paste) {
        machine.height = [paste](double x, double) {
            // fmod is exactly 500 only at x = 500, 1500, 2500 and so on; every other x reads the
            // bare 500 µm board.
            return std::fmod(x, 1000.0) == 500.0 ? 500.0 + paste : 500.0;
        };
    }
    // Sets the fake stage directly, so no move is counted or visited.
    Take baseAt(double x, double y) {
        machine.at = {x, y};
        return s.takeBase();
    }
    Take pointAt(double x, double y) {
        machine.at = {x, y};
        return s.takeMeasure();
    }
    std::string read(const fs::path& p) {
        // Binary mode keeps the Big5 bytes exactly as written.
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    fs::path dir;
    ScriptedHost host;
    FakeLaserMachine machine{host};
    BasicData basic;
    LaserSession s{host, machine, basic, fs::temp_directory_path() / "z9-laser-no-home"};
};

TEST_F(Session, TeachingGroupsAndAverages) {
    pasteBoard(120);
    ASSERT_TRUE(s.startTeaching());
    // The base reads the bare board, 500.
    EXPECT_EQ(baseAt(0, 0).kind, Take::Base);
    EXPECT_EQ(pointAt(500, 0).kind, Take::Recorded);
    machine.height = [](double, double) { return 610.0; };
    // Every reading is now 610, so this point is 610 − 500 = 110 and the group's average is (120 +
    // 110) / 2 = 115.
    EXPECT_EQ(pointAt(1500, 0).kind, Take::Recorded);
    ASSERT_EQ(s.rows().size(), 3u);
    // The first group is 01: base 0100, points 0101 and 0102.
    EXPECT_EQ(s.rows()[0].name, "0100");
    EXPECT_EQ(s.rows()[2].name, "0102");
    EXPECT_DOUBLE_EQ(*s.rows()[1].values.back(), 120.0);
    EXPECT_DOUBLE_EQ(*s.rows()[0].values.back(), 115.0);  // the group's average replaces the base reading
    // The current row moves past the three taken rows.
    EXPECT_EQ(s.currentRow(), 3);
}

TEST_F(Session, BaseAfterBaseAndPointBeforeBase) {
    s.startTeaching();
    EXPECT_EQ(pointAt(0, 0).kind, Take::Refused);  // nothing to measure against
    // Refused before the gauge is read.
    EXPECT_EQ(machine.reads, 0);
    EXPECT_EQ(baseAt(0, 0).kind, Take::Base);
    // A second base with no points after the first is refused and adds no row.
    EXPECT_EQ(baseAt(10, 0).kind, Take::NoPoints);
    EXPECT_EQ(host.messages.back(), text(kTextBaseWithoutPoints));
    EXPECT_EQ(s.rows().size(), 1u);
}

TEST_F(Session, AcceptanceWindowAndCompensation) {
    basic.soild = 0.1;
    basic.tolerance = 0.02;
    s.startTeaching();
    baseAt(0, 0);
    struct Case {
        double paste;
        Take::Kind kind;
    } cases[] = {{121, Take::Dropped}, {119, Take::Recorded}, {80, Take::Recorded}, {79, Take::Dropped}};
    for (const auto& c : cases) {
        machine.height = [&](double, double) { return 500.0 + c.paste; };
        const auto before = host.messages.size();
        EXPECT_EQ(pointAt(1, 1).kind, c.kind) << c.paste;
        EXPECT_EQ(host.messages.size(), before) << "dropped without a message";
    }
    // The base plus the two kept points.
    EXPECT_EQ(s.rows().size(), 3u);
    // Copper plate and compensation: (comp / high + 1) × (reading − (base + copper)).
    basic.soild = 0;
    basic.base = 35;
    basic.compensationHigh = 100;
    basic.compensation = 10;
    machine.height = [](double, double) { return 500.0; };
    baseAt(0, 0);
    machine.height = [](double, double) { return 635.0; };
    // 635 − (500 + 35) = 100, times 10 / 100 + 1 = 1.1, gives 110.
    EXPECT_DOUBLE_EQ(pointAt(1, 1).heightUm, 110.0);
}

TEST_F(Session, GaugeFailureRecordsNothing) {
    s.startTeaching();
    // The very first read fails.
    machine.failReadsAfter = 0;
    EXPECT_EQ(baseAt(0, 0).kind, Take::Failed);
    // A failed base read adds no row.
    EXPECT_TRUE(s.rows().empty());
}

TEST_F(Session, NamesAreBoundedToTwoDigits) {
    s.startTeaching();
    // Each group gets a base and one point up to the group limit.
    for (int g = 1; g <= kMaxGroups; ++g) {
        ASSERT_EQ(baseAt(g, 0).kind, Take::Base) << g;
        ASSERT_EQ(pointAt(g, 1).kind, Take::Recorded) << g;
    }
    // One more group is refused with its own message.
    EXPECT_EQ(baseAt(0, 0).kind, Take::Refused);
    EXPECT_EQ(host.messages.back(), kMsgTooManyGroups);
    // Points 2 up to the point limit fill the last group; one more is refused.
    for (int p = 2; p <= kMaxPointsInGroup; ++p) ASSERT_EQ(pointAt(p, 1).kind, Take::Recorded);
    EXPECT_EQ(pointAt(0, 0).kind, Take::Refused);
    // The last row carries the highest group and point numbers, two digits each.
    EXPECT_EQ(s.rows().back().name, "9999");
}

TEST_F(Session, TeachingFileRoundTripAndExactText) {
    s.startTeaching();
    baseAt(100000, 80000);
    // Fractional µm positions are kept to three decimals in the file.
    pointAt(100500.5, 80000.25);
    const auto p = dir / "a.LTD";
    ASSERT_TRUE(s.saveTeaching(p));
    const std::string expected = std::string("#雷射測厚教導檔(Unit = μm) It's made by VORTANE ZETA900 SYSTEM.\n") +
                                 "Total = 2\n#Start\n" + "LTD00001 --> 0100  100000.000  80000.000\n" +
                                 "LTD00002 --> 0101  100500.500  80000.250\n#END\n";
    const auto onDisk = read(p);
    EXPECT_NE(onDisk, expected) << "written as Big5, not UTF-8";
    EXPECT_EQ(*fileTextToUtf8(onDisk), expected);
    // A fresh session reads positions back but no values, since a teaching file holds none.
    LaserSession t{host, machine, basic};
    ASSERT_TRUE(t.openTeaching(p));
    ASSERT_EQ(t.rows().size(), 2u);
    EXPECT_DOUBLE_EQ(t.rows()[1].xUm, 100500.5);
    EXPECT_FALSE(t.rows()[1].values.back());
    // UTF-8 files are read too.
    write(dir / "u.LTD", expected);
    // The same text stored as UTF-8 opens as well.
    EXPECT_TRUE(t.openTeaching(dir / "u.LTD"));
}

TEST_F(Session, BadTeachingFilesAreRefusedWhole) {
    s.startTeaching();
    baseAt(1, 1);
    pointAt(2, 2);
    // A copy of the rows, to show that a refused file leaves the session unchanged.
    const auto before = s.rows();
    struct Case {
        const char* name;
        const char* body;
        const char* reason;
    } cases[] = {
        {"point first", "LTD00001 --> 0101  1.0  2.0\n", ":1: the first entry must be a base"},
        {"group 00", "LTD00001 --> 0000  1.0  2.0\n", ":1: bad point name"},
        {"letters", "LTD00001 --> 01A0  1.0  2.0\n", ":1: bad point name"},
        {"five digits", "LTD00001 --> 01000  1.0  2.0\n", ":1: bad point name"},
        {"bad number", "LTD00001 --> 0100  1.0  x\n", ":1: bad position number"},
        {"missing number", "LTD00001 --> 0100  1.0\n", ":1: expected"},
        {"foreign point", "LTD00001 --> 0100  1  2\nLTD00002 --> 0201  1  2\n", ":2: point \"0201\" does not belong"},
    };
    for (const auto& c : cases) {
        write(dir / "bad.LTD", c.body);
        EXPECT_FALSE(s.openTeaching(dir / "bad.LTD")) << c.name;
        // The message carries the line number and the reason.
        EXPECT_NE(host.messages.back().find(c.reason), std::string::npos) << c.name << ": " << host.messages.back();
        ASSERT_EQ(s.rows().size(), before.size()) << c.name;
    }
    EXPECT_FALSE(s.openTeaching(dir / "none.LTD"));
    // A missing file gets the plain can't-open message.
    EXPECT_EQ(host.messages.back(), kMsgCantOpenFile);
}

class Run : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        pasteBoard(120);
        // Two groups: base 0 with points 500 and 1500, then base 2000 with point 2500, five rows
        // in all.
        s.startTeaching();
        baseAt(0, 0);
        pointAt(500, 0);
        pointAt(1500, 0);
        baseAt(2000, 0);
        pointAt(2500, 0);
        ASSERT_TRUE(s.saveTeaching(dir / "t.LTD"));
        host.answers = {false};  // 6115: No, go on
        basic.delayMs = 0;
        // Only the run's own moves are counted from here.
        machine.visited.clear();
    }
};

TEST_F(Run, RunsEveryRowAndAverages) {
    // Paste is now 100 µm, so the run's values differ from the taught 120.
    pasteBoard(100);
    std::vector<RunStep> steps;
    EXPECT_EQ(s.autoRun([&](const RunStep& st) { steps.push_back(st); }), RunEnd::Done);
    EXPECT_EQ(host.questions.back(), text(kTextStopRun));
    EXPECT_EQ(host.messages.back(), text(kTextRunDone));
    // One step and one move per row.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(machine.visited.size(), 5u);
    EXPECT_TRUE(steps[0].base);
    EXPECT_DOUBLE_EQ(steps[1].valueUm, 100.0);
    EXPECT_DOUBLE_EQ(steps[2].valueUm, 100.0);
    // Base rows, 0 and 3, end with their group's average.
    EXPECT_DOUBLE_EQ(*s.rows()[0].values.back(), 100.0);
    EXPECT_DOUBLE_EQ(*s.rows()[3].values.back(), 100.0);
    EXPECT_FALSE(s.running());
}

TEST_F(Run, YesCancelsBeforeAnythingMoves) {
    host.answers = {true};
    EXPECT_EQ(s.autoRun(), RunEnd::Cancelled);
    EXPECT_TRUE(machine.visited.empty());
}

TEST_F(Run, FailuresStopTheRun) {
    // Two moves pass and the third fails.
    machine.failMovesAfter = 2;
    EXPECT_EQ(s.autoRun(), RunEnd::Failed);
    EXPECT_EQ(host.messages.back(), "Go to fail");
    machine.failMovesAfter = -1;
    host.answers = {false};
    // Reads counted so far pass; every later one fails, starting with row 0's base.
    machine.failReadsAfter = machine.reads;  // the base read fails
    EXPECT_EQ(s.autoRun(), RunEnd::Failed);
    // The base row is left without a value.
    EXPECT_FALSE(s.rows()[0].values.back());
}

TEST_F(Run, ReleasingTheButtonStopsAndTeachingIsRefusedMeanwhile) {
    std::vector<Take::Kind> meanwhile;
    EXPECT_EQ(s.autoRun([&](const RunStep& st) {
        // Each teaching action during the run is refused; stopping is asked at row 1.
        meanwhile.push_back(s.takeBase().kind);
        meanwhile.push_back(s.takeMeasure().kind);
        EXPECT_FALSE(s.openTeaching(dir / "t.LTD"));
        EXPECT_FALSE(s.startTeaching());
        if (st.row == 1) s.requestStop();
    }),
              RunEnd::Stopped);
    // The stop takes effect after row 1, so only rows 0 and 1 were visited.
    EXPECT_EQ(machine.visited.size(), 2u);
    for (auto k : meanwhile) EXPECT_EQ(k, Take::Refused);
    // Stopping removes no rows.
    EXPECT_EQ(s.rows().size(), 5u);
}

TEST_F(Run, MeasureFileRoundTripInMicrometres) {
    ASSERT_EQ(s.autoRun(), RunEnd::Done);
    const auto p = dir / "m.LMD";
    ASSERT_TRUE(s.saveMeasure(p));
    const auto text = *fileTextToUtf8(read(p));
    // The measure file names the teaching file by its full path.
    EXPECT_NE(text.find("TeachingFile:  " + (dir / "t.LTD").string() + "\n"), std::string::npos);
    EXPECT_NE(text.find("TotalRecords: 5\n"), std::string::npos);
    // 120 µm is written as 0.1200 mm.
    EXPECT_NE(text.find("LMD00002 --> 0101   0.1200\n"), std::string::npos) << text;
    LaserSession t{host, machine, basic};
    ASSERT_TRUE(t.openMeasure(p));
    ASSERT_EQ(t.rows().size(), 5u);
    EXPECT_NEAR(*t.rows()[1].values.back(), 120.0, 1e-9);  // µm again, as a live run holds them
    // A COA written from the read list equals one written from the live list.
    ASSERT_TRUE(s.saveCoa(dir / "live.COA"));
    ASSERT_TRUE(t.saveCoa(dir / "read.COA"));
    EXPECT_EQ(read(dir / "live.COA"), read(dir / "read.COA"));
    // One value per group in mm with three decimals, the two groups' 120 µm as 0.120.
    EXPECT_EQ(read(dir / "live.COA"), "A\n1\nHOUR\n0.120;@@\n0.120;@@\nEND\n");
}

TEST_F(Run, TeachingFileIsFoundBesideTheMeasureFile) {
    ASSERT_EQ(s.autoRun(), RunEnd::Done);
    ASSERT_TRUE(s.saveMeasure(dir / "m.LMD"));
    fs::create_directories(dir / "moved dir");
    fs::rename(dir / "t.LTD", dir / "moved dir" / "t.LTD");
    fs::rename(dir / "m.LMD", dir / "moved dir" / "m.LMD");
    LaserSession t{host, machine, basic};
    ASSERT_TRUE(t.openMeasure(dir / "moved dir" / "m.LMD")) << host.messages.back();
    // The moved teaching file is found by its name in the measure file's directory.
    EXPECT_EQ(t.teachingFile(), (dir / "moved dir" / "t.LTD").string());
    fs::remove(dir / "moved dir" / "t.LTD");
    EXPECT_FALSE(t.openMeasure(dir / "moved dir" / "m.LMD"));
    EXPECT_NE(host.messages.back().find("is missing"), std::string::npos);
    // A refused open keeps the rows already loaded.
    EXPECT_EQ(t.rows().size(), 5u);
}

TEST_F(Run, LayersRoundTrip) {
    ASSERT_EQ(s.autoRun(), RunEnd::Done);
    ASSERT_TRUE(s.newLayer());
    pasteBoard(150);
    host.answers = {false};
    ASSERT_EQ(s.autoRun(), RunEnd::Done);
    // Two layers, each from its own run, 120 then 150 µm.
    EXPECT_EQ(s.layers(), 2);
    const auto p = dir / "l.LMM";
    ASSERT_TRUE(s.saveLayers(p));
    const auto text = *fileTextToUtf8(read(p));
    EXPECT_NE(text.find("TotalLayers: 2\n"), std::string::npos);
    // Each row lists one value per layer, in mm.
    EXPECT_NE(text.find("LMM00002 -->  0.1200  0.1500\n"), std::string::npos) << text;
    LaserSession t{host, machine, basic};
    ASSERT_TRUE(t.openLayers(p));
    EXPECT_EQ(t.layers(), 2);
    EXPECT_NEAR(*t.rows()[1].values[0], 120.0, 1e-9);
    EXPECT_NEAR(*t.rows()[1].values[1], 150.0, 1e-9);
    // More words than layers: refused, nothing changed.
    auto bad = text;
    // Adds a third value to the first row that holds 0.1500.
    bad.replace(bad.find(" 0.1500\n"), 8, " 0.1500 0.1\n");
    write(dir / "bad.LMM", bad);
    EXPECT_FALSE(t.openLayers(dir / "bad.LMM"));
    EXPECT_NE(host.messages.back().find("more values than TotalLayers"), std::string::npos);
    // The rows keep their earlier values.
    EXPECT_NEAR(*t.rows()[1].values[1], 150.0, 1e-9);
}

TEST_F(Session, CoaBlocksAndBounds) {
    s.startTeaching();
    auto group = [&](double paste) {
        machine.height = [](double, double) { return 500.0; };
        baseAt(0, 0);
        machine.height = [paste](double, double) { return 500.0 + paste; };
        pointAt(1, 0);
    };
    // Twenty groups with paste 100 to 119 µm.
    for (int g = 0; g < 20; ++g) group(100 + g);
    baseAt(5, 5);  // a group without points: left out, said so
    ASSERT_TRUE(s.saveCoa(dir / "a.COA"));
    const auto coa = read(dir / "a.COA");
    std::vector<std::size_t> hours;
    std::size_t line = 0, at = 0;
    for (std::size_t i = 0; i < coa.size(); ++i)
        if (coa[i] == '\n') {
            if (coa.compare(at, i - at, "HOUR") == 0) hours.push_back(line);
            ++line;
            at = i + 1;
        }
    // A HOUR line heads each block of eight values: 20 values make blocks of 8, 8 and 4, and
    // counting lines from zero after A and 1 puts the heads at 2, 11 and 20.
    EXPECT_EQ(hours, (std::vector<std::size_t>{2, 11, 20}));  // before values 1, 9 and 17
    // The last value is group 20's 119 µm.
    EXPECT_EQ(coa.substr(coa.size() - 13), "0.119;@@\nEND\n");
    // The message names the pointless group, the 21st.
    EXPECT_NE(host.messages.back().find("21"), std::string::npos);
    // 97 groups in all are too many for a COA, and no file is written.
    for (int g = 0; g < 77; ++g) group(100);
    EXPECT_FALSE(s.saveCoa(dir / "b.COA"));
    EXPECT_EQ(host.messages.back(), kMsgTooMuchData);
    EXPECT_FALSE(fs::exists(dir / "b.COA"));
}

TEST_F(Run, MultiFileCoa) {
    ASSERT_EQ(s.autoRun(), RunEnd::Done);
    ASSERT_TRUE(s.saveMeasure(dir / "1.LMD"));
    ASSERT_TRUE(s.saveMeasure(dir / "2.LMD"));
    host.answers = {false};  // a missing file: go on
    // The missing middle file is asked about, and No goes on with the rest.
    auto coa = collectMultiCoa(host, {dir / "1.LMD", dir / "gone.LMD", dir / "2.LMD"});
    ASSERT_TRUE(coa);
    // Two group values from each of the two files.
    EXPECT_EQ(coa->mm.size(), 4u);
    EXPECT_NE(host.questions.back().find("gone.LMD"), std::string::npos);
    ASSERT_TRUE(saveMultiCoa(host, *coa, dir / "m.COA"));
    EXPECT_EQ(read(dir / "m.COA"), "A\n1\nHOUR\n0.120;@@\n0.120;@@\n0.120;@@\n0.120;@@\nEND\n");
    host.answers = {true};
    // Yes at the question stops the whole collection.
    EXPECT_FALSE(collectMultiCoa(host, {dir / "gone.LMD", dir / "1.LMD"}));
    host.answers = {false};
    EXPECT_FALSE(collectMultiCoa(host, {dir / "gone.LMD"}));
    // With no file left the collection ends with its own message.
    EXPECT_EQ(host.messages.back(), text(kTextNoFileExists));
}

}  // namespace
}  // namespace z9::laser::test
