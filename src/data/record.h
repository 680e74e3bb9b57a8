#pragma once
// The measurement record: one measured element with the points taken for it, the machine settings
// under which each point was taken, its results, nominal value and tolerances. A plain 416-byte
// record, copied and cleared as bytes; all zero bytes is an empty slot. Lengths in µm, angles in
// degrees.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace z9 {

inline constexpr int kSlots = 6;            // slot 0 result position, 1–5 the taken points
inline constexpr double kEmptySlot = 9999.0; // X and Y of a slot not yet taken

struct MeasureRecord {
    std::int32_t kind;
    std::int32_t grayThreshold;
    std::int16_t thresholdPolarity;
    std::int16_t excluded;
    std::array<std::int16_t, kSlots> sectionLight;
    std::array<std::int16_t, kSlots> topLight;     // relation kinds: elements 1–5 hold referenced ids
    std::array<std::int16_t, kSlots> lightAux;
    std::array<std::int16_t, kSlots> bottomLight;
    std::array<std::int32_t, kSlots> aidShape;
    std::array<std::int32_t, kSlots> aidSize1;
    std::array<std::int32_t, kSlots> aidSize2;
    std::int32_t alignmentPad;                      // keeps the doubles on 8-byte boundaries; always 0
    std::array<double, kSlots> aidRotation;
    std::array<double, kSlots> x;
    std::array<double, kSlots> y;
    std::array<double, kSlots> z;
    double value1;
    double value2;
    double value3;
    double nominal;
    double upperTol;
    double lowerTol;
    std::int32_t originNo;
    std::int32_t id;
    std::array<char, 20> name;
    std::array<char, 12> spareText;

    void clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    bool isEmpty() const { return kind == 0; }

    // The name and the second text are held as the files hold them (Big5, the machine's code page),
    // so a name of 19 bytes read from a file is kept whole. These read and write them as UTF-8.
    std::string nameText() const;
    std::string spareTextValue() const;
    // Store at most 19 (11) Big5 bytes, never splitting a character; false when the text was cut.
    bool setName(std::string_view utf8);
    bool setSpareText(std::string_view utf8);
    // The stored bytes as they are (Big5), up to the terminating zero.
    std::string_view nameBytes() const { return {name.data(), ::strnlen(name.data(), name.size())}; }
    std::string_view spareBytes() const { return {spareText.data(), ::strnlen(spareText.data(), spareText.size())}; }

    static MeasureRecord zero() {
        MeasureRecord r;
        r.clear();
        return r;
    }

};

static_assert(std::is_trivially_copyable_v<MeasureRecord>);
static_assert(std::is_standard_layout_v<MeasureRecord>);
static_assert(sizeof(MeasureRecord) == 416);
static_assert(offsetof(MeasureRecord, kind) == 0);
static_assert(offsetof(MeasureRecord, grayThreshold) == 4);
static_assert(offsetof(MeasureRecord, thresholdPolarity) == 8);
static_assert(offsetof(MeasureRecord, excluded) == 10);
static_assert(offsetof(MeasureRecord, sectionLight) == 12);
static_assert(offsetof(MeasureRecord, topLight) == 24);
static_assert(offsetof(MeasureRecord, lightAux) == 36);
static_assert(offsetof(MeasureRecord, bottomLight) == 48);
static_assert(offsetof(MeasureRecord, aidShape) == 60);
static_assert(offsetof(MeasureRecord, aidSize1) == 84);
static_assert(offsetof(MeasureRecord, aidSize2) == 108);
static_assert(offsetof(MeasureRecord, aidRotation) == 136);
static_assert(offsetof(MeasureRecord, x) == 184);
static_assert(offsetof(MeasureRecord, y) == 232);
static_assert(offsetof(MeasureRecord, z) == 280);
static_assert(offsetof(MeasureRecord, value1) == 328);
static_assert(offsetof(MeasureRecord, nominal) == 352);
static_assert(offsetof(MeasureRecord, lowerTol) == 368);
static_assert(offsetof(MeasureRecord, originNo) == 376);
static_assert(offsetof(MeasureRecord, id) == 380);
static_assert(offsetof(MeasureRecord, name) == 384);
static_assert(offsetof(MeasureRecord, spareText) == 404);

// Kind codes: 1–99 automatic, 101–199 manual, 201–220 relation kinds (referring to other records
// by id), 250 centre of gravity.
namespace kind {
inline constexpr int AutoCircle = 1, AutoCircle3P = 2, AutoArc = 3;
inline constexpr int AutoTwoPoint = 11, AutoTwoPointX = 12, AutoTwoPointY = 13;
inline constexpr int AutoMaxDistTwoCircle = 14, AutoMinDistTwoCircle = 15;
inline constexpr int AutoPointToLine = 16, AutoLineToLine = 17;
inline constexpr int AutoTwoSidePoint = 18, AutoTwoSidePointX = 19, AutoTwoSidePointY = 20;
inline constexpr int AutoLineWidth = 21, AutoTwoLineCentre = 22, AutoLineCentreToSide = 23;
inline constexpr int AutoPointToOrigin = 24, AutoLineEdgeToOrigin = 25, AutoLineCentreToOrigin = 26;
inline constexpr int AutoRectangle = 31, AutoBoardEdge = 41, AutoTwoLineAngle = 42, AutoTwoLineAngle2P = 43;
inline constexpr int ManualCircle = 101, ManualCircle3P = 102, ManualArc3P = 103;
inline constexpr int ManualTwoPoint = 111, ManualPointToLine = 112, ManualTwoPointX = 113, ManualTwoPointY = 114;
inline constexpr int ManualLineToLine = 117, ManualAngle = 121, ManualRect = 131, ManualRect5P = 132;
inline constexpr int ManualTwoLinesCross = 141, ManualHeight = 160;
inline constexpr int RelTwoPoint = 211, RelTwoPointX = 212, RelTwoPointY = 213, RelMaxDist2C = 214;
inline constexpr int RelMinDist2C = 215, RelPointToLine = 216, RelTwoLine = 217, RelMaxDistCtoL = 218;
inline constexpr int RelMinDistCtoL = 219, RelPoint2CCut = 220, Gravity = 250;

inline constexpr bool isAutomatic(int k) { return k >= 1 && k <= 99; }
inline constexpr bool isManual(int k) { return k >= 101 && k <= 199; }
inline constexpr bool isRelation(int k) { return k > 200; }
// value1, nominal and tolerances in degrees (never divided by the unit factor).
inline constexpr bool isAngleKind(int k) { return k == 42 || k == 43 || k == 121 || k == 141; }
}  // namespace kind

}  // namespace z9
