// Runs the built zeta900-cli list / report / convert on the data fixtures as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_run.h"

namespace {

namespace fs = std::filesystem;

using CliRun = z9::testing::ToolRun;

// Every test here goes through this wrapper, so each call starts the built tool afresh with the
// argument string and collects its exit code, stdout and stderr.
CliRun run(const std::string& args) { return z9::testing::runTool("zeta900-cli", args); }

// Binary mode keeps the bytes exactly as written, so the file comparisons below see line endings
// as they are.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Z9_TEST_DATA comes from the build; the fixtures sit in its data subdirectory.
std::string fixture(const std::string& name) { return std::string(Z9_TEST_DATA) + "/data/" + name; }

}  // namespace

TEST(DataCli, ListPrintsTheGridRows) {
    CliRun r = run("list " + fixture("rev86.ORG") + " --unit um --decimals 1");
    ASSERT_EQ(r.code, 0);
    std::istringstream in(r.out);
    std::string first;
    std::getline(in, first);
    // Columns are tab-separated: row number, record name, X, Y, size with its kind prefix, label,
    // then three trailing fields that are empty here. --decimals 1 gives one digit after the
    // point.
    EXPECT_EQ(first, "    1\t圓中心及直徑\t12500.2\t-3400.5\tD:1000.0\tHOLE-1\t\t\t");
    // The options may come before the file name as well as after it.
    r = run("list --view 1 --unit mm " + fixture("unmarked.ORG"));
    ASSERT_EQ(r.code, 0);
    // Ending the match at the newline pins the last column of that row.
    EXPECT_NE(r.out.find("\t0.000\t0.000\tD:1.000\tHOLE-1\t\t0.000\t\n"), std::string::npos) << r.out;
}

TEST(DataCli, ConvertWritesACurrentFileThatListsTheSame) {
    const fs::path out = fs::temp_directory_path() / "z9-cli-convert.ORG";
    CliRun r = run("convert " + fixture("rev51.ORG") + " -o " + out.string() + " --cal 200");
    ASSERT_EQ(r.code, 0);
    const std::string text = readAll(out);
    // rfind(text, 0) == 0 is a prefix test: the output must start with the current header and the
    // calibration given by --cal.
    EXPECT_EQ(text.rfind("#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 200.000000\n", 0), 0u);
    // The converted file and the old one must list identically, so conversion keeps every record's
    // values.
    EXPECT_EQ(run("list " + out.string()).out, run("list " + fixture("rev51.ORG")).out);
    // Converting the converted file again changes nothing.
    const fs::path again = fs::temp_directory_path() / "z9-cli-convert2.ORG";
    ASSERT_EQ(run("convert " + out.string() + " -o " + again.string()).code, 0);
    EXPECT_EQ(readAll(again), text);
    // An old file without --cal cannot convert its aid sizes: a usage error.
    EXPECT_EQ(run("convert " + fixture("rev31.ORG") + " -o " + again.string()).code, 2);
    fs::remove(out);
    fs::remove(again);
}

TEST(DataCli, ReportUsesTheFmdFile) {
    const fs::path out = fs::temp_directory_path() / "z9-cli.REP";
    CliRun r = run("report " + fixture("rev86.ORG") + " --unit mm --fmd " + fixture("report.FMD") + " -o " + out.string());
    ASSERT_EQ(r.code, 0);
    const std::string rep = readAll(out);
    EXPECT_EQ(rep.rfind("ZETA900 Measurement Data.\nUnit = mm\n\n NO.          Brief              Value       Result\n", 0), 0u)
        << rep;
    fs::remove(out);
}

TEST(DataCli, MalformedInputNamesFileAndLine) {
    const fs::path bad = fs::temp_directory_path() / "z9-cli-bad.ORG";
    {
        std::ofstream o(bad);
        o << "#ZETA900 Measurement Data for Rev6.6\n1,2,3\n";
    }
    CliRun r = run("list " + bad.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, bad.string() + ":2: expected 78 numbers, found 3\n");
    // This is still exit 2: the unknown unit is reported as usage although the file is also
    // malformed.
    EXPECT_EQ(run("list --unit furlong " + bad.string()).code, 2);
    fs::remove(bad);
}

TEST(DataCli, EditAppliesRangeOperationsAndCopyConnect) {
    // The process id keeps concurrent test runs from sharing the output file.
    const fs::path out = fs::temp_directory_path() / ("z9-cli-edit-" + std::to_string(::getpid()) + ".ORG");
    // Copy records 1-2 twice, 10 mm apart.
    CliRun r = run("edit " + fixture("rev86.ORG") + " -o " + out.string() +
                   " --op 1 --from 1 --to 2 --dx 10 --copies 2 --unit mm");
    ASSERT_EQ(r.code, 0);
    CliRun l = run("list --unit mm " + out.string());
    std::istringstream in(l.out);
    std::string line;
    int rows = 0;
    std::string last;
    while (std::getline(in, line)) {
        ++rows;
        last = line;
    }
    // The fixture's four records plus two copies of two records give 8 rows.
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(last, "    8\t兩點距離\t25.000\t0.000\tL:10.000\tA-B\t\t\t");
    // A relation record between records 1 and 3 (two circles).
    ASSERT_EQ(run("edit " + fixture("rev86.ORG") + " -o " + out.string() + " --op 214 --dx 1 --dy 3").code, 0);
    EXPECT_NE(run("list --unit mm " + out.string()).out.find("    5\t兩圓最長距(1,3)\t16.250\t-1.700\tL:11.735"),
              std::string::npos);
    // Delete record 1: its dependant (record 4) goes with it, without a question.
    ASSERT_EQ(run("edit " + fixture("rev86.ORG") + " -o " + out.string() + " --op 9 --from 1 --to 1").code, 0);
    EXPECT_EQ(run("list " + out.string()).out.find("圓中心及直徑"), std::string::npos);
    // Copy connect of record 1 onto (100, 50) mm, mirrored.
    ASSERT_EQ(run("edit " + fixture("rev86.ORG") + " -o " + out.string() +
                  " --connect --from 1 --to 1 --base 1 --x 100 --y 50 --mirror lr --unit mm").code, 0);
    EXPECT_NE(run("list --unit mm " + out.string()).out.find("    5\t圓中心及直徑\t100.000\t50.000"), std::string::npos);
    // Bad input: nothing written, exit 1; a missing operation: usage.
    fs::remove(out);
    // Record 0 is outside the range, so the edit fails on its input.
    EXPECT_EQ(run("edit " + fixture("rev86.ORG") + " -o " + out.string() + " --op 2 --from 0 --to 2").code, 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(run("edit " + fixture("rev86.ORG") + " -o " + out.string() + " --op 3").code, 2);
}
