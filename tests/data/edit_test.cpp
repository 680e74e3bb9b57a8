/*
 * Tests the operations that edit the measured record list: range operations, copy-and-connect,
 * switching between automatic and manual kinds, and the modify dialog. Each operation takes the
 * fields as typed text, in millimetres or degrees, checks them and changes the list in µm. A
 * refusal leaves the list as it was, puts one message on the host and names the field to focus.
 * The bytes helper compares whole lists, records and next id together, which proves that a refusal
 * changed nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/edit_ops.h"
#include "data/modify_ops.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"

namespace z9 {

namespace {

// A circle record: its centre is in x[0] and y[0] and its diameter in value1.
MeasureRecord circle(double x, double y, double d) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 1;
    r.x[0] = x;
    r.y[0] = y;
    r.value1 = d;
    return r;
}
// A two-point distance of kind 111. Its ends are at index 1 and 2, their midpoint at index 0 and
// its length in value1. The first end carries a Z of 5, which lets the tests show that Z is left
// alone.
MeasureRecord twoPoint(double x1, double y1, double x2, double y2) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = 111;
    r.x[1] = x1, r.y[1] = y1, r.x[2] = x2, r.y[2] = y2;
    r.x[0] = (x1 + x2) / 2, r.y[0] = (y1 + y2) / 2;
    r.z[1] = 5;
    r.value1 = std::hypot(x2 - x1, y2 - y1);
    return r;
}
// Appends a copy of r under the list's next id and returns that id, which the relations then use
// as a record number.
int add(MeasureList& list, MeasureRecord r) {
    r.id = list.nextId;
    list.appendCopy(r);
    return r.id;
}
// A relation record whose two referenced record numbers sit in topLight[1] and topLight[2].
MeasureRecord relation(int kind, int a, int b) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    r.topLight[1] = static_cast<std::int16_t>(a);
    r.topLight[2] = static_cast<std::int16_t>(b);
    return r;
}
// A range request over records from to to, given as text the way a dialog passes it.
RangeRequest req(int op, int from, int to) {
    RangeRequest q;
    q.op = op;
    q.from = std::to_string(from);
    q.to = std::to_string(to);
    return q;
}
// The raw bytes of every record plus the next id, so two equal strings mean an unchanged list.
std::string bytes(const MeasureList& l) {
    return std::string(reinterpret_cast<const char*>(l.records().data()), l.records().size_bytes()) +
           std::to_string(l.nextId);
}

}  // namespace

TEST(RangeOps, CopyTwiceShiftsEachRoundAndRotatesOnce) {
    MeasureList list;
    add(list, circle(1000, 0, 500));
    add(list, twoPoint(0, 0, 2000, 0));
    add(list, circle(3000, 1000, 800));
    DisplayState d;  // mm
    ScriptedHost host;
    // Offset 10 is 10 mm, or 10000 µm. Two copies of three records append six, and the second
    // round is shifted twice as far.
    RangeRequest q = req(rangeop::Copy, 1, 3);
    q.offsetX = "10";
    q.copies = "2";
    RangeResult r = applyRangeOperation(list, q, d, host);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(list.count(), 9);
    // The first copy of the circle at 1000 lands at 11000, and the second at 21000.
    EXPECT_DOUBLE_EQ(list.at(3).x[0], 11000);
    EXPECT_DOUBLE_EQ(list.at(4).x[2], 12000);  // moved point
    EXPECT_DOUBLE_EQ(list.at(6).x[0], 21000);
    // The new records take ids 4 to 9 in order, and the next id moves to 10.
    EXPECT_EQ(list.at(8).id, 9);
    EXPECT_EQ(list.nextId, 10);
    EXPECT_DOUBLE_EQ(list.at(4).z[1], 5);  // Z never changes
    // With a rotation of 90 degrees each copy turns once about (0, 0).
    q.copies = "1";
    q.to = "1";
    q.rotation = "90";
    applyRangeOperation(list, q, d, host);
    EXPECT_NEAR(list.at(9).x[0], 0, 1e-9);
    EXPECT_NEAR(list.at(9).y[0], 11000, 1e-9);
}

TEST(RangeOps, CopiedRelationsReferToCopiesInsideTheRangeAndToTheSourceOtherwise) {
    MeasureList list;
    const int outside = add(list, circle(0, 0, 100));   // 1
    const int a = add(list, circle(1000, 0, 100));      // 2
    // Record 3 refers to record 2 inside the range and to record 1 outside it. Record 4 refers to
    // record 5, which comes after it in the range.
    add(list, relation(211, a, outside));               // 3: refers inside and outside
    add(list, relation(211, 5, a));                     // 4: refers to the later record 5
    add(list, circle(2000, 0, 100));                    // 5
    ScriptedHost host;
    RangeRequest q = req(rangeop::Copy, 2, 5);
    ASSERT_TRUE(applyRangeOperation(list, q, DisplayState{}, host).ok);
    ASSERT_EQ(list.count(), 9);
    // A reference to an earlier record in the range follows that record to its copy. A reference
    // to a later record, or to one outside the range, keeps the source.
    EXPECT_EQ(list.at(6).topLight[1], list.at(5).id);  // the copy of record 2
    EXPECT_EQ(list.at(6).topLight[2], outside);        // outside the range: the source
    EXPECT_EQ(list.at(7).topLight[1], 5);              // later in the range: the source
    EXPECT_EQ(list.at(7).topLight[2], list.at(5).id);
}

TEST(RangeOps, TransformsOfTheRange) {
    struct Case {
        int op;
        const char* dx;
        const char* dy;
        const char* rot;
        double x0, y0, x2, y2;
    } cases[] = {
        {rangeop::DataOffset, "1", "-2", "0", 2000, -2000, 3000, -1000},
        {rangeop::Rotation, "0", "0", "90", 0, 1000, -1000, 2000},
        {rangeop::MirrorTopBottom, "0", "0", "0", 1000, 0, 2000, -1000},
        {rangeop::MirrorLeftRight, "0", "0", "0", -1000, 0, -2000, 1000},
        {rangeop::Expansion, "2", "3", "0", 2000, 0, 4000, 3000},
    };
    // Worked values for the two-point record with centre (1000, 0) and ends (0, 0) and (2000,
    // 1000). Offset (1, −2) mm adds (1000, −2000), and 90° turns (2000, 1000) into (−1000, 2000).
    // Top-bottom mirroring negates Y and left-right negates X. Expansion (2, 3) multiplies X by 2
    // and Y by 3, giving (4000, 3000).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        MeasureList list;
        add(list, twoPoint(0, 0, 2000, 1000));
        list.at(0).x[0] = 1000;
        list.at(0).y[0] = 0;
        ScriptedHost host;
        RangeRequest q = req(c.op, 1, 1);
        q.offsetX = c.dx;
        q.offsetY = c.dy;
        q.rotation = c.rot;
        ASSERT_TRUE(applyRangeOperation(list, q, DisplayState{}, host).ok);
        EXPECT_NEAR(list.at(0).x[0], c.x0, 1e-9);
        EXPECT_NEAR(list.at(0).y[0], c.y0, 1e-9);
        EXPECT_NEAR(list.at(0).x[2], c.x2, 1e-9);
        EXPECT_NEAR(list.at(0).y[2], c.y2, 1e-9);
        // The stored length stays as measured in every case, expansion included.
        EXPECT_EQ(list.at(0).value1, std::hypot(2000.0, 1000.0));
    }
}

TEST(RangeOps, MirrorTwiceRestoresEveryCoordinate) {
    MeasureList list;
    add(list, twoPoint(123.5, -7, 2000.25, 1000));
    add(list, circle(-5, 6, 7));
    const std::string before = bytes(list);
    ScriptedHost host;
    // Mirroring negates coordinates, which is exact in floating point, so two mirrors restore
    // every byte.
    for (int i = 0; i < 2; ++i) applyRangeOperation(list, req(rangeop::MirrorLeftRight, 1, 2), DisplayState{}, host);
    EXPECT_EQ(bytes(list), before);
}

TEST(RangeOps, CentreOfGravityWeighsCirclesAndRectanglesOnly) {
    MeasureList list;
    add(list, circle(0, 0, 2000));
    add(list, circle(10000, 0, 4000));
    add(list, twoPoint(50000, 0, 60000, 0));
    ScriptedHost host;
    // Circles are weighted by diameter squared: (0·2000² + 10000·4000²) / (2000² + 4000²) = 8000.
    // The two-point record adds no weight.
    ASSERT_TRUE(applyRangeOperation(list, req(rangeop::Gravity, 1, 3), DisplayState{}, host).ok);
    ASSERT_EQ(list.count(), 4);
    // The result is appended as a kind-250 record under the next id.
    EXPECT_EQ(list.at(3).kind, 250);
    EXPECT_NEAR(list.at(3).x[0], 8000, 1e-9);
    EXPECT_NEAR(list.at(3).y[0], 0, 1e-9);
    EXPECT_EQ(list.at(3).id, 4);
    // Without any weight nothing is appended and the operator is told.
    RangeResult r = applyRangeOperation(list, req(rangeop::Gravity, 3, 3), DisplayState{}, host);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(list.count(), 4);
    EXPECT_FALSE(host.messages.empty());
}

TEST(RangeOps, DeleteAsksOncePerDeletedRecordAndRemovesDependants) {
    MeasureList list;
    const int c1 = add(list, circle(0, 0, 1));
    const int c2 = add(list, circle(1, 0, 1));
    add(list, relation(214, c1, c2));
    add(list, relation(215, c1, c2));
    add(list, circle(5, 0, 1));
    ScriptedHost host;
    // Deleting records 1 and 2 also removes relations 3 and 4, which refer to both. Once record
    // 1's question has taken them, record 2 has no dependants left to ask about.
    RangeResult r = applyRangeOperation(list, req(rangeop::Delete, 1, 2), DisplayState{}, host);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.refreshGrid);
    EXPECT_EQ(host.questions.size(), 1u);  // record 2's dependants went with record 1
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).id, 5);
}

TEST(RangeOps, RefusedInputChangesNothing) {
    struct Case {
        const char* what;
        RangeRequest q;
        const char* message;
        RangeField focus;
    } cases[] = {
        {"from below 1", req(rangeop::DataOffset, 0, 2), "Data error, Please input again.", RangeField::From},
        {"to beyond count", req(rangeop::DataOffset, 1, 3), "Data error, Please input again.", RangeField::To},
        {"copies below 1", [] { auto q = req(rangeop::Copy, 1, 2); q.copies = "0"; return q; }(),
         "Data error, Please input again.", RangeField::Copies},
        {"text in offset", [] { auto q = req(rangeop::Copy, 1, 2); q.offsetX = "1O"; return q; }(),
         "Data error, Please input again.", RangeField::OffsetX},
        {"relation number beyond count", [] { auto q = req(213, 1, 2); q.offsetX = "1"; q.offsetY = "3"; return q; }(),
         "Data error, Please input again.", RangeField::OffsetY},
        {"text in rotation", [] { auto q = req(rangeop::Rotation, 1, 2); q.rotation = "abc"; return q; }(),
         "Data error, Please input again.", RangeField::Rotation},
    };
    // Each case spoils one field of an otherwise valid request on a two-record list. For relation
    // kind 213 the offset fields hold record numbers, so 3 is beyond the list. The list must stay
    // byte-for-byte unchanged, and exactly one message must be shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeasureList list;
        add(list, circle(0, 0, 1));
        add(list, circle(1, 0, 1));
        const std::string before = bytes(list);
        ScriptedHost host;
        RangeResult r = applyRangeOperation(list, c.q, DisplayState{}, host);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.focus, c.focus);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], c.message);
        EXPECT_EQ(bytes(list), before);
    }
    MeasureList empty;
    ScriptedHost host;
    // An empty list refuses a range operation with its own message.
    EXPECT_FALSE(applyRangeOperation(empty, req(rangeop::DataOffset, 1, 0), DisplayState{}, host).ok);
    EXPECT_EQ(host.messages.back(), "There isn't any data !");
    // The angle input works without records: it parses the angle and returns it in the result.
    RangeRequest angle;
    angle.op = rangeop::AngleInput;
    angle.rotation = "1.5";
    RangeResult r = applyRangeOperation(empty, angle, DisplayState{}, host);
    EXPECT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.angle, 1.5);
}

TEST(RangeOps, TolerancesOriginsAndRelations) {
    MeasureList list;
    const int a = add(list, circle(0, 0, 10000));
    const int b = add(list, circle(20000, 0, 6000));
    MeasureRecord ang = MeasureRecord::zero();
    ang.kind = 121;
    add(list, ang);
    DisplayState d;
    ScriptedHost host;
    RangeRequest q = req(rangeop::Tolerances, 1, 3);
    // Tolerances are typed in mm and stored in µm, so 0.01 becomes 10 and 0.02 becomes 20.
    q.offsetX = "0.01";
    q.offsetY = "0.02";  // stored as typed, not negated
    RangeResult r = applyRangeOperation(list, q, d, host);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.refreshGrid);  // view mode 0
    EXPECT_DOUBLE_EQ(list.at(0).upperTol, 10);
    EXPECT_DOUBLE_EQ(list.at(0).lowerTol, 20);
    // Record 3 is an angle of kind 121, so its tolerance keeps the typed value.
    EXPECT_DOUBLE_EQ(list.at(2).upperTol, 0.01);  // angles never scaled
    // Records 2 and 3 take origin 1, and record 1, outside the range, keeps 0.
    q = req(rangeop::MultiOrigin, 2, 3);
    q.origin = "1";
    applyRangeOperation(list, q, d, host);
    EXPECT_EQ(list.at(1).originNo, 1);
    EXPECT_EQ(list.at(0).originNo, 0);
    // For a relation kind, offsetX and offsetY name records 1 and 2, and the new relation is
    // appended as record 4.
    q = req(214, 1, 3);
    q.offsetX = "1";
    q.offsetY = "2";
    ASSERT_TRUE(applyRangeOperation(list, q, d, host).ok);
    const MeasureRecord& rel = list.at(3);
    EXPECT_EQ(rel.kind, 214);
    EXPECT_EQ(rel.topLight[1], a);
    EXPECT_EQ(rel.topLight[2], b);
    // 28000 is the 20000 centre distance plus both radii, 5000 and 3000.
    EXPECT_DOUBLE_EQ(rel.value1, 28000);
    EXPECT_EQ(rel.id, 4);
    // The origin offset comes back converted from 1.5 mm to 1500 µm.
    q = req(rangeop::OriginOffset, 1, 1);
    q.offsetX = "1.5";
    r = applyRangeOperation(list, q, d, host);
    EXPECT_DOUBLE_EQ(r.originDx, 1500);
}

TEST(CopyConnect, ShiftsToTheTargetTurnsMirrorsAndSetsTheNewOrigin) {
    MeasureList list;
    add(list, circle(1000, 1000, 100));
    add(list, twoPoint(1000, 1000, 3000, 1000));
    ScriptedHost host;
    CopyConnectRequest q;
    q.from = "2";
    q.to = "1";  // swapped
    q.base = "1";
    q.x = "10";
    q.y = "0";
    q.rotation = 90;
    q.newOrigin = true;
    // Base record 1 at (1000, 1000) goes to the target (10 mm, 0). The whole range shifts by
    // (9000, −1000) and then turns 90° about the target.
    CopyConnectResult r = applyCopyConnect(list, q, DisplayState{}, host);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(list.count(), 4);
    EXPECT_NEAR(list.at(2).x[0], 10000, 1e-9);
    EXPECT_NEAR(list.at(2).y[0], 0, 1e-9);
    EXPECT_NEAR(list.at(3).x[2], 10000, 1e-9);  // (12000, 0) turned 90° about (10000, 0)
    EXPECT_NEAR(list.at(3).y[2], 2000, 1e-9);
    // Because a new origin was requested, the copies take origin 3, the number of the first copy.
    EXPECT_EQ(list.at(2).originNo, 3);
    EXPECT_EQ(list.at(3).id, 4);
    q.rotation = 0;
    q.mirror = ConnectMirror::LeftRight;
    q.newOrigin = false;
    q.from = "2";
    q.to = "2";
    applyCopyConnect(list, q, DisplayState{}, host);
    // Record 2 is copied alone with the same base: its end at 3000 shifts to 12000 and mirrors
    // about the target X of 10000 to 8000.
    EXPECT_NEAR(list.at(4).x[2], 2 * 10000 - 12000, 1e-9);
    // Bad numbers: string 6104 and no change; an empty list: string 6028.
    const std::string before = bytes(list);
    // Record 9 does not exist, so the base is refused with text 6104 and focus goes to that field.
    q.base = "9";
    r = applyCopyConnect(list, q, DisplayState{}, host);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focus, ConnectField::Base);
    EXPECT_EQ(host.messages.back(), text(6104));
    EXPECT_EQ(bytes(list), before);
    MeasureList empty;
    applyCopyConnect(empty, q, DisplayState{}, host);
    EXPECT_EQ(host.messages.back(), text(6028));
    // The base point text shows µm as mm with four decimals, followed by a space.
    EXPECT_EQ(basePointText(-12345.6, DisplayState{}), "-12.3456 ");
}

TEST(KindSwitch, AutomaticAndManualKindsSwapAndDistancesAsk) {
    struct Case {
        int from;
        bool answer;
        int to;
        bool asks;
    } cases[] = {{1, true, 101, false},  {103, true, 3, false}, {11, true, 111, false}, {19, true, 113, false},
                 {17, true, 117, false}, {42, true, 141, false}, {141, true, 42, false}, {111, true, 11, true},
                 {111, false, 18, true}, {114, false, 20, true}, {113, true, 12, true},  {250, true, 250, false}};
    // Most kinds swap between automatic and manual forms without asking. Distance kinds 111, 113
    // and 114 ask, and the answer picks the target: 111 goes to 11 on yes and to 18 on no. Kind
    // 250 stays as it is.
    for (const auto& c : cases) {
        MeasureList list;
        MeasureRecord r = MeasureRecord::zero();
        r.kind = c.from;
        add(list, r);
        ScriptedHost host;
        host.answers = {c.answer};
        switchKind(list, 0, host);
        EXPECT_EQ(list.at(0).kind, c.to) << c.from;
        EXPECT_EQ(host.questions.size(), c.asks ? 1u : 0u) << c.from;
    }
}

TEST(Modify, OpeningPresetsAndTheRulesOfOk) {
    MeasureList list;
    MeasureRecord c = circle(1000, 2000, 1000);
    add(list, c);
    add(list, c);
    DisplayState d;
    ScriptedHost host;
    // The list has two records, so row 3 is the empty row after them and is refused with text
    // 6046.
    EXPECT_FALSE(openModify(list, 3, d, host));  // the empty last row
    EXPECT_EQ(host.messages.back(), text(6046));
    // Row 2 opens record 2. Its nominal is preset from the diameter of 1000 µm, stored in the
    // record and shown in mm as 1.000, with default tolerances of ±0.1.
    auto s = openModify(list, 2, d, host);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(list.at(1).nominal, 1000);  // nominal preset from the measured value, kept
    EXPECT_EQ(s->nominal, "1.000");
    EXPECT_EQ(s->upperTol, "0.1");
    EXPECT_EQ(s->lowerTol, "-0.1");
    EXPECT_EQ(s->nominalLabel, "D-Standard : ");
    EXPECT_EQ(s->labelRecord, "It's Modifying the datum of NO. 2");
    // A lower tolerance typed without a sign gains a minus when the field is left, and one that is
    // already negative is kept.
    EXPECT_EQ(lowerTolOnExit("0.05"), "-0.05");
    EXPECT_EQ(lowerTolOnExit("-0.05"), "-0.05");
    s->lowerTol = "0.05";
    s->upperTol = "0.02";
    s->x = "5";
    s->remark = "A B";
    // Applying stores the lower tolerance 0.05 as −50 µm, the upper 0.02 as 20 µm and X 5 mm as
    // 5000 µm.
    ModifyResult r = applyModify(list, *s, d, host);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(list.at(1).lowerTol, -50);
    EXPECT_DOUBLE_EQ(list.at(1).upperTol, 20);
    EXPECT_DOUBLE_EQ(list.at(1).x[0], 5000);
    EXPECT_EQ(list.at(1).nameText(), "A B");
    // Refusals leave the record as it was.
    const std::string before = bytes(list);
    // Origin 3 is above the record number 2, so it is refused.
    s->origin = "3";
    r = applyModify(list, *s, d, host);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focus, ModifyField::Origin);
    EXPECT_EQ(host.messages.back(), "Origin couldn't be graeter than the record number.");
    s->origin = "1";
    // A 20-character remark is over the name limit, and so are ten Chinese characters taking 20
    // bytes in Big5. Nine such characters, 27 bytes in UTF-8, are accepted below, so the limit
    // counts Big5 bytes.
    s->remark = "12345678901234567890";
    r = applyModify(list, *s, d, host);
    EXPECT_EQ(r.focus, ModifyField::Remark);
    s->remark = "定位孔左上角第一排十";  // ten Chinese characters: 20 bytes in Big5
    r = applyModify(list, *s, d, host);
    EXPECT_EQ(r.focus, ModifyField::Remark);
    s->remark = "ok";
    s->nominal = "x";
    r = applyModify(list, *s, d, host);
    EXPECT_EQ(r.focus, ModifyField::Nominal);
    // None of the refusals above changed the list.
    EXPECT_EQ(bytes(list), before);
    s->nominal = "1";
    // A change of view mode is reported back to the caller.
    s->viewMode = 1;
    r = applyModify(list, *s, d, host);
    EXPECT_TRUE(r.viewModeChanged);
    EXPECT_EQ(stopButtonText(true), text(6230) + "-On");
    // A nine-character Chinese name from the machine's own files (18 bytes in Big5, 27 in UTF-8) is
    // shown in the dialog and taken back unchanged.
    s->remark = "定位孔左上角第一排";
    r = applyModify(list, *s, d, host);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(list.at(1).nameText(), "定位孔左上角第一排");
}

}  // namespace z9
