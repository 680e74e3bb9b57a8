/*
 * Tests GridModel, the table view of a MeasureList under a DisplayState. Row 0 holds the column
 * titles, rows 1 to count hold the records, and one empty row follows them. Records are added
 * through the list's work record, and cells are read by row and column. After the list or the
 * display settings change, refreshGrid rebuilds the texts and drops marks set with setOutMark.
 */
#include <gtest/gtest.h>

#include "data/grid_model.h"
#include "shell/texts.h"

namespace z9 {

namespace {
// Places every record at x 1500 and y -2500, which show as 1.500 and -2.500 in millimetres.
MeasureRecord rec(int kind, double v1, double v2 = 0) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    r.value1 = v1;
    r.value2 = v2;
    r.x[0] = 1500;
    r.y[0] = -2500;
    return r;
}
// Commits the work record with count() + 1, which the tests rely on as the new record's id.
void add(MeasureList& list, MeasureRecord r) {
    list.workRecord = r;
    list.commitWorkRecord(list.count() + 1, false);
}
}  // namespace

// An empty list still has the title row and the empty row, and the empty row starts out selected.
TEST(GridModel, AnEmptyListShowsTitlesAndOneEmptyRowWithRowOneSelected) {
    MeasureList list;
    DisplayState d;
    GridModel g(list, d);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.selectedRow(), 1);
    EXPECT_EQ(g.cellText(0, 0), "   NO.");
    EXPECT_EQ(g.cellText(1, 0), "");
    EXPECT_TRUE(g.emptyRowSelected());
}

// Column 4 shows a letter and the value scaled to millimetres, for example 12345 becomes
// "L:12.345". Angles are not scaled, so 45.5 shows as "A:45.500". Kinds 41, 250 and 220 show no
// result.
TEST(GridModel, ResultTextsPerKindFamily) {
    struct Case {
        int kind;
        double v1, v2;
        const char* text;
    } cases[] = {
        {1, 1000, 0, "D:1.000"},      {102, 2000, 0, "D:2.000"},        {3, 500, 0, "r:0.500"},
        {11, 12345, 0, "L:12.345"},   {26, 0, 0, "L:0.000"},            {213, 1000, 0, "L:1.000"},
        {21, 200, 0, "W:0.200"},      {131, 3000, 2000, "L:3.000,W:2.000"}, {42, 45.5, 0, "A:45.500"},
        {121, 90, 0, "A:90.000"},     {103, 5000, 30.25, "R:5.000, A:30.250"}, {160, -25.4, 0, "H:-0.025"},
        {41, 7, 0, ""},               {250, 7, 0, ""},                   {220, 7, 0, ""},
    };
    for (const auto& c : cases) {
        MeasureList list;
        DisplayState d;
        add(list, rec(c.kind, c.v1, c.v2));
        GridModel g(list, d);
        EXPECT_EQ(g.cellText(1, 4), c.text) << "kind " << c.kind;
    }
}

// Record 2 refers to record 1, so its x is 4000 - 1500 = 2500, shown as "2.500", and its y is 1000
// - (-2500) = 3500, shown as "3.500". Record 3's origin 5 is not an earlier record, so its x shows
// the absolute 4000.
TEST(GridModel, PositionsAreRelativeToAnOriginThatCounts) {
    MeasureList list;
    DisplayState d;
    add(list, rec(1, 1000));
    MeasureRecord r = rec(1, 1000);
    r.x[0] = 4000;
    r.y[0] = 1000;
    r.originNo = 1;
    add(list, r);
    r.originNo = 5;  // beyond its own position: absolute
    add(list, r);
    GridModel g(list, d);
    EXPECT_EQ(g.rowTexts(1)[2], "1.500");
    EXPECT_EQ(g.rowTexts(2)[2], "2.500");
    EXPECT_EQ(g.rowTexts(2)[3], "3.500");
    EXPECT_EQ(g.rowTexts(3)[2], "4.000");
    EXPECT_EQ(g.cellText(2, 0), "    2");
}

// Record 2's 1006 exceeds 1000 + 5, so its value cell is red. Record 3 has the same value but is
// excluded, so it is not judged, and its column 6 shows "X". The angle record's tolerances print
// unscaled.
TEST(GridModel, ViewModeOneShowsTolerancesAndRedCellsOutsideThem) {
    MeasureList list;
    DisplayState d;
    d.gridViewMode = 1;
    MeasureRecord r = rec(1, 1000);
    r.nominal = 1000;
    r.upperTol = 5;
    r.lowerTol = -5;
    add(list, r);
    r.value1 = 1006;
    add(list, r);
    r.excluded = 1;
    add(list, r);
    MeasureRecord a = rec(121, 45.0);
    a.nominal = 45;
    a.upperTol = 0.5;
    a.lowerTol = -0.5;
    add(list, a);
    GridModel g(list, d);
    EXPECT_EQ(g.title(2), "   Up Tol.");
    EXPECT_EQ(g.columnWidth(7), 103);
    EXPECT_EQ(g.gridColour(), kGridColourTolerances);
    EXPECT_EQ(g.cellText(1, 2), "0.005");
    EXPECT_EQ(g.cellText(1, 3), "-0.005");
    EXPECT_EQ(g.cellText(1, 7), "1.000");
    EXPECT_FALSE(g.cellStyle(1, 4).outOfTolerance);
    EXPECT_TRUE(g.cellStyle(2, 4).outOfTolerance);
    EXPECT_FALSE(g.cellStyle(3, 4).outOfTolerance);  // excluded records are not judged
    EXPECT_FALSE(g.cellStyle(2, 3).outOfTolerance);
    EXPECT_EQ(g.cellText(4, 2), "0.500");             // angles never scaled
    EXPECT_EQ(g.cellText(4, 7), "45.000");
    EXPECT_EQ(g.cellText(3, 6), "X");
}

// Kind 211 refers to other records by id through topLight[1] and topLight[2], so its name ends
// "(2,1)". Once ids 1 and 2 are zeroed and compact removes those records, the references show 0.
TEST(GridModel, RelationNamesCarryRecordNumbersAndZeroWhenGone) {
    MeasureList list;
    DisplayState d;
    add(list, rec(1, 1000));   // id 1
    add(list, rec(1, 1000));   // id 2
    MeasureRecord r = rec(211, 0);
    r.topLight[1] = 2;
    r.topLight[2] = 1;
    add(list, r);
    GridModel g(list, d);
    std::string base = text(5036);
    base.resize(base.size() - 3);  // "(..)" -> "("
    EXPECT_EQ(g.cellText(3, 1), base + "2,1)");
    list.at(0).id = 0;
    list.at(1).id = 0;
    list.compact();
    g.refreshGrid();
    EXPECT_EQ(g.cellText(1, 1), base + "0,0)");
}

// Clicking column 6 toggles the exclusion. Clicking the empty row returns false. Selection stops
// at row 11, the empty row after ten records, and at row 1. The marker maps row 6 of 11 to 5 * 580
// / 10 = 290, and rowAtMarkerY maps that back and clamps to row 11.
TEST(GridModel, ExclusionToggleSelectionAndScrollMarker) {
    MeasureList list;
    DisplayState d;
    for (int i = 0; i < 10; ++i) add(list, rec(1, 1000));
    GridModel g(list, d);
    EXPECT_TRUE(g.cellClicked(3, 6));
    EXPECT_EQ(list.at(2).excluded, 1);
    EXPECT_EQ(g.selectedColumn(), 5);
    EXPECT_TRUE(g.cellClicked(3, 6));
    EXPECT_EQ(list.at(2).excluded, 0);
    EXPECT_FALSE(g.cellClicked(11, 6));  // the empty row
    g.showRecord(9);
    EXPECT_EQ(g.selectedRow(), 11);
    g.selectNext();
    EXPECT_EQ(g.selectedRow(), 11);
    g.selectRow(1);
    g.selectPrevious();
    EXPECT_EQ(g.selectedRow(), 1);
    EXPECT_EQ(g.markerPosition(1, 580), 5);
    EXPECT_EQ(g.markerPosition(6, 580), 5 * 580 / 10);
    EXPECT_EQ(g.markerPosition(11, 580), 575);
    EXPECT_EQ(g.rowAtMarkerY(290, 580), 6);
    EXPECT_EQ(g.rowAtMarkerY(5000, 580), 11);
    g.setOutMark(2, "O");
    EXPECT_EQ(g.cellText(2, 8), "O");
    g.refreshGrid();
    EXPECT_EQ(g.cellText(2, 8), "");
}

// value1 is in micrometres: 25.4 µm is 0.025 mm, 0.001 inch and 1 mil. With zero decimals it shows
// as "L:25". The stored value itself never changes.
TEST(GridModel, UnitsAndDecimalsChangeTheTextsOnly) {
    MeasureList list;
    DisplayState d;
    MeasureRecord r = rec(11, 25.4);
    add(list, r);
    GridModel g(list, d);
    struct Case {
        Unit u;
        int decimals;
        const char* text;
    } cases[] = {{Unit::Millimetre, 3, "L:0.025"}, {Unit::Micrometre, 3, "L:25.400"}, {Unit::Inch, 3, "L:0.001"},
                 {Unit::Mil, 3, "L:1.000"},       {Unit::Micrometre, 0, "L:25"}};
    for (const auto& c : cases) {
        d.setUnit(c.u);
        d.decimals = c.decimals;
        g.refreshGrid();
        EXPECT_EQ(g.cellText(1, 4), c.text);
    }
    EXPECT_DOUBLE_EQ(list.at(0).value1, 25.4);
}

}  // namespace z9
