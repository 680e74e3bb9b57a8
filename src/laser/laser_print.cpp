/*
 * Turns laser rows into printable UTF-8 lines and cuts any list of lines into numbered pages. Both
 * list builders start with a title and the shared column heads. Then each row gets one line: its
 * name, X and Y converted from µm to mm, and the thickness when there is one. printPages works on
 * plain lines and does not depend on either row type.
 */
#include "laser/laser_print.h"

#include <algorithm>
#include <cstdio>

#include "laser/laser_files.h"
#include "shell/c_numbers.h"

namespace z9::laser {

namespace {
constexpr const char* kHeads = "點別      POS-X      POS-Y      厚度";

std::string position(double xUm, double yUm) {
    char buf[64];
    // Width 8 with three decimals in mm: 12345 µm gives "  12.345".
    std::snprintf(buf, sizeof buf, "  %8.3lf   %8.3lf   ", xUm * 0.001, yUm * 0.001);
    return buf;
}
}  // namespace

std::vector<std::string> laserPrintLines(const std::vector<LaserRow>& rows) {
    const CNumbers c;
    std::vector<std::string> lines{"雷 射 錫 膏 測 厚 資 料", kHeads};
    for (const LaserRow& r : rows) {
        std::string line = r.name + position(r.xUm, r.yUm);
        // Only the last layer's value is printed, converted from µm to mm. A row whose last cell
        // is empty prints no thickness column.
        if (!r.values.empty() && r.values.back()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%8.4lf", *r.values.back() * 0.001);
            line += buf;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> fourBasePrintLines(const std::vector<FourBaseRow>& rows) {
    const CNumbers c;
    std::vector<std::string> lines{"雷 射 錫 膏 測 厚 資 料 (4 基點)", kHeads, "=====  ========   ========   ========"};
    for (const FourBaseRow& r : rows) {
        std::string line = r.name + position(r.xUm, r.yUm);
        // Uses the same four-decimal mm cell as the panel's grid.
        if (r.valueUm) line += valueCell(*r.valueUm);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PrintPage> printPages(const std::vector<std::string>& lines, int perPage) {
    // A page size below 1 is treated as 1.
    perPage = std::max(perPage, 1);
    const std::size_t n = lines.size(), per = static_cast<std::size_t>(perPage);
    // Rounds up: 10 lines at 4 per page give 3 pages, the last holding 2. No lines give no pages,
    // so no footer is printed either.
    const std::size_t count = (n + per - 1) / per;
    std::vector<PrintPage> pages;
    for (std::size_t i = 0; i < count; ++i) {
        PrintPage p;
        p.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(i * per),
                       lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, (i + 1) * per)));
        p.footer = "Page " + std::to_string(i + 1) + "/" + std::to_string(count) + "    VORTANE ZETA900 SYSTEM...";
        pages.push_back(std::move(p));
    }
    return pages;
}

}  // namespace z9::laser
