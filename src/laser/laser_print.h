#pragma once
// The printed lists of the laser window: the run's list (LaserPrint) and the four-base panel's. A
// title, the column heads and one line per row (name, X and Y in mm with three decimals, the
// thickness), cut into pages that each end with the page footer. The lines are UTF-8 for a
// monospace font with CJK glyphs; numbers always with ".".
#include <string>
#include <vector>

#include "laser/four_base.h"
#include "laser/laser_session.h"

namespace z9::laser {

// The run's list: the last layer's value of each row in mm with four decimals, empty when not taken.
std::vector<std::string> laserPrintLines(const std::vector<LaserRow>& rows);
// The four-base list: the value cells as the panel's grid shows them.
std::vector<std::string> fourBasePrintLines(const std::vector<FourBaseRow>& rows);

struct PrintPage {
    std::vector<std::string> lines;
    std::string footer;  // "Page i/n    VORTANE ZETA900 SYSTEM..."
};
// `lines` in pages of `perPage` lines (at least one line a page); no lines give no page.
std::vector<PrintPage> printPages(const std::vector<std::string>& lines, int perPage);

}  // namespace z9::laser
