// The printed precision report: 120 rows on three pages (50, 58, 12), read back with pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "command_output.h"
#include "paint/paint_files.h"
#include "reports/precision_report_page.h"

namespace z9::reports {

namespace {

// Extracts the text of one page by giving pdftotext the same number for -f and -l; -layout keeps
// the report's columns on their own lines so the searches below can find whole fields.
std::string pdfText(const std::filesystem::path& pdf, int page) {
    const std::string p = std::to_string(page);
    return z9::testing::pdfText(pdf.string(), "-layout -f " + p + " -l " + p);
}

}  // namespace

TEST(PrecisionReportPages, HundredTwentyRowsOnThreePages) {
    PrecisionReport report(5, 4);
    // Each of the 120 points gets a value that grows by 5000 per row, plus a small offset that
    // repeats every seven rows.
    for (int i = 0; i < 120; ++i) report.addPoint(i, i * 5000.0 + (i % 7) * 0.3);
    ReportTitle title;
    title.axis = "X Axis";
    // The process id in the file name keeps parallel runs of this test from writing the same PDF.
    const auto pdf = std::filesystem::temp_directory_path() / ("z9-precision-" + std::to_string(::getpid()) + ".pdf");
    PdfSetup setup;
    setup.dpi = 300;
    PdfDocument doc(pdf, setup);
    ASSERT_TRUE(doc.ok()) << doc.error();
    PrecisionReportDocument document(report, title, doc.dotsPerMm());
    // layout must run before printing; it measures the report on the canvas and returns the page
    // count, which is expected to be 50, 58 and 12 rows.
    const int pages = document.layout(doc.canvas());
    ASSERT_EQ(pages, 3);
    // printPages returns how many pages it drew for the range, here every page.
    EXPECT_EQ(printPages(document, doc.canvas(), {1, pages}), 3);
    std::string why;
    // The PDF is only complete after finish, so pdftotext must not read it before this succeeds.
    ASSERT_TRUE(doc.finish(&why)) << why;
    const std::string p1 = pdfText(pdf, 1), p2 = pdfText(pdf, 2), p3 = pdfText(pdf, 3);
    EXPECT_NE(p1.find("X Axis"), std::string::npos) << p1;
    EXPECT_NE(p1.find("Page 1/3"), std::string::npos) << p1;
    EXPECT_NE(p1.find("245"), std::string::npos);        // row 50: 49 × 5
    EXPECT_EQ(p1.find("250.0000"), std::string::npos);   // row 51 is on page 2
    EXPECT_NE(p2.find("250.0000"), std::string::npos) << p2;
    EXPECT_NE(p2.find("Page 2/3"), std::string::npos);
    EXPECT_NE(p3.find("540.0000"), std::string::npos) << p3;  // row 109
    EXPECT_NE(p3.find("595.0000"), std::string::npos);        // row 120
    EXPECT_NE(p3.find("Page 3/3"), std::string::npos) << p3;
    EXPECT_NE(p3.find("VORTANE ZETA900 SYSTEM..."), std::string::npos) << p3;
    // Removal is the last step, so a failed ASSERT above returns early and leaves the PDF in the
    // temp folder.
    std::filesystem::remove(pdf);
}

}  // namespace z9::reports
