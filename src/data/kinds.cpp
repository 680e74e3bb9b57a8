/*
 * Keeps one constant table row per known kind code and answers lookups by code through an index
 * built at compile time. Each row gives the code, the text id of its name, the starting menu
 * command, how its result is written, and how many of its points a shift and a rotation or mirror
 * move. Index maps each code from 0 to 250 to its row or to -1, so a lookup is one array read. The
 * accessors turn an unknown code into an empty name, ResultText::None or 0 points.
 */
#include "data/kinds.h"

#include <array>

#include "shell/texts.h"

namespace z9 {

namespace {

using R = ResultText;

// Codes must stay between 1 and 250 and be unique. Index writes each code's slot, so a duplicate
// code hides the earlier row, and a code above 250 makes the constant evaluation fail.
constexpr KindInfo kKinds[] = {
    {1, 5011, "miACircleCD", R::Diameter, 0, 0},
    {2, 5012, "miACircleOfMultiPoint", R::Diameter, 3, 3},
    {3, 5049, "miAArc", R::SmallRadius, 1, 2},
    {11, 5013, "miATwoPoint", R::Length, 2, 2},
    {12, 5014, "miAX_DistOfTwoCenter", R::Length, 2, 2},
    {13, 5015, "miAY_DistOfTwoCenter", R::Length, 2, 2},
    {14, 5016, "miAMaxDistOfTwoCircle", R::Length, 2, 2},
    {15, 5017, "miAMinDistOfTwoCircle", R::Length, 2, 2},
    {16, 5018, "miADistOfOnePointAndOneLineAuto", R::Length, 3, 3},
    {17, 5019, "miADistOfTwoLineAuto", R::Length, 4, 4},
    {18, 5050, "miA_Dist_2P_LineSide", R::Length, 2, 2},
    {19, 5051, "miAX_Dist_2P_LineSide", R::Length, 2, 2},
    {20, 5052, "miAY_Dist_2P_LineSide", R::Length, 2, 2},
    {21, 5020, "miALineW", R::Width, 0, 0},
    {22, 5053, "miADist_2LineCenter", R::Length, 2, 2},
    {23, 5055, "miADist_LineCenterToSide", R::Length, 2, 2},
    {24, 5056, "miADist_PointToOrigin", R::Length, 2, 2},
    {25, 5057, "miADist_LineEdgeToOrigin", R::Length, 4, 4},
    {26, 5058, "miADist_LineCenterToOrigin", R::Length, 4, 4},
    {31, 5021, "miARectangle", R::LengthWidth, 0, 0},
    {41, 5022, "miALineS", R::None, 0, 0},
    {42, 5038, "miAAngleAndCrossOfTwoLineAuto", R::Angle, 4, 4},
    {43, 5054, "miAAngleAndCrossOfTwoLine_2P", R::Angle, 2, 2},
    {101, 5023, "miHCircleCD", R::Diameter, 0, 0},
    {102, 5024, "miHCircle3P", R::Diameter, 3, 3},
    {103, 5035, "miHArcBy3P", R::RadiusAngle, 3, 3},
    {111, 5025, "miHTwoPoint", R::Length, 2, 2},
    {112, 5026, "miH1PTo1Line", R::Length, 3, 3},
    {113, 5027, "miHXTwoPoint", R::Length, 2, 2},
    {114, 5028, "miHYTwoPoint", R::Length, 2, 2},
    {117, 5037, "miHLineToLine", R::Length, 4, 4},
    {121, 5029, "miHAngle", R::Angle, 3, 3},
    {131, 5030, "miHRect", R::LengthWidth, 0, 0},
    {132, 5031, "miHRect5P", R::LengthWidth, 5, 5},
    {141, 5032, "miHTwoLinesCross", R::Angle, 4, 4},
    {160, 5034, "miHHeight", R::Height, 0, 0},
    {211, 5036, "miETwoPoint", R::Length, 0, 0},
    {212, 5039, "miETwoPointX", R::Length, 0, 0},
    {213, 5040, "miETwoPointY", R::Length, 0, 0},
    {214, 5041, "miEMaxDist2C", R::Length, 0, 0},
    {215, 5042, "miEMinDist2C", R::Length, 0, 0},
    {216, 5043, "miEDistPointToLine", R::Length, 0, 0},
    {217, 5044, "miEDist2Line", R::Length, 0, 0},
    {218, 5045, "miEMaxDistCtoL", R::Length, 0, 0},
    {219, 5046, "miEMinDistCtoL", R::Length, 0, 0},
    {220, 5047, "miEPoint2CCut", R::None, 0, 0},
    {250, 5033, "miGravity", R::None, 0, 0},
};
constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

// Direct lookup table over codes 0..250.
struct Index {
    // signed char holds row numbers up to 127 plus -1 for no kind, which is room enough for this
    // table.
    std::array<signed char, 251> slot{};
    constexpr Index() {
        // Every slot starts at -1 so that codes absent from the table, such as 150, read as
        // unknown.
        for (auto& s : slot) s = -1;
        for (std::size_t i = 0; i < kKindCount; ++i)
            slot[static_cast<std::size_t>(kKinds[i].code)] = static_cast<signed char>(i);
    }
};
constexpr Index kIndex{};

}  // namespace

const KindInfo* kindInfo(int code) {
    // Checked before indexing, because the array covers only 0 to 250 and 0 is never a kind.
    if (code <= 0 || code > 250) return nullptr;
    int i = kIndex.slot[static_cast<std::size_t>(code)];
    return i < 0 ? nullptr : &kKinds[static_cast<std::size_t>(i)];
}

std::string kindName(int code) {
    const KindInfo* k = kindInfo(code);
    return k ? text(k->nameId) : std::string();
}

ResultText resultTextOf(int code) {
    const KindInfo* k = kindInfo(code);
    return k ? k->result : ResultText::None;
}

int offsetPointsOf(int code) {
    const KindInfo* k = kindInfo(code);
    return k ? k->offsetPoints : 0;
}

int turnPointsOf(int code) {
    const KindInfo* k = kindInfo(code);
    return k ? k->turnPoints : 0;
}

}  // namespace z9
