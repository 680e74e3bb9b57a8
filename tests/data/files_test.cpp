/*
 * Exercises reading and writing measurement data files, report files, report formats and the file
 * operations built on them. The helpers in the anonymous namespace build records that differ by
 * index, read fixtures from the test data folder, and make a scratch folder for each process. Most
 * tests write a list with dataFileText, read it back with readDataFileText, and require a second
 * write to match the first byte for byte. Others drive loading, saving and autosave through a
 * ScriptedHost, whose queued file names and answers are used in order by each dialog call.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "data/big5.h"
#include "data/data_file.h"
#include "data/file_ops.h"
#include "data/record_line.h"
#include "data/report_file.h"
#include "data/report_format.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"

namespace z9 {

namespace fs = std::filesystem;

namespace {

// Reads a fixture from the data folder under Z9_TEST_DATA, capped at 1 << 20 bytes (1 MiB). A
// failed read is only a non-fatal EXPECT failure, so the test goes on with whatever string comes
// back.
std::string fixture(const std::string& name) {
    std::string out;
    EXPECT_TRUE(readFileLimited(fs::path(Z9_TEST_DATA) / "data" / name, out, 1 << 20));
    return out;
}

// The folder name carries the process id, so test processes running at the same time do not share
// files. create_directories accepts a folder that already exists, and each caller removes the
// folder with remove_all when it is done.
fs::path tempDir() {
    fs::path p = fs::temp_directory_path() / ("z9data-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

// Every field gets a value that depends on i, so no two records share a written line. kind cycles
// 1, 111, 211 as i % 3 goes 0, 1, 2. Only i == 2 is excluded. Only i == 1 gets a name with inner
// and trailing blanks and the spare text "s". The x values have seven integer digits and six
// decimals, which tests the written precision.
MeasureRecord sample(int i) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = (i % 3 == 0) ? 1 : (i % 3 == 1 ? 111 : 211);
    r.grayThreshold = 100 + i;
    r.thresholdPolarity = static_cast<std::int16_t>(i % 2);
    r.excluded = static_cast<std::int16_t>(i == 2);
    r.originNo = i % 4;
    for (int k = 0; k < kSlots; ++k) {
        r.sectionLight[k] = static_cast<std::int16_t>(k * 3 + i);
        r.topLight[k] = static_cast<std::int16_t>(k + 1);
        r.lightAux[k] = static_cast<std::int16_t>(-k);
        r.bottomLight[k] = static_cast<std::int16_t>(k == 0 ? -1 : k);
        r.aidShape[k] = k % 3;
        r.aidSize1[k] = 123456 + k;
        r.aidSize2[k] = -k;
        r.aidRotation[k] = 12.5 * k;
        r.x[k] = 1234567.123456 + k * 0.5 - i;
        r.y[k] = -98765.000001 * k;
        r.z[k] = 0.1 * k;
    }
    r.value1 = 999.999999;
    r.value2 = -1.5;
    r.value3 = 3.25;
    r.nominal = 1000;
    r.upperTol = 5;
    r.lowerTol = -5;
    r.setName(i == 1 ? "孔 A  B " : "N" + std::to_string(i));
    r.setSpareText(i == 1 ? "s" : "");
    return r;
}

// Records count as equal when their written record lines match and their two texts match. Doubles
// are therefore compared at the precision the file keeps, not bit for bit.
bool sameRecord(const MeasureRecord& a, const MeasureRecord& b) {
    std::string la, lb;
    appendRecordLine(la, a);
    appendRecordLine(lb, b);
    return la == lb && a.nameText() == b.nameText() && a.spareTextValue() == b.spareTextValue();
}

}  // namespace

// Builds five appended records and three original-data entries, writes them with calibration
// 445.12, and checks that every field, the revision, the calibration and the next id come back.
TEST(DataFile, SavedReopenedAndSavedAgainIsByteIdenticalAndKeepsEveryField) {
    MeasureList list;
    for (int i = 0; i < 3; ++i) list.originalData[static_cast<std::size_t>(i)] = sample(10 + i);
    for (int i = 0; i < 5; ++i) {
        list.nextSlot() = sample(i);
        // Each record takes its id from nextId before appendRecord. After five records the reader
        // is expected to set nextId to 6.
        list.nextSlot().id = list.nextId;
        list.appendRecord();
    }
    const std::string first = dataFileText(list, 445.12);
    MeasureList again;
    DataFileInfo info = readDataFileText(first, again, LoadMode::Replace);
    ASSERT_FALSE(info.error) << info.error->reason;
    EXPECT_EQ(info.revision, Revision::Rev86);
    EXPECT_DOUBLE_EQ(info.calibration, 445.12);
    ASSERT_EQ(again.count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(sameRecord(list.at(i), again.at(i))) << i;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameRecord(list.originalData[i], again.originalData[i]));
    EXPECT_EQ(again.at(1).nameText(), "孔 A  B ");  // a name with blanks comes back whole
    EXPECT_EQ(again.at(1).spareTextValue(), "s");
    EXPECT_EQ(again.at(2).excluded, 1);
    EXPECT_EQ(again.nextId, 6);
    // Writing the list that was read back must reproduce the first text exactly, so reading loses
    // nothing that writing emits.
    EXPECT_EQ(dataFileText(again, 445.12), first);
    // Chinese names are Big5 in the file.
    EXPECT_NE(first.find(utf8ToBig5("孔 A  B ") + "  s\n"), std::string::npos);
}

TEST(DataFile, NineCharacterBig5NamesSurviveOpenAndSave) {
    MeasureList list;
    MeasureRecord& r = list.nextSlot();
    r = sample(1);
    // setName returns whether the name was accepted. Asserting it here shows that a nine-character
    // name fits within the stored name length.
    ASSERT_TRUE(r.setName("定位孔左上角第一排"));  // 18 bytes in Big5, 27 in UTF-8
    list.appendRecord(nullptr);
    const std::string first = dataFileText(list, 445.12);
    MeasureList again;
    DataFileInfo info = readDataFileText(first, again, LoadMode::Replace);
    ASSERT_FALSE(info.error) << info.error->reason;
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.at(0).nameText(), "定位孔左上角第一排");
    EXPECT_EQ(dataFileText(again, 445.12), first);
}

// The texts at the end of a record line, as an older or a current file holds them: what is read is
// saved as two blank-separated texts, and that file must read back to the same texts.
TEST(DataFile, RecordTextsSurviveSavingAgain) {
    // Builds 42 integer fields followed by 30 decimal fields, the numbers this test puts before
    // the texts of a Rev5.1 line.
    const std::string numbers51 = [] {
        std::string s;
        for (int i = 0; i < 42; ++i) s += "0,";
        for (int i = 0; i < 30; ++i) s += "1.000000,";
        return s;
    }();
    struct Case {
        const char* header;
        std::string texts;
        const char* name;
        const char* spare;
    } cases[] = {
        // A second text ending in blanks no longer moves the split on the next read.
        {"Rev5.1", "HOLE,A-B  ", "HOLE", "A-B"},
        // One field too many: the extra number stays in the name, which then still reads back.
        {"Rev5.1", "0.000000,0.000000,A-B  ", "0.000000,0.000000", "A-B"},
        {"Rev5.1", "  A  B , C  D ", "A B", "C D"},
        {"Rev5.1", "HOLE ,", "HOLE", ""},
        {"Rev6.6", "HOLE  A-B   ", "HOLE", "A-B"},
        {"Rev6.6", "HOLE   ", "HOLE", ""},
        {"Rev6.6", "A  B   C", "A  B ", "C"},
    };
    // Each case builds a minimal file: a header naming the revision, a calibration line, one
    // record line and the end marker. After the first read, the texts may be normalised by the
    // first write, but writing again after the next read must not change them.
    for (const Case& c : cases) {
        std::string numbers = numbers51;
        // Rev6.6 lines carry six more leading numeric fields than Rev5.1 lines.
        if (std::string(c.header) == "Rev6.6") numbers = "0,0,0,0,0,0," + numbers51;
        const std::string file = std::string("#ZETA900 Measurement Data for ") + c.header +
                                 "\nCCDCalibrationAvg: 100.0\n" + numbers + c.texts + "\n#END\n";
        MeasureList list;
        DataFileInfo info = readDataFileText(file, list, LoadMode::Replace);
        ASSERT_FALSE(info.error) << c.texts << ": " << info.error->reason;
        ASSERT_EQ(list.count(), 1) << c.texts;
        EXPECT_EQ(list.at(0).nameText(), c.name) << c.texts;
        EXPECT_EQ(list.at(0).spareTextValue(), c.spare) << c.texts;
        const std::string once = dataFileText(list, 100.0);
        MeasureList again;
        info = readDataFileText(once, again, LoadMode::Replace);
        ASSERT_FALSE(info.error) << c.texts << ": " << info.error->reason;
        EXPECT_EQ(dataFileText(again, 100.0), once) << c.texts;
    }
}

// Big5 names whose bytes are also well-formed UTF-8 ("癒疇" is C2 A1 C3 A5) read back as themselves
// when the file is Big5, which one other name shows; a UTF-8 file's names are taken as UTF-8.
TEST(DataFile, TheFileDecidesTheEncodingOfItsNames) {
    // The first name's Big5 bytes are also valid UTF-8, so the reader must choose the encoding for
    // the whole file rather than for each name.
    MeasureList list;
    for (const char* name : {"癒疇", "孔 A"}) {
        MeasureRecord& r = list.nextSlot();
        r = sample(1);
        ASSERT_TRUE(r.setName(name));
        list.appendRecord(nullptr);
    }
    const std::string big5 = dataFileText(list, 100.0);
    MeasureList again;
    DataFileInfo info = readDataFileText(big5, again, LoadMode::Replace);
    ASSERT_FALSE(info.error) << info.error->reason;
    EXPECT_EQ(again.at(0).nameText(), "癒疇");
    EXPECT_EQ(again.at(1).nameText(), "孔 A");
    // The same file with its names in UTF-8.
    std::string utf8 = big5;
    // Replaces each name's Big5 bytes with its UTF-8 bytes, turning the same file into a UTF-8
    // file.
    for (const char* name : {"癒疇", "孔 A"}) {
        const std::string b = utf8ToBig5(name);
        utf8.replace(utf8.find(b), b.size(), name);
    }
    // Replace mode drops the records read on the previous call, so at(0) is again the first name.
    info = readDataFileText(utf8, again, LoadMode::Replace);
    ASSERT_FALSE(info.error) << info.error->reason;
    EXPECT_EQ(again.at(0).nameText(), "癒疇");
    EXPECT_EQ(again.at(1).nameText(), "孔 A");
}

// Each fixture revision carries a different subset of fields. nominal is 0 in files older than
// Rev5.1, only Rev86 has a calibration, lightAux comes only from Rev86 and Rev66, and bottomLight
// from Rev51 up. That last check relies on the Revision enumerators being ordered.
TEST(DataFile, EveryRevisionReadsWithTheFieldsItCarries) {
    struct Case {
        const char* file;
        Revision rev;
        int count;
        int firstId, secondId;
        double nominal;
        bool calibration;
        const char* name;
    } cases[] = {
        {"rev86.ORG", Revision::Rev86, 4, 1, 2, 1000, true, "HOLE-1"},
        {"rev66.ORG", Revision::Rev66, 2, 1, 2, 1000, false, "孔"},
        {"rev51.ORG", Revision::Rev51, 2, 1, 2, 1000, false, "HOLE-1"},
        {"rev31.ORG", Revision::Rev31, 2, 1, 2, 0, false, "HOLE-1"},
        {"unmarked.ORG", Revision::None, 3, 1, 2, 0, false, "HOLE-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MeasureList list;
        DataFileInfo info = readDataFileText(fixture(c.file), list, LoadMode::Replace);
        ASSERT_FALSE(info.error) << info.error->line << ": " << info.error->reason;
        EXPECT_EQ(info.revision, c.rev);
        ASSERT_EQ(list.count(), c.count);
        EXPECT_EQ(list.at(0).id, c.firstId);
        EXPECT_EQ(list.at(1).id, c.secondId);
        EXPECT_EQ(list.at(0).kind, 1);
        EXPECT_DOUBLE_EQ(list.at(0).x[0], 12500.25);
        EXPECT_DOUBLE_EQ(list.at(0).value1, 1000);
        EXPECT_DOUBLE_EQ(list.at(0).nominal, c.nominal);
        EXPECT_EQ(list.at(0).thresholdPolarity, 1);
        EXPECT_EQ(info.calibration != 0, c.calibration);
        EXPECT_EQ(list.at(0).nameText(), c.name);
        EXPECT_EQ(list.at(1).nameText(), "A-B");
        EXPECT_EQ(list.at(0).lightAux[0], c.rev == Revision::Rev86 || c.rev == Revision::Rev66 ? 5 : 0);
        EXPECT_EQ(list.at(0).bottomLight[0], c.rev >= Revision::Rev51 ? -1 : 0);
        EXPECT_GT(list.nextId, list.at(list.count() - 1).id);
    }
}

// In Append mode the new records go after the existing ones. An old-revision file gets ids from
// its position, continuing the list: after four records the two appended ones are 5 and 6,
// firstRecord is index 4, and nextId becomes 7.
TEST(DataFile, MergeKeepsTheListAndOldFilesNumberByPosition) {
    MeasureList list;
    readDataFileText(fixture("rev86.ORG"), list, LoadMode::Replace);
    ASSERT_EQ(list.count(), 4);
    DataFileInfo info = readDataFileText(fixture("rev31.ORG"), list, LoadMode::Append);
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(info.firstRecord, 4);
    EXPECT_EQ(list.at(4).id, 5);
    EXPECT_EQ(list.at(5).id, 6);
    EXPECT_EQ(list.nextId, 7);
    // Merging a revision 8.6 file replaces the original data and keeps the file's ids.
    list.originalData[0].kind = 77;
    readDataFileText(fixture("rev86.ORG"), list, LoadMode::Append);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.originalData[0].kind, 101);
    // A Rev86 file keeps its own ids when merged, so index 6 has id 1 even though ids 1 to 6 are
    // already in use. The test only requires nextId to stay above 6.
    EXPECT_EQ(list.at(6).id, 1);
    EXPECT_GT(list.nextId, 6);
}

// The rev31 fixture carries no calibration, so opening it shows the old-file message and converts
// aid sizes with the given 200 px/mm. The Rev86 fixture carries its own calibration, so opening it
// shows a message built from text(6031), the figures and text(6032), and its aid sizes are left as
// stored.
TEST(DataFile, OpeningShowsTheCalibrationOrConvertsOldAidSizes) {
    const fs::path dir = tempDir();
    ScriptedHost host;
    MeasureList list;
    MeasureFileState state;
    const CcdCalibration cal = CcdCalibration::from(200.0, 200.0);
    writeFileAtomic(dir / "old.ORG", fixture("rev31.ORG"));
    LoadOutcome o = loadDataFileFrom(dir / "old.ORG", list, state, host, LoadMode::Replace, cal);
    EXPECT_TRUE(o.opened);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], oldFileMessage());
    // 500000 for 0.5 mm means aid sizes are stored in millionths of a millimetre.
    EXPECT_EQ(list.at(0).aidSize1[0], 500000);  // 100 px at 200 px/mm = 0.5 mm
    EXPECT_EQ(list.at(0).aidSize2[0], 250000);
    // A successful open also puts the full path into the window title.
    EXPECT_EQ(state.windowTitle(), "ZETA900 - " + (dir / "old.ORG").string());
    writeFileAtomic(dir / "new.ORG", fixture("rev86.ORG"));
    host.messages.clear();
    loadDataFileFrom(dir / "new.ORG", list, state, host, LoadMode::Replace, cal);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], text(6031) + "139.1(3.2)" + text(6032));
    EXPECT_EQ(list.at(0).aidSize1[0], 250000);
    fs::remove_all(dir);
}

// The autosave file holds the data file without its header and calibration lines. The expected
// text is the fixture cut after its second newline. After deleteAutosave, loading reports false.
TEST(DataFile, AutosaveRoundTrip) {
    const fs::path dir = tempDir();
    HomeFolder home(dir);
    MeasureList list;
    readDataFileText(fixture("rev86.ORG"), list, LoadMode::Replace);
    ASSERT_TRUE(writeAutosave(home, list));
    const std::string body = fixture("rev86.ORG");
    std::string saved;
    readFileLimited(autosavePath(home), saved, 1 << 20);
    EXPECT_EQ(saved, body.substr(body.find('\n', body.find('\n') + 1) + 1));  // no header, no calibration
    MeasureList back;
    ScriptedHost host;
    EXPECT_TRUE(loadAutosave(home, back, host));
    EXPECT_EQ(back.count(), 4);
    EXPECT_EQ(back.originalData[1].kind, 11);
    deleteAutosave(home);
    EXPECT_FALSE(loadAutosave(home, back, host));
    fs::remove_all(dir);
}

// Enables items 1, 5, 11 and 6, then moveItem(6, 2) moves item 6 to the second position, giving
// the order 1, 6, 5, 11. The title line shows these as NO., Remark, Value and Result.
TEST(ReportFile, ColumnsRuleLineNumberingAndResults) {
    MeasureList list;
    readDataFileText(fixture("rev86.ORG"), list, LoadMode::Replace);
    // 1005.0001 exceeds nominal 1000 plus upper tolerance 5, so the first row reads NG. Its value
    // prints as 1.005 because values are shown divided by 1000 with three decimals.
    list.at(0).value1 = 1005.0001;  // over nominal + upper tolerance by a hair
    ReportFormat f;
    f.switchItem(1, true);
    f.switchItem(5, true);
    f.switchItem(11, true);
    f.switchItem(6, true);
    f.moveItem(6, 2);
    DisplayState d;
    const std::string rep = reportText(list, f, d);
    std::istringstream in(rep);
    std::string l1, l2, l3, title, rule, r1, r2, r3, end;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    std::getline(in, title);
    std::getline(in, rule);
    std::getline(in, r1);
    std::getline(in, r2);
    std::getline(in, r3);
    EXPECT_EQ(l1, "ZETA900 Measurement Data.");
    EXPECT_EQ(l2, "Unit = mm");
    EXPECT_EQ(l3, "");
    EXPECT_EQ(title, " NO.          Remark             Value       Result");
    EXPECT_EQ(rule, "=====  ====================  ==============  ====  ");
    EXPECT_EQ(r1, "   1   HOLE-1                         1.005   NG   ");
    EXPECT_EQ(r2, "   2   A-B                           10.000   OK   ");
    // The report has three header lines, a title line, a rule line and one line for each of the
    // three non-excluded records, and nothing after them.
    EXPECT_EQ(r3.substr(0, 5), "   3 ");  // the excluded record 3 is skipped, numbering too
    EXPECT_FALSE(std::getline(in, end));
}

// moveItem positions count from 1: on {1, 5, 2}, moveItem(2, 1) puts item 2 first. Switching an
// item off removes it from columns() and lowers columnCount. items is indexed from 0, so items[4]
// is item 5.
TEST(ReportFormat, DialogRulesAndFileRoundTrip) {
    ReportFormat f;
    f.switchItem(1, true);
    f.switchItem(5, true);
    f.switchItem(2, true);
    EXPECT_EQ(f.columns(), (std::vector<int>{1, 5, 2}));
    f.moveItem(2, 1);
    EXPECT_EQ(f.columns(), (std::vector<int>{2, 1, 5}));
    f.switchItem(1, false);
    EXPECT_EQ(f.columns(), (std::vector<int>{2, 5}));
    EXPECT_EQ(f.columnCount, 2);
    f.items[4].title = "數值 Value";
    ReportFormat g;
    ASSERT_TRUE(parseReportFormat(reportFormatText(f), g));
    EXPECT_EQ(g.columns(), f.columns());
    EXPECT_EQ(g.items[4].title, "數值 Value");
    EXPECT_EQ(reportFormatText(g), reportFormatText(f));
    ReportFormat h;
    ASSERT_TRUE(parseReportFormat(fixture("report.FMD"), h));
    EXPECT_EQ(h.columns(), (std::vector<int>{1, 2, 5, 11}));
}

// Titles are written in Big5 where that reads back as the same text, else as UTF-8.
TEST(ReportFormat, EveryTitleReadsBackAsWritten) {
    const struct {
        const char* title;
        bool big5;
    } cases[] = {
        {"數值 Value", true},
        {"癒疇", false},  // its Big5 bytes C2 A1 C3 A5 are also well-formed UTF-8 ("¡å")
        {"ä Ω", false},   // Big5 lacks "ä"
    };
    for (const auto& c : cases) {
        ReportFormat f;
        f.switchItem(2, true);
        f.items[1].title = c.title;
        const std::string text = reportFormatText(f);
        EXPECT_EQ(text.find(c.title) == std::string::npos, c.big5) << c.title;
        ReportFormat g;
        ASSERT_TRUE(parseReportFormat(text, g)) << c.title;
        EXPECT_EQ(g.items[1].title, c.title);
    }
}

}  // namespace z9

namespace z9 {
// A zeroed record ends with value1, value2 and value3 followed by an empty name and spare text,
// giving the expected ",v,0.000000,0.000000,  \n" tail. The values include -0.0, numbers above
// 2^32, 1e20 and halfway cases at the sixth decimal.
TEST(DataFile, DecimalsAreWrittenExactlyAsPrintfWould) {
    const double values[] = {0.0, -0.0, 1.0, -2.5, 0.0078125, 0.0000005, 1234.5678905, 1e-7, -1e-7, 123456.789,
                             0.1 + 0.2, 4294967295.999999, 4294967296.5, 1e20, -987654.3210004999, 2.0 / 3.0};
    for (double v : values) {
        MeasureRecord r = MeasureRecord::zero();
        r.value1 = v;
        std::string line;
        appendRecordLine(line, r);
        char expect[512];
        std::snprintf(expect, sizeof expect, ",%.6f,0.000000,0.000000,  \n", v);
        EXPECT_NE(line.find(expect), std::string::npos) << v << " -> " << line.substr(line.size() - 60);
    }
}

// Every decimal of a record line reads to the double std::from_chars gives for its text, bit for bit,
// in the forms the writers use and in the ones they do not.
TEST(DataFile, DecimalsReadExactlyAsFromChars) {
    // Besides the writers' "%.6f" form, the list has bare integers, a trailing or leading dot,
    // exponents, 2^53 + 1, and more digits than a double holds.
    std::vector<std::string> texts = {"0.000000", "-0.000000", "1", "-2.5", "5.", "-.5", "0.1", "0.30000000000000004",
                                      "9007199254740993", "9007199254740992.5", "1234567890123456.7", "0000000.000001",
                                      "4294967295.999999", "1e20", "-1.5E-7", "123456789012345678901234", "0.1234567890123456789"};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 3000; ++i) {
        // rng() >> 11 leaves a 53-bit integer, and ldexp scales it by 2^-40 to 2^19, with the sign
        // alternating by i. Each value is then printed with six, three or seventeen significant
        // digits.
        const double v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 60) - 40) * (i % 2 ? -1 : 1);
        char buf[64];
        std::snprintf(buf, sizeof buf, i % 3 == 0 ? "%.6f" : i % 3 == 1 ? "%.3f" : "%.17g", v);
        texts.push_back(buf);
    }
    // Each line takes the next 30 texts, wrapping with the modulo in the last group, after 48
    // leading "0," fields, and ends with the texts "N  S".
    for (std::size_t at = 0; at < texts.size(); at += 30) {
        std::string line;
        for (int k = 0; k < 48; ++k) line += "0,";
        std::vector<double> expected;
        for (std::size_t k = 0; k < 30; ++k) {
            const std::string& t = texts[(at + k) % texts.size()];
            double v = 0;
            std::from_chars(t.data(), t.data() + t.size(), v);
            expected.push_back(v);
            line += t + ",";
        }
        line += "N  S";
        MeasureRecord r;
        std::string error;
        ASSERT_TRUE(parseRecordLine(line, Revision::Rev86, r, error)) << error << ": " << line;
        std::vector<double> got;
        // The 30 decimals land in aidRotation, x, y and z, then in six scalars. The size assertion
        // requires these to total 30. Comparing bit patterns also tells -0.0 from 0.0.
        for (const auto* a : {&r.aidRotation, &r.x, &r.y, &r.z})
            for (double v : *a) got.push_back(v);
        for (double v : {r.nominal, r.upperTol, r.lowerTol, r.value1, r.value2, r.value3}) got.push_back(v);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(expected[k]))
                << texts[(at + k) % texts.size()];
    }
}
}  // namespace z9

namespace z9 {
// Save-as uses host.saveFiles in order, the report dialog first and then the data dialog, and the
// current file becomes the report path.
TEST(FileOps, NewSaveAndSaveAsFollowTheDialogs) {
    const fs::path dir = tempDir() / "ops";
    fs::create_directories(dir);
    HomeFolder home(dir);
    home.ensure();
    MeasureList list;
    readDataFileText(fixture("rev86.ORG"), list, LoadMode::Replace);
    MeasureFileState state;
    ScriptedHost host;
    ReportSettings report;
    report.format.switchItem(1, true);
    DisplayState d;
    // Save as: report dialog, then the data dialog.
    host.saveFiles = {(dir / "a.REP").string(), (dir / "a.ORG").string()};
    EXPECT_TRUE(saveMeasurement(list, state, home, host, true, report, d, 445.12));
    EXPECT_TRUE(fs::exists(dir / "a.REP"));
    EXPECT_TRUE(fs::exists(dir / "a.ORG"));
    EXPECT_EQ(state.currentFile, (dir / "a.REP").string());
    // Plain save: the report beside the current name, the data file still asked for (cancelled here).
    fs::remove(dir / "a.REP");
    // saveFiles is used up by now, so the data dialog gets no name, yet the save still returns
    // true once the report is written beside the current name.
    EXPECT_TRUE(saveMeasurement(list, state, home, host, false, report, d, 445.12));
    EXPECT_TRUE(fs::exists(dir / "a.REP"));
    // A report that cannot be written: its message and no data file.
    host.saveFiles = {(dir / "missing" / "b.REP").string(), (dir / "b.ORG").string()};
    // The report folder does not exist, so the save fails with the open-error message and stops
    // before the data dialog writes b.ORG.
    EXPECT_FALSE(saveMeasurement(list, state, home, host, true, report, d, 445.12));
    EXPECT_EQ(host.messages.back(), "Can't open this file.");
    EXPECT_FALSE(fs::exists(dir / "b.ORG"));
    // New: the name is cleared even when the answer is No.
    host.answers = {false};
    // With the answer No, the call returns false and keeps all four records, but it still clears
    // the current file name.
    EXPECT_FALSE(newMeasurementList(list, state, host));
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(state.currentFile, "");
    EXPECT_TRUE(newMeasurementList(list, state, host));
    EXPECT_EQ(list.count(), 0);
    fs::remove_all(dir);
}
// convertDataFileText must give the same info and output as reading the list, converting old aid
// sizes and writing it again. Where the reference reports an error, or where neither the file nor
// the fallback gives a calibration, the output must be emptied, which overwrites "old text".
TEST(DataFile, OnePassConversionWritesWhatReadingAndSavingWrites) {
    // The reference: the list read, old aid sizes converted, the list written.
    auto viaList = [](const std::string& content, double fallback, DataFileInfo& info) {
        MeasureList list;
        info = readDataFileText(content, list, LoadMode::Replace);
        double m = info.calibration;
        // A calibration of 0 means the file carried none. Aid sizes are then converted with the
        // fallback, and the fallback is written as the calibration.
        if (m == 0.0) {
            convertOldAidSizes(list, info.firstRecord, info.recordsRead, fallback);
            m = fallback;
        }
        return dataFileText(list, m);
    };
    const std::string rev86 = fixture("rev86.ORG");
    // Three nested finds locate the third newline, so firstLines is the header, the calibration
    // and one original-data line.
    const std::string firstLines = rev86.substr(0, rev86.find('\n', rev86.find('\n', rev86.find('\n') + 1) + 1) + 1);
    const std::string badLine = rev86.substr(0, rev86.rfind("#END")) + "1,2,three\n#END\n";
    const std::string body = rev86.substr(0, rev86.rfind("#END"));
    std::string crlf;
    // Turns every line ending into CR LF to check that carriage returns are accepted.
    for (char ch : rev86) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    struct Case {
        const char* name;
        std::string content;
        double fallback;
        bool written;
    } cases[] = {
        {"rev86", rev86, 0.0, true},
        {"rev86, calibration kept over the fallback", rev86, 150.0, true},
        {"rev66", fixture("rev66.ORG"), 200.0, true},
        {"rev51", fixture("rev51.ORG"), 200.0, true},
        {"rev31", fixture("rev31.ORG"), 200.0, true},
        {"unmarked", fixture("unmarked.ORG"), 200.0, true},
        {"rev86 with one original line", firstLines, 0.0, true},
        {"no calibration and no fallback", fixture("rev31.ORG"), 0.0, false},
        {"refused line", badLine, 0.0, false},
        {"a later calibration line wins", body + "CCDCalibrationAvg: 123.5\n#END\n", 0.0, true},
        {"calibration after the end ignored", rev86 + "CCDCalibrationAvg: 99\n", 0.0, true},
        {"a bad later calibration line", body + "CCDCalibrationAvg: x\n#END\n", 0.0, false},
        {"line ends with carriage returns", crlf, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileInfo expected;
        const std::string reference = viaList(c.content, c.fallback, expected);
        std::string out = "old text";
        const DataFileInfo info = convertDataFileText(c.content, c.fallback, out);
        EXPECT_EQ(info.revision, expected.revision);
        EXPECT_EQ(info.calibration, expected.calibration);
        EXPECT_EQ(info.recordsRead, expected.recordsRead);
        EXPECT_EQ(info.error.has_value(), expected.error.has_value());
        if (info.error && expected.error) {
            EXPECT_EQ(info.error->line, expected.error->line);
            EXPECT_EQ(info.error->reason, expected.error->reason);
        }
        if (c.written)
            EXPECT_EQ(out, reference);
        else
            EXPECT_EQ(out, "");
    }
}

}  // namespace z9
