// Named calibration files, the zoom table and the original-data file: round trips and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "coords/alignment_rules.h"
#include "coords/ccd_files.h"
#include "coords/zoom_table.h"
#include "shell/atomic_file.h"

namespace z9 {

// A written value must parse back to within 1e-6. Every bad case must come back NotCalibration
// with a reason that starts with the file name.
TEST(CcdFile, RoundTripAndRefusals) {
    const auto text = formatNamedCcd(200.123456, 198.5);
    const auto r = parseCcdFile(text, "a.CCD");
    ASSERT_EQ(r.status, CcdFileStatus::Loaded) << r.reason;
    EXPECT_NEAR(r.values.calX, 200.123456, 1e-6);
    EXPECT_NEAR(r.values.calY, 198.5, 1e-6);

    struct Case {
        const char* text;
        const char* reasonPart;
    } cases[] = {
        {"CCDCalibrationX: 200\n#END\n", "CCDCalibrationY: is missing"},
        {"CCDCalibrationY: 200\n", "CCDCalibrationX: is missing"},
        {"CCDCalibrationX: 0\nCCDCalibrationY: 200\n", "greater than 0"},
        {"CCDCalibrationX: -5\nCCDCalibrationY: 200\n", "greater than 0"},
        {"CCDCalibrationX: nan\nCCDCalibrationY: 200\n", "finite"},
        {"CCDCalibrationX: inf\nCCDCalibrationY: 200\n", "finite"},
        {"CCDCalibrationX: 250\nCCDCalibrationY: 100\n", "factor of 2"},
        {"CCDCalibrationX: abc\nCCDCalibrationY: 100\n", "no number"},
        {"junk\n\x01\x02 more junk\n", "missing"},
        {"", "missing"},
        {std::string("CCDCalibrationX: 1\0\n", 21).c_str(), "missing"},
    };
    for (const auto& c : cases) {
        const auto bad = parseCcdFile(c.text, "b.CCD");
        EXPECT_EQ(bad.status, CcdFileStatus::NotCalibration) << c.text;
        EXPECT_NE(bad.reason.find(c.reasonPart), std::string::npos) << c.text << " -> " << bad.reason;
        EXPECT_EQ(bad.reason.rfind("b.CCD", 0), 0u) << bad.reason;
    }
    // A file that cannot be opened is Unreadable, which is kept apart from a file that is not a
    // calibration.
    const auto missing = readCcdFile("/nonexistent/x.CCD");
    EXPECT_EQ(missing.status, CcdFileStatus::Unreadable);
    EXPECT_NE(missing.reason.find("x.CCD"), std::string::npos);
    // A zero X value is refused and the call returns false.
    EXPECT_FALSE(writeNamedCcd("/tmp/never-written.CCD", 0.0, 100.0, nullptr));
}

// X and Y may differ by up to a factor of 2 either way, so 200/100 and 100/200 pass and 200.01/100
// fails. Zero, NaN and infinity also fail.
TEST(CalibrationCheck, Limits) {
    EXPECT_FALSE(calibrationProblem(200, 100));
    EXPECT_FALSE(calibrationProblem(100, 200));
    EXPECT_TRUE(calibrationProblem(200.01, 100));
    EXPECT_TRUE(calibrationProblem(0, 100));
    EXPECT_TRUE(calibrationProblem(100, NAN));
    EXPECT_TRUE(calibrationProblem(INFINITY, 100));
}

// The fields are, in order: zoom, lens, focus, offset X, offset Y, calibration X and calibration
// Y.
ZoomTable twoSteps() {
    ZoomTable t;
    t.entries.push_back({31.3, 0, 120, 0.0, 0.0, 100.0, 100.5});
    t.entries.push_back({125.0, 20000, -40, 3.25, -1.5, 400.0, 399.0});
    return t;
}

TEST(ZoomFile, RoundTripAndCaption) {
    const ZoomTable t = twoSteps();
    ZoomTable back;
    std::string error;
    ASSERT_TRUE(parseZoomTable(formatZoomTable(t), "ZETA900.ZOO", back, &error)) << error;
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[1].lens, 20000);
    EXPECT_EQ(back.entries[0].focus, 120);
    EXPECT_DOUBLE_EQ(back.entries[1].offsetX, 3.25);
    EXPECT_DOUBLE_EQ(back.entries[1].calY, 399.0);
    // The caption prints the entry's zoom with one decimal.
    EXPECT_EQ(back.caption(1), "Zoom 125.0");

    ZoomTable empty;
    // A count of 0 with no entries is a valid, empty table.
    ASSERT_TRUE(parseZoomTable("#Zoom\nTotal: 0\n#END\n", "z", empty, &error));
    EXPECT_TRUE(empty.empty());
}

TEST(ZoomFile, Refusals) {
    const std::string entry = "Zoom: 31.3\nLens: 0\nFocus: 0\nCalibrationX: 100\nCalibrationY: 100\n"
                              "CompensationX: 0\nCompensationY: 0\n";
    struct Case {
        std::string text;
        int line;
        const char* reasonPart;
    } cases[] = {
        {"Total: 31\n" + entry, 1, "0-30"},
        {"Total: -1\n", 1, "0-30"},
        {"Total: x\n", 1, "no whole number"},
        {"Lens: 5\nTotal: 1\n" + entry, 1, "before \"Total:\""},
        {"Total: 1\nLens: 5\n" + entry, 2, "before the first \"Zoom:\""},
        {"Total: 1\nZoom: 31.3\nLens: 1.5\n", 3, "32-bit"},
        {"Total: 1\nZoom: 31.3\nLens: 99999999999\n", 3, "32-bit"},
        {"Total: 1\nZoom: nan\n", 2, "finite"},
        {"Total: 1\nZoom: 31.3\nLens: 0\nFocus: 0\nCalibrationX: 0\nCalibrationY: 100\nCompensationX: 0\n"
         "CompensationY: 0\n#END\n",
         9, "greater than 0"},
        {"Total: 1\nZoom: 31.3\nLens: 0\n#END\n", 4, "Focus: is missing"},
        {"Total: 2\n" + entry + "#END\n", 9, "but 1 entries"},
        {"#Zoom\n#END\n", 2, "\"Total:\" is missing"},
    };
    for (const auto& c : cases) {
        ZoomTable t = twoSteps();
        std::string error;
        EXPECT_FALSE(parseZoomTable(c.text, "ZETA900.ZOO", t, &error)) << c.text;
        EXPECT_TRUE(t.empty()) << c.text;
        EXPECT_EQ(error.rfind("ZETA900.ZOO:" + std::to_string(c.line) + ":", 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.text << " -> " << error;
    }
    // An entry beyond the count ends reading: the first `Total` entries are taken.
    ZoomTable t;
    std::string error;
    // The second entry after "Total: 1" is not read, so one entry is kept.
    ASSERT_TRUE(parseZoomTable("Total: 1\n" + entry + entry, "z", t, &error)) << error;
    EXPECT_EQ(t.entries.size(), 1u);
}

TEST(ZoomRecorder, PendingTableSlotOffsetsAndCapacity) {
    ZoomRecorder rec;
    rec.open(5.0, 6.0);
    EXPECT_EQ(rec.stepCaption(), "1 O.K.");
    bool newRef = false;
    // The first mark centre on an empty table becomes the reference. Later centres are stored as
    // offsets from it: 1003.5 − 1000 = 3.5 and 1998 − 2000 = −2.
    rec.markCentre(1000.0, 2000.0, &newRef);  // empty table: the reference
    EXPECT_TRUE(newRef);
    EXPECT_DOUBLE_EQ(rec.referenceX(), 1000.0);
    ASSERT_TRUE(rec.record(100.0, 100.0, 0, 10));
    rec.markCentre(1003.5, 1998.0, &newRef);
    EXPECT_FALSE(newRef);
    ASSERT_TRUE(rec.record(400.0, 400.0, 20000, 30));  // the measured offsets are kept, not zeroed
    std::string why;
    // 500 / 100 is a ratio above 2, so the step is refused.
    EXPECT_FALSE(rec.record(500.0, 100.0, 0, 0, &why));  // ratio above 2
    // Entries 0 and 1 are already in, so this loop fills the table to capacity, and the next
    // record is refused with the 30 in its reason.
    for (int i = 2; i < kZoomTableCapacity; ++i) ASSERT_TRUE(rec.record(200.0, 200.0, i, 0));
    EXPECT_FALSE(rec.record(200.0, 200.0, 99, 0, &why));
    EXPECT_NE(why.find("30"), std::string::npos);
    const auto t = rec.ok();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entries.size(), 30u);
    EXPECT_DOUBLE_EQ(t->entries[0].offsetX, 0.0);
    EXPECT_DOUBLE_EQ(t->entries[1].offsetX, 3.5);
    EXPECT_DOUBLE_EQ(t->entries[1].offsetY, -2.0);
    // Entry 2 was recorded without a new mark centre, and its offset is 0.
    EXPECT_DOUBLE_EQ(t->entries[2].offsetX, 0.0);
    EXPECT_NEAR(t->entries[1].zoom, 125.0, 1e-12);
    // ok hands over the table and closes the recorder.
    EXPECT_FALSE(rec.isOpen());

    ZoomRecorder none;
    none.open(0, 0);
    // A recorder with no entries gives no table.
    EXPECT_FALSE(none.ok());
}

OriginalDataFile sampleOgd() {
    OriginalDataFile d;
    d.zeroX = 400000.5;
    d.zeroY = 250000.25;
    d.zeroZ = -12.0;
    d.first = {400000.5, 250000.25, 1.0, 400010.0, 250020.0};
    d.second = {479981.0, 251745.0, 2.0, 479990.0, 251760.0};
    d.rule = AlignmentRule::Vertical;
    return d;
}

TEST(OriginalDataFile, RoundTripKeepsTheRule) {
    const auto d = sampleOgd();
    const std::string text = formatOriginalData(d);
    EXPECT_NE(text.find("OriginalData_Marker: 2\n#END\n"), std::string::npos);
    OriginalDataFile back;
    std::string error;
    ASSERT_TRUE(parseOriginalData(text, "a.OGD", OriginalDataFile{}, back, &error)) << error;
    EXPECT_EQ(back.rule, AlignmentRule::Vertical);
    EXPECT_DOUBLE_EQ(back.zeroX, d.zeroX);
    EXPECT_DOUBLE_EQ(back.first.scaleX, d.first.scaleX);
    EXPECT_DOUBLE_EQ(back.second.workZ, d.second.workZ);
    EXPECT_DOUBLE_EQ(back.second.scaleY, d.second.scaleY);

    // Without the marker (an older file) the rule is horizontal; a header file may lack keys, which
    // keep the base values.
    std::string old = text;
    // Removing the marker line makes the text look like an older file.
    old.erase(old.find("OriginalData_Marker"), std::string("OriginalData_Marker: 2\n").size());
    ASSERT_TRUE(parseOriginalData(old, "a.OGD", OriginalDataFile{}, back, &error));
    EXPECT_EQ(back.rule, AlignmentRule::Horizontal);
    OriginalDataFile base;
    base.zeroY = 77.0;
    // A file with a header may hold only some keys. ZeroX is read, and ZeroY keeps the base's 77.
    ASSERT_TRUE(parseOriginalData(std::string(kOgdHeader) + "\nOriginalData_ZeroX: 5\n#END\n", "h.OGD", base, back,
                                  &error));
    EXPECT_DOUBLE_EQ(back.zeroX, 5.0);
    EXPECT_DOUBLE_EQ(back.zeroY, 77.0);
}

TEST(OriginalDataFile, Refusals) {
    const std::string full = formatOriginalData(sampleOgd());
    // Drops the first line, the header.
    const std::string noHeader = full.substr(full.find('\n') + 1);
    const std::string truncated = full.substr(0, full.find("OriginalData_HorzRX"));
    std::string withNan = full;
    // The value after the 20-character "OriginalData_ZeroY: " is replaced with nan.
    withNan.replace(withNan.find("OriginalData_ZeroY: ") + 20, 13, "nan");
    struct Case {
        std::string text;
        const char* reasonPart;
    } cases[] = {
        {"hello\nworld\n", "not an original-data file"},
        {"OriginalData_ZeroX: 1\nOriginalData_ZeroY: 2\n#END\n", "2 of 13 keys"},
        {withNan, "finite"},
        {truncated, "ends before"},
        {full.substr(0, full.find("#END")) + "OriginalData_Marker: 3\n#END\n", "1 or 2"},
        {"", "not an original-data file"},
    };
    // A refused parse must leave the output as it was, checked through the 1234 put into zeroX.
    for (const auto& c : cases) {
        OriginalDataFile out = sampleOgd();
        out.zeroX = 1234.0;
        std::string error;
        EXPECT_FALSE(parseOriginalData(c.text, "x.OGD", OriginalDataFile{}, out, &error)) << c.text;
        EXPECT_DOUBLE_EQ(out.zeroX, 1234.0);
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
    // Without the header all 13 keys are enough.
    OriginalDataFile out;
    std::string error;
    // The 13 keys alone are enough without the header. The file of only two keys was refused for
    // having 2 of 13.
    EXPECT_TRUE(parseOriginalData(noHeader, "x.OGD", OriginalDataFile{}, out, &error)) << error;
}

}  // namespace z9
