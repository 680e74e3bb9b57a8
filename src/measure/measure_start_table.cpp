/*
 * Holds the constant start table of the Measure menu and the lookups into it. Every lookup is a
 * linear scan in menu order, so the first matching row wins. Relation kinds have no menu row and
 * live only in a separate id list, which `kindNameId` consults after the table.
 */
#include "measure/measure_start_table.h"

#include <array>

namespace z9::measure {

namespace {

// Short aliases keep each table row on one line.
constexpr Submenu A = Submenu::Automatic;
constexpr Submenu H = Submenu::Manual;

// item, caption, kind, prompt, aid, name id, shortcut, submenu, visible,
// autoCircleFirst, grab, primeSlot, primeAuto, rotationZero, refresh, needsZAxis
constexpr std::array kTable{
    StartEntry{"miACircleCD", "圓中心及直徑", 1, 6055, -1, 5011, 'C', A, true, true, false, -1, false, false, false, false},
    StartEntry{"miACircleOfMultiPoint", "三點求圓", 2, 6106, 2, 5012, 'A', A, true, false, false, 1, true, true, false, false},
    StartEntry{"miAArcBy3Point", "三點求弧", 2, 6106, 2, 5012, 0, A, false, false, false, 1, true, true, false, false},
    StartEntry{"miAArc", "自動求弧", 3, 6099, 3, 5049, 'J', A, true, false, false, 0, false, false, true, false},
    StartEntry{"miATwoPoint", "兩點距離", 11, 6068, -1, 5013, 'B', A, true, true, false, 1, false, false, false, false},
    StartEntry{"miAX_DistOfTwoCenter", "兩點Ｘ距離", 12, 6068, -1, 5014, 'X', A, true, true, false, 1, false, false, false, false},
    StartEntry{"miAY_DistOfTwoCenter", "兩點Ｙ距離", 13, 6068, -1, 5015, 'Y', A, true, true, false, 1, false, false, false, false},
    StartEntry{"miAMaxDistOfTwoCircle", "兩圓最長距", 14, 6068, -1, 5016, 'D', A, true, true, false, 1, false, false, false, false},
    StartEntry{"miAMinDistOfTwoCircle", "兩圓最短距", 15, 6068, -1, 5017, 'F', A, true, true, false, 1, false, false, false, false},
    StartEntry{"miADistOfOnePointAndOneLineAuto", "點到線距離(3 點)", 16, 6107, -1, 5018, 'H', A, true, false, true, 1, true, true, false, false},
    StartEntry{"miADist_PointToOrigin", "點到原點距離", 24, 6107, -1, 5056, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miADistOfTwoLineAuto", "線到線距離(4 點)", 17, 6108, 2, 5019, 'I', A, true, false, true, 1, true, true, false, false},
    StartEntry{"miA_Dist_2P_LineSide", "兩邊點距離", 18, 6108, 2, 5050, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miAX_Dist_2P_LineSide", "兩邊點Ｘ距離", 19, 6108, 2, 5051, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miAY_Dist_2P_LineSide", "兩邊點Ｙ距離", 20, 6108, 2, 5052, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miADist_2LineCenter", "兩線中心距離(2 點)", 22, 6108, 2, 5053, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miADist_LineCenterToSide", "線中心到邊距離(2點)", 23, 6108, 2, 5055, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miADist_LineEdgeToOrigin", "線邊到原點距離", 25, 6108, 2, 5057, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miADist_LineCenterToOrigin", "線中心到原點距離", 26, 6108, 2, 5058, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miAAngleAndCrossOfTwoLineAuto", "兩線夾角及交點", 42, 6108, 2, 5038, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miAAngleAndCrossOfTwoLine_2P", "兩線交點(2 點)", 43, 6108, 2, 5054, 0, A, true, false, true, 1, true, true, false, false},
    StartEntry{"miALineW", "線條寬度", 21, 6069, 2, 5020, 'W', A, true, false, true, 0, false, true, false, false},
    StartEntry{"miALineS", "板邊", 41, 6070, 2, 5022, 'E', A, true, false, false, 0, false, true, false, false},
    StartEntry{"miARectangle", "矩形中心及長寬", 31, 6109, 2, 5021, 'K', A, true, false, true, 0, false, false, false, false},

    StartEntry{"miHCircleCD", "圓形", 101, 6071, 0, 5023, 'T', H, true, false, false, -1, false, false, false, false},
    StartEntry{"miHCircle3P", "三點求圓", 102, 6072, -1, 5024, 'U', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHArcBy3P", "三點求弧", 103, 6260, -1, 5035, 'V', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHTwoPoint", "兩點距離", 111, 6076, -1, 5025, 'L', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHXTwoPoint", "兩點Ｘ距離", 113, 6076, -1, 5027, 'M', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHYTwoPoint", "兩點Ｙ距離", 114, 6076, -1, 5028, 'N', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miH1PTo1Line", "點到線距離", 112, 6096, -1, 5026, 'S', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHLineToLine", "線到線距離", 117, 6091, -1, 5037, 0, H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHAngle", "角度", 121, 6079, -1, 5029, 'O', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHRect", "矩形", 131, 6084, 2, 5030, 'P', H, true, false, false, -1, false, false, false, false},
    StartEntry{"miHRect5P", "五點求矩形", 132, 6085, -1, 5031, 'Q', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHTwoLinesCross", "兩線交點", 141, 6091, -1, 5032, 'R', H, true, false, false, 1, false, false, false, false},
    StartEntry{"miHHeight", "Height", 160, 6076, -1, 5034, 'Z', H, true, false, false, 1, false, false, false, true},
};

// Pairs a relation kind code with the language text id of its name.
struct KindName {
    int kind;
    int id;
};
// These kinds (211..220 and 250) start no menu command; they only need a name text.
constexpr std::array kRelationNames{
    KindName{211, 5036}, KindName{212, 5039}, KindName{213, 5040}, KindName{214, 5041}, KindName{215, 5042},
    KindName{216, 5043}, KindName{217, 5044}, KindName{218, 5045}, KindName{219, 5046}, KindName{220, 5047},
    KindName{250, 5033},
};

}  // namespace

// The span views the static table and stays valid for the whole program.
std::span<const StartEntry> startTable() { return kTable; }

const StartEntry* findStartEntry(std::string_view item) {
    // The item name is compared exactly, case included.
    for (const auto& e : kTable)
        if (e.item == item) return &e;
    return nullptr;
}

const StartEntry* findStartEntryForKind(int kind) {
    // Hidden rows are skipped. Kind 2 appears twice (the circle item visible, the arc item
    // hidden), so kind 2 always resolves to miACircleOfMultiPoint.
    for (const auto& e : kTable)
        if (e.kind == kind && e.visible) return &e;
    return nullptr;
}

int kindNameId(int kind) {
    // Visibility is not checked here. Kind 2's two rows share name id 5012, so the result is the
    // same either way.
    for (const auto& e : kTable)
        if (e.kind == kind) return e.nameId;
    // Reached only when no table row has the kind. For example, 250 yields 5033.
    for (const auto& n : kRelationNames)
        if (n.kind == kind) return n.id;
    // Kind codes in neither list, such as 0, give 0.
    return 0;
}

}  // namespace z9::measure
