/*
 * Checks DisplayState, which keeps lengths in micrometres and shows them in the chosen unit with a
 * set number of decimals, reads typed text back into micrometres, and names the unit in a header
 * only when the factor matches a unit it knows.
 */
#include <gtest/gtest.h>

#include "shell/units.h"

namespace z9 {

struct DisplayCase {
    Unit unit;
    int decimals;
    double micrometres;
    const char* shown;
};

TEST(Units, ShowsLengthsInEveryUnit) {
    // 25.4 µm is 0.001 inch and 1 mil; 1499.6 µm with no decimals rounds to 1500.
    const DisplayCase cases[] = {
        {Unit::Millimetre, 3, 25.4, "0.025"}, {Unit::Micrometre, 3, 25.4, "25.400"},
        {Unit::Inch, 3, 25.4, "0.001"},       {Unit::Mil, 3, 25.4, "1.000"},
        {Unit::Micrometre, 0, 1499.6, "1500"}, {Unit::Millimetre, 2, -1234.5, "-1.23"},
    };
    for (const auto& c : cases) {
        DisplayState d;
        d.setUnit(c.unit);
        d.decimals = c.decimals;
        EXPECT_EQ(d.toDisplay(c.micrometres), c.shown) << d.unitName() << " " << c.micrometres;
    }
}

TEST(Units, TypedValuesScaleByTheUnitAndNonNumbersGiveZero) {
    DisplayState d;
    d.setUnit(Unit::Inch);
    EXPECT_DOUBLE_EQ(d.fromDisplay("0.1"), 2540.0);
    EXPECT_DOUBLE_EQ(d.fromDisplay("abc"), 0.0);
    // The number is read after leading blanks up to the first character that is not numeric, so "
    // 2x" is 2 inches.
    EXPECT_DOUBLE_EQ(d.fromDisplay("  2x"), 2 * 25400.0);
}

TEST(Units, FormatValueClampsDecimalsAndHeadersNameTheUnit) {
    // Decimals are clamped: 12 gives ten places and −3 gives none.
    EXPECT_EQ(formatValue(12, 1.0), "1.0000000000");
    EXPECT_EQ(formatValue(-3, 45.5), "46");
    EXPECT_EQ(formatValue(3, 45.5), "45.500");
    DisplayState d;
    EXPECT_EQ(d.unitHeader(), "Unit = mm");
    d.setUnit(Unit::Mil);
    EXPECT_EQ(d.unitHeader(), "Unit = mil");
    // A factor that matches no unit gives no header.
    d.unitFactor = 7.0;
    EXPECT_EQ(d.unitHeader(), "");
}

}  // namespace z9
