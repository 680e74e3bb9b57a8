#pragma once
// What each kind code means for the rest of the program: the language text id of its name, how its
// result reads in the grid and the reports, and which of its points move when a record is shifted,
// rotated or mirrored.
#include <string>

namespace z9 {

// How the result of a kind is written (grid column 4, the report's "Value" cell).
enum class ResultText {
    None,        // no result text (board edge, point between two circles, centre of gravity)
    Diameter,    // "D:%s"
    SmallRadius, // "r:%s" (automatic arc)
    Length,      // "L:%s"
    Width,       // "W:%s"
    LengthWidth, // "L:%s,W:%s" (value1, value2)
    Angle,       // "A:%s" in degrees
    RadiusAngle, // "R:%s, A:%s" (value1 length, value2 degrees)
    Height,      // "H:%s"
};

struct KindInfo {
    int code;
    int nameId;              // language text of the kind's name
    const char* command;     // menu item that starts the kind
    ResultText result;
    int offsetPoints;        // points 1..offsetPoints move with a shift
    int turnPoints;          // points 1..turnPoints move with a rotation or mirror
};

// The table entry of a kind, or nullptr for a code the program does not know.
const KindInfo* kindInfo(int code);
// The kind's name in the current language; empty for an unknown code.
std::string kindName(int code);
ResultText resultTextOf(int code);
// Points (besides the result position) that a shift moves, and that a rotation or mirror moves.
int offsetPointsOf(int code);
int turnPointsOf(int code);
// Number of measured points 1..n in use: the larger of the two above.
inline int movedPointsOf(int code) {
    int a = offsetPointsOf(code), b = turnPointsOf(code);
    return a > b ? a : b;
}

}  // namespace z9
