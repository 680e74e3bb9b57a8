/*
 * Feeds malformed text to the data, autosave and report-format readers. A refused data line must
 * report its line number and reason and keep the records read before it. Empty and missing files
 * are refused through loadDataFileFrom with a message to the host. Three thousand seeded random
 * mutations check that the readers return on any input. Good lines are built with
 * appendRecordLine, so they match what the writer emits.
 */
#include <gtest/gtest.h>

#include <random>

#include "data/data_file.h"
#include "data/file_ops.h"
#include "data/report_format.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"

namespace z9 {

namespace {
const std::string kHead = "#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 445.0\n";
// Writes a zeroed record with the given kind and id as one data-file line.
std::string goodLine(int kind = 1, int id = 1) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    r.id = id;
    std::string s;
    appendRecordLine(s, r);
    return s;
}
// Makes n zero fields, each followed by a comma.
std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "0,";
    return s;
}
}  // namespace

TEST(DataFileBadInput, RefusedLinesNameTheLineAndKeepWhatWasRead) {
    // The three record lines after the header are not counted in the list, so the good line after
    // them is the only record the list holds.
    const std::string three = goodLine(101, 0) + goodLine(101, 0) + goodLine(101, 0);
    struct Case {
        const char* what;
        std::string body;
        int line;
        const char* reason;
    } cases[] = {
        {"too few fields", zeros(40) + "\n", 7, "expected 78 numbers, found 40"},
        {"text in a number", "1,x," + zeros(76) + "\n", 7, "field 2 is not a whole number"},
        {"integer beyond 32 bits", "99999999999," + zeros(77) + "\n", 7, "field 1 is out of range"},
        {"infinite decimal", zeros(48) + "1e999," + zeros(29) + "\n", 7, "field 49 is not a finite number"},
        {"name too long", zeros(78) + "ABCDEFGHIJKLMNOPQRSTU  \n", 7, "the name is longer than 19 characters"},
        {"spare too long", zeros(78) + "A  ABCDEFGHIJKL\n", 7, "the second text is longer than 11 characters"},
        {"binary garbage", "\x01\x02\xff zz\n", 7, "field 1 is not a whole number"},
        {"a NUL byte", std::string("\x01\x02\xff\x00zz", 6) + "\n", 7, "the line holds a NUL byte"},
        {"a line over 4096 bytes", std::string(4097, '0') + "\r\n", 7, "the line is longer than 4096 bytes"},
        {"control bytes in name", zeros(78) + std::string("A\x01B") + "\n", 7,
         "the name holds control characters or binary data"},
        {"invalid text bytes", zeros(78) + "\xff\xff  \n", 7, "the name is neither Big5 nor UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeasureList list;
        DataFileInfo info = readDataFileText(kHead + three + goodLine(1, 1) + c.body + goodLine(1, 3), list, LoadMode::Replace);
        ASSERT_TRUE(info.error.has_value());
        EXPECT_EQ(info.error->line, c.line);
        EXPECT_EQ(info.error->reason, c.reason);
        EXPECT_EQ(list.count(), 1);  // what came before the refused line stays
    }
}

TEST(DataFileBadInput, TruncatedAndLongLinesAndEmptyFiles) {
    // A file cut in the middle of a line: the partial line is refused, the rest stays.
    std::string whole = kHead + goodLine() + goodLine() + goodLine() + goodLine(1, 1) + goodLine(1, 2);
    MeasureList list;
    // Cutting 200 bytes off the end leaves a partial line, so the read reports an error while the
    // first record stays in the list.
    DataFileInfo info = readDataFileText(whole.substr(0, whole.size() - 200), list, LoadMode::Replace);
    EXPECT_TRUE(info.error.has_value());
    EXPECT_EQ(list.count(), 1);
    // Lines far longer than 599 characters are read.
    MeasureRecord big = MeasureRecord::zero();
    big.kind = 1;
    // Setting every X value to 1e40 makes the line longer than 600 characters.
    for (auto& v : big.x) v = 1e40;
    std::string line;
    appendRecordLine(line, big);
    ASSERT_GT(line.size(), 600u);
    info = readDataFileText(kHead + goodLine() + goodLine() + goodLine() + line, list, LoadMode::Replace);
    EXPECT_FALSE(info.error);
    // The fourth record line becomes list entry 0, and x[3] reads back exactly.
    EXPECT_EQ(list.at(0).x[3], 1e40);
    // An empty file is refused and leaves the list as it was.
    const auto path = std::filesystem::temp_directory_path() / "z9-empty.ORG";
    writeFileAtomic(path, "");
    ScriptedHost host;
    MeasureFileState state;
    LoadOutcome o = loadDataFileFrom(path, list, state, host, LoadMode::Replace, {});
    EXPECT_FALSE(o.opened);
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    // For the empty file the message begins with the open-failure text and may carry detail after
    // it.
    EXPECT_EQ(host.messages[0].rfind("Can't open this original file.", 0), 0u);
    std::filesystem::remove(path);
    // Once the file is removed, the same call reports the open-failure text alone.
    o = loadDataFileFrom(path, list, state, host, LoadMode::Replace, {});
    EXPECT_EQ(host.messages.back(), "Can't open this original file.");
}

TEST(DataFileBadInput, RandomMutationsNeverCrash) {
    // The readers' fuzz entry points run on mutated fixtures: any outcome but a crash is fine.
    std::string seed = kHead;
    // Six good records of kinds 1 to 6 plus an end marker form the seed text, and each round
    // mutates a fresh copy of it.
    for (int i = 0; i < 6; ++i) seed += goodLine(1 + i, i);
    seed += "#END\n";
    // A fixed seed makes all 3000 rounds repeat exactly, so any crash can be reproduced.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string s = seed;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            std::size_t at = rng() % s.size();
            // Each edit overwrites a byte, erases up to 19 bytes, inserts one character from a
            // number or a line break, or cuts the text short at that point.
            switch (rng() % 4) {
                case 0: s[at] = static_cast<char>(rng()); break;
                case 1: s.erase(at, rng() % 20); break;
                case 2: s.insert(at, 1, ",\n 9-.e"[rng() % 7]); break;
                case 3: s.resize(at); break;
            }
        }
        MeasureList list;
        readDataFileText(s, list, LoadMode::Replace);
        readAutosaveText(s, list);
        ReportFormat f;
        parseReportFormat(s, f);
        // Whatever the parser makes of the text, the column count stays at 11 or below.
        EXPECT_LE(f.columnCount, 11);
    }
}

TEST(ReportFormatBadInput, MalformedLinesAreRefused) {
    const std::string bad[] = {
        "DataFormat: 12  1  1  X\n",
        "DataFormat: 1  2  1  X\n",
        "DataFormat: 1  1  99  X\n",
        "DataFormat: one\n",
        "# a comment" + std::string(5000, 'x') + "\n",  // longer than any line of the file
    };
    for (const std::string& b : bad) {
        ReportFormat f;
        std::string err;
        EXPECT_FALSE(parseReportFormat(std::string("#Data Format on Report File\n") + b, f, &err)) << b;
        // The error text must start with the number of the refused line.
        EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
    }
}

}  // namespace z9
