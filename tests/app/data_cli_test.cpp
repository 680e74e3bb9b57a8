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

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int code = -1;
    std::string out;
};

std::string errFile() { return "/tmp/z9-data-cli-" + std::to_string(::getpid()) + ".err"; }

CliRun run(const std::string& args) {
    const std::string cmd = std::string(Z9_BIN_DIR) + "/zeta900-cli " + args + " 2>" + errFile();
    CliRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fixture(const std::string& name) { return std::string(Z9_TEST_DATA) + "/data/" + name; }

}  // namespace

TEST(DataCli, ListPrintsTheGridRows) {
    CliRun r = run("list " + fixture("rev86.ORG") + " --unit um --decimals 1");
    ASSERT_EQ(r.code, 0);
    std::istringstream in(r.out);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "    1\t圓中心及直徑\t12500.2\t-3400.5\tD:1000.0\tHOLE-1\t\t\t");
    r = run("list --view 1 --unit mm " + fixture("unmarked.ORG"));
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\t0.000\t0.000\tD:1.000\tHOLE-1\t\t0.000\t\n"), std::string::npos) << r.out;
}

TEST(DataCli, ConvertWritesACurrentFileThatListsTheSame) {
    const fs::path out = fs::temp_directory_path() / "z9-cli-convert.ORG";
    CliRun r = run("convert " + fixture("rev51.ORG") + " -o " + out.string() + " --cal 200");
    ASSERT_EQ(r.code, 0);
    const std::string text = readAll(out);
    EXPECT_EQ(text.rfind("#ZETA900 Measurement Data for Rev8.6 2005.03.30.\nCCDCalibrationAvg: 200.000000\n", 0), 0u);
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
    EXPECT_EQ(readAll(errFile()), bad.string() + ":2: expected 78 numbers, found 3\n");
    EXPECT_EQ(run("list --unit furlong " + bad.string()).code, 2);
    fs::remove(bad);
    fs::remove(errFile());
}
