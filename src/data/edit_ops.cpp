/*
 * Runs the range dialog's operations, copy connect, the kind switch and the Delete key on a
 * MeasureList. Each entry point first parses the dialog texts with parseWholeNumber and
 * parseWholeInt; the first bad field shows a message through the host and returns with that field
 * as the focus, before the list is touched. New records take their id from list.nextId and are
 * added with appendCopy; when an append is refused, truncate restores the record count and nextId
 * saved before the first append. shiftRecord, rotateRecord and mirrorRecord move the points a
 * record's kind carries, and both copy paths use them. Lengths typed in the display unit are
 * multiplied by display.unitFactor.
 */
#include "data/edit_ops.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "data/kinds.h"
#include "data/relations.h"
#include "geometry/plane.h"
#include "shell/operator_host.h"
#include "shell/texts.h"
#include "shell/units.h"
#include "shell/c_numbers.h"

namespace z9 {

namespace {

constexpr const char* kNoData = "There isn't any data !";
constexpr const char* kDataError = "Data error, Please input again.";

// Labels for the two record-number fields of a relation operation; the second flag picks the label
// of the second field. Any op outside the listed cases gets an empty label.
const char* relationLabel(int kind, bool second) {
    switch (kind) {
        case 211: case 212: case 213: return second ? "2nd Point NO.:" : "1st Point NO.:";
        case 214: case 215: case 220: return second ? "2nd Circle NO.:" : "1st Circle NO.:";
        case 216: return second ? "Line NO.:" : "Point NO.:";
        case 217: return second ? "2nd Line NO.:" : "1st Line NO.:";
        case 218: case 219: return second ? "Line NO.:" : "Circle NO.:";
    }
    return "";
}

// Dialog captions for the non-relation operations; an unknown op falls back to "Copy".
const char* opTitle(int op) {
    switch (op) {
        case rangeop::Copy: return "拷貝";
        case rangeop::DataOffset: return "資料位移";
        case rangeop::OriginOffset: return "原點位移";
        case rangeop::Rotation: return "資料旋轉";
        case rangeop::MirrorTopBottom: return "上下鏡射";
        case rangeop::MirrorLeftRight: return "左右鏡射";
        case rangeop::Expansion: return "膨脹系數修正";
        case rangeop::Gravity: return "Gravity";
        case rangeop::Delete: return "刪除";
        case rangeop::MultiOrigin: return "Multi origin";
        case rangeop::Tolerances: return "Tolerance";
        case rangeop::AngleInput: return "輸入角度差";
    }
    return "Copy";
}

// Rotates one point in place about (cx, cy), writing the result of rotateAbout back into both
// references.
void turnPoint(double& x, double& y, double cx, double cy, double angle) {
    const PointF q = rotateAbout({x, y}, {cx, cy}, angle);
    x = q.x;
    y = q.y;
}

}  // namespace

void shiftRecord(MeasureRecord& r, double dx, double dy) {
    // A zero offset returns at once and leaves the record untouched.
    if (dx == 0.0 && dy == 0.0) return;
    const int n = offsetPointsOf(r.kind);
    // The loop is inclusive: it moves slots 0 through n, so offsetPointsOf gives the last slot
    // index, not a count.
    for (int i = 0; i <= n; ++i) {
        r.x[static_cast<std::size_t>(i)] += dx;
        r.y[static_cast<std::size_t>(i)] += dy;
    }
}

void rotateRecord(MeasureRecord& r, double cx, double cy, double angle) {
    // Slots 0 through turnPointsOf(kind), inclusive, are turned. A kind may turn more slots than
    // it shifts, because this count is separate from the one shiftRecord uses.
    const int n = turnPointsOf(r.kind);
    for (int i = 0; i <= n; ++i) turnPoint(r.x[static_cast<std::size_t>(i)], r.y[static_cast<std::size_t>(i)], cx, cy, angle);
}

void mirrorRecord(MeasureRecord& r, bool leftRight, double centre) {
    const int n = turnPointsOf(r.kind);
    for (int i = 0; i <= n; ++i) {
        double& v = leftRight ? r.x[static_cast<std::size_t>(i)] : r.y[static_cast<std::size_t>(i)];
        // Reflection about the line at `centre`: v becomes 2·centre − v. With centre 10, a value
        // of 4 becomes 16; with centre 0 it only flips sign.
        v = 2.0 * centre - v;
    }
}

RangeDialogSetup rangeDialogSetup(int op, const MeasureList& list, const DisplayState& display) {
    RangeDialogSetup s;
    // The range's end field is preset to the record count, so by default the range covers the
    // whole list.
    s.to = std::to_string(list.count());
    s.unitLabel = "Unit : " + display.unitName();
    s.title = rangeop::isRelation(op) ? kindName(op) : opTitle(op);
    switch (op) {
        case rangeop::Copy:
            s.showRange = s.showOffsets = s.showOrigin = s.showCopies = s.showRotation = true;
            break;
        case rangeop::DataOffset: s.showRange = s.showOffsets = true; break;
        case rangeop::OriginOffset: s.showOffsets = true; break;
        case rangeop::Rotation: s.showRange = s.showRotation = true; break;
        case rangeop::MirrorTopBottom:
        case rangeop::MirrorLeftRight:
        case rangeop::Gravity:
        case rangeop::Delete: s.showRange = true; break;
        case rangeop::Expansion:
            s.showRange = s.showOffsets = true;
            // Expansion multiplies coordinates by the two fields, so both are preset to 1, which
            // leaves the records unchanged.
            s.offsetX = s.offsetY = "1";
            break;
        case rangeop::MultiOrigin: s.showRange = s.showOrigin = true; break;
        case rangeop::Tolerances:
            s.showRange = s.showOffsets = true;
            s.offsetXLabel = "Up Tolerance :";
            s.offsetYLabel = "Low Tolerance :";
            s.offsetX = "0.01";
            s.offsetY = "-0.01";
            break;
        case rangeop::AngleInput: s.showRotation = true; break;
        default:
            if (rangeop::isRelation(op)) {
                s.showOffsets = true;
                s.offsetXLabel = relationLabel(op, false);
                s.offsetYLabel = relationLabel(op, true);
                s.offsetX = "1";
                // The second record number of a relation is preset to the last record, and the
                // first to record 1.
                s.offsetY = std::to_string(list.count());
            }
    }
    return s;
}

RangeResult applyRangeOperation(MeasureList& list, const RangeRequest& q, const DisplayState& display,
                                OperatorHost& host) {
    RangeResult res;
    const int op = q.op;
    // Shows the message, records the field that gets the focus and returns the result with ok
    // still false.
    auto refuse = [&](RangeField f, const char* msg = kDataError) {
        host.showMessage(msg);
        res.focus = f;
        return res;
    };
    // The angle input only parses and returns the angle. It comes before the empty-list check, so
    // it also works when there are no records.
    if (op == rangeop::AngleInput) {
        if (!parseWholeNumber(q.rotation, res.angle)) return refuse(RangeField::Rotation);
        res.ok = true;
        return res;
    }
    if (list.empty()) return refuse(RangeField::None, kNoData);
    // An origin offset leaves the list unchanged. The offset is converted to µm and returned for
    // the caller to apply.
    if (op == rangeop::OriginOffset) {
        double dx = 0, dy = 0;
        if (!parseWholeNumber(q.offsetX, dx)) return refuse(RangeField::OffsetX);
        if (!parseWholeNumber(q.offsetY, dy)) return refuse(RangeField::OffsetY);
        res.originDx = dx * display.unitFactor;
        res.originDy = dy * display.unitFactor;
        res.ok = true;
        return res;
    }
    int from = 0, to = 0;
    // From and to are 1-based. From must be at least 1 and to at most the count. When from is
    // above to the range is empty: the loops do nothing, and Copy appends nothing because of the
    // std::max.
    if (!parseWholeInt(q.from, from) || from < 1) return refuse(RangeField::From);
    if (!parseWholeInt(q.to, to) || to > list.count()) return refuse(RangeField::To);
    const int first = from - 1;  // 0-based range [first, last]
    const int last = to - 1;
    // The count and the id counter before any change; undoAppends returns to them.
    const int count0 = list.count();
    const int nextId0 = list.nextId;

    // Every field is read before anything changes.
    double dx = 0, dy = 0, angle = 0;
    int copies = 1, origin = 0;
    const bool needsOffsets = op == rangeop::Copy || op == rangeop::DataOffset || op == rangeop::Expansion ||
                              op == rangeop::Tolerances;
    if (needsOffsets) {
        if (!parseWholeNumber(q.offsetX, dx)) return refuse(RangeField::OffsetX);
        if (!parseWholeNumber(q.offsetY, dy)) return refuse(RangeField::OffsetY);
    }
    if (op == rangeop::Copy || op == rangeop::Rotation)
        if (!parseWholeNumber(q.rotation, angle)) return refuse(RangeField::Rotation);
    if (op == rangeop::Copy) {
        if (!parseWholeInt(q.copies, copies) || copies < 1) return refuse(RangeField::Copies);
        if (!parseWholeInt(q.origin, origin) || origin < 0) return refuse(RangeField::Origin);
    }
    if (op == rangeop::MultiOrigin)
        if (!parseWholeInt(q.origin, origin) || origin < 0) return refuse(RangeField::Origin);

    // Removes every record appended by this call and puts nextId back, so a refused append leaves
    // the list as it was. The result is returned with ok false and appended 0.
    auto undoAppends = [&] {
        list.truncate(count0, nextId0);
        res.appended = 0;
        return res;
    };
    // Applies f to each record in [first, last] in place, then calls list.touch once after the
    // whole range.
    auto forRange = [&](auto&& f) {
        for (int p = first; p <= last; ++p) f(list.at(p));
        list.touch();
    };

    switch (op) {
        case rangeop::Copy: {
            const double f = display.unitFactor;
            // Copies of a round k: 1 .. copies.
            long long total = static_cast<long long>(copies) * std::max(0, last - first + 1);
            if (total > 50'000'000) return refuse(RangeField::Copies);
            list.reserveRecords(count0 + static_cast<int>(total));
            // The index is built before any append, so ids.position finds source records only.
            // Copies made in this call are not indexed.
            const IdIndex ids(list);  // positions of the source records by id
            // Round j shifts its copies by j times the offset. With dx = 1 and a unitFactor of
            // 1000, round 2 moves its copies 2000 in x. The rotation is not scaled by j: every
            // round turns by the same angle about (0, 0).
            for (int j = 1; j <= copies; ++j) {
                // c is the position where this round's first copy will land, because the round
                // appends in source order.
                const int c = list.count();
                for (int k = first; k <= last; ++k) {
                    MeasureRecord r = list.at(k);
                    if (origin != 0) r.originNo = origin;
                    r.id = list.nextId;
                    shiftRecord(r, j * dx * f, j * dy * f);
                    if (angle != 0.0) rotateRecord(r, 0.0, 0.0, angle);
                    if (kind::isRelation(r.kind)) {
                        // A reference to a record copied earlier in this round points to its copy; any
                        // other reference stays with the source record.
                        for (int t = 1; t <= 2; ++t) {
                            const int i = ids.position(r.topLight[static_cast<std::size_t>(t)]);
                            // A reference to source position i with first ≤ i < k is redirected to
                            // the copy at c + i − first. For example, with first 4, c 20 and a
                            // reference to position 5, the copy at 21 is used. A reference to a
                            // later record in the range keeps pointing at the source record.
                            if (i >= first && i < k) r.topLight[static_cast<std::size_t>(t)] =
                                static_cast<std::int16_t>(list.at(c + i - first).id);
                        }
                    }
                    if (!list.appendCopy(r, &host)) return undoAppends();
                    ++res.appended;
                }
            }
            break;
        }
        case rangeop::DataOffset:
            forRange([&](MeasureRecord& r) { shiftRecord(r, dx * display.unitFactor, dy * display.unitFactor); });
            break;
        case rangeop::Rotation:
            forRange([&](MeasureRecord& r) { rotateRecord(r, 0.0, 0.0, angle); });
            break;
        case rangeop::MirrorTopBottom:
            forRange([&](MeasureRecord& r) { mirrorRecord(r, false, 0.0); });
            break;
        case rangeop::MirrorLeftRight:
            forRange([&](MeasureRecord& r) { mirrorRecord(r, true, 0.0); });
            break;
        case rangeop::Expansion:
            forRange([&](MeasureRecord& r) {
                for (int i = 0; i < kSlots; ++i) {
                    r.x[static_cast<std::size_t>(i)] *= dx;
                    r.y[static_cast<std::size_t>(i)] *= dy;
                }
            });
            break;
        case rangeop::Gravity: {
            // Weighted mean of the x[0], y[0] positions. Kinds 1, 2, 101 and 102 weigh
            // π·(value1/2)², and kinds 31, 131 and 132 weigh value1·value2. All other kinds weigh
            // 0 and do not count. For example, value1 = 2 weighs π, and 2 by 3 weighs 6.
            double sw = 0, sx = 0, sy = 0;
            for (int p = first; p <= last; ++p) {
                const MeasureRecord& r = list.at(p);
                double w = 0;
                if (r.kind == 1 || r.kind == 2 || r.kind == 101 || r.kind == 102)
                    w = std::numbers::pi * (r.value1 / 2) * (r.value1 / 2);
                else if (r.kind == 31 || r.kind == 131 || r.kind == 132)
                    w = r.value1 * r.value2;
                sw += w;
                sx += w * r.x[0];
                sy += w * r.y[0];
            }
            // When nothing in the range has weight, only the message is shown: the list does not
            // change and ok stays false.
            if (sw == 0.0) {
                host.showMessage("There isn't any circle or rectangle in this range !");
                return res;
            }
            MeasureRecord g = MeasureRecord::zero();
            g.kind = kind::Gravity;
            g.x[0] = sx / sw;
            g.y[0] = sy / sw;
            g.id = list.nextId;
            if (!list.appendCopy(g, &host)) return undoAppends();
            res.appended = 1;
            break;
        }
        case rangeop::Delete: {
            bool any = false;
            // Records are only marked inside the loop. Compaction waits until after it, so p keeps
            // counting over the positions the range had when the loop started.
            for (int p = first; p <= last; ++p) {
                list.resetDeleteConfirmation();
                any = list.markDeleted(p, &host) || any;
            }
            if (any) list.compact();
            res.ok = true;
            res.refreshGrid = any;
            return res;
        }
        case rangeop::MultiOrigin:
            forRange([&](MeasureRecord& r) { r.originNo = origin; });
            break;
        case rangeop::Tolerances:
            forRange([&](MeasureRecord& r) {
                // Angle kinds take the typed tolerance as it is. All other kinds convert it from
                // the display unit with unitFactor.
                const double f = kind::isAngleKind(r.kind) ? 1.0 : display.unitFactor;
                r.upperTol = dx * f;
                r.lowerTol = dy * f;
            });
            res.ok = true;
            // Unlike the other range operations, tolerances ask for a grid rebuild only when
            // gridViewMode is 1.
            res.refreshGrid = display.gridViewMode == 1;
            return res;
        default: {
            if (!rangeop::isRelation(op)) return refuse(RangeField::None);
            int a = 0, b = 0;
            // a and b are 1-based record positions. The new record stores the ids of those
            // records, not the positions, in topLight[1] and topLight[2].
            if (!parseWholeInt(q.offsetX, a) || a < 1 || a > list.count()) return refuse(RangeField::OffsetX);
            if (!parseWholeInt(q.offsetY, b) || b < 1 || b > list.count()) return refuse(RangeField::OffsetY);
            MeasureRecord r = MeasureRecord::zero();
            r.kind = op;
            r.topLight[1] = static_cast<std::int16_t>(list.at(a - 1).id);
            r.topLight[2] = static_cast<std::int16_t>(list.at(b - 1).id);
            r.id = list.nextId;
            if (!list.appendCopy(r, &host)) return undoAppends();
            // The relation's values are computed once the record sits at the end of the list.
            computeRelation(list, list.count() - 1);
            res.appended = 1;
        }
    }
    res.ok = true;
    res.refreshGrid = true;
    return res;
}

CopyConnectResult applyCopyConnect(MeasureList& list, const CopyConnectRequest& q, const DisplayState& display,
                                   OperatorHost& host) {
    CopyConnectResult res;
    if (list.empty()) {
        host.showMessage(text(6028));
        return res;
    }
    auto refuse = [&](ConnectField f) {
        host.showMessage(text(6104));
        res.focus = f;
        return res;
    };
    int from = 0, to = 0, base = 0;
    if (!parseWholeInt(q.from, from) || from < 1 || from > list.count()) return refuse(ConnectField::From);
    if (!parseWholeInt(q.to, to) || to < 1 || to > list.count()) return refuse(ConnectField::To);
    if (!parseWholeInt(q.base, base) || base < 1 || base > list.count()) return refuse(ConnectField::Base);
    double tx = 0, ty = 0;
    if (!parseWholeNumber(q.x, tx)) return refuse(ConnectField::X);
    if (!parseWholeNumber(q.y, ty)) return refuse(ConnectField::Y);
    // Only quarter turns are accepted. Any other rotation is refused, and no field gets the focus.
    if (q.rotation != 0 && q.rotation != 90 && q.rotation != 180 && q.rotation != 270) return refuse(ConnectField::None);
    // The range may be typed in either order.
    if (to < from) std::swap(from, to);
    tx *= display.unitFactor;
    ty *= display.unitFactor;
    // This offset moves the base record's x[0], y[0] onto the target point. With the base at x
    // 5000 and a target of 2000, every copy moves by −3000 in x. The rotation and the mirrors then
    // use the target point as their centre.
    const double ox = tx - list.at(base - 1).x[0];
    const double oy = ty - list.at(base - 1).y[0];
    const int count0 = list.count();
    const int nextId0 = list.nextId;
    list.reserveRecords(count0 + (to - from + 1));
    for (int k = from - 1; k <= to - 1; ++k) {
        MeasureRecord r = list.at(k);
        shiftRecord(r, ox, oy);
        if (q.rotation != 0) rotateRecord(r, tx, ty, q.rotation);
        if (q.mirror == ConnectMirror::LeftRight) mirrorRecord(r, true, tx);
        if (q.mirror == ConnectMirror::TopDown) mirrorRecord(r, false, ty);
        // The first copied record becomes the origin of the copies.
        if (q.newOrigin) r.originNo = count0 + 1;
        r.id = list.nextId;
        // A refused append drops all copies made so far and restores nextId, so ok stays false.
        if (!list.appendCopy(r, &host)) {
            list.truncate(count0, nextId0);
            return res;
        }
        ++res.appended;
    }
    res.ok = true;
    return res;
}

std::string basePointText(double micrometres, const DisplayState& display) {
    char buf[64];
    const CNumbers cNumbers;
    // The position is converted from µm to the display unit and printed with a sign, left-aligned,
    // with four decimals.
    std::snprintf(buf, sizeof buf, "%+-09.4lf", micrometres / display.unitFactor);
    return buf;
}

bool switchKind(MeasureList& list, int position, OperatorHost& host) {
    if (position < 0 || position >= list.count()) return false;
    MeasureRecord& r = list.at(position);
    int to = r.kind;
    // The kinds switch in fixed pairs. 11 and 18 both go to 111, 12 and 19 to 113, 13 and 20 to
    // 114. Switching back from those three asks the host which of the two kinds to use, and a yes
    // picks the first. Kinds not listed are refused.
    switch (r.kind) {
        case 1: to = 101; break;
        case 2: to = 102; break;
        case 3: to = 103; break;
        case 101: to = 1; break;
        case 102: to = 2; break;
        case 103: to = 3; break;
        case 11: case 18: to = 111; break;
        case 12: case 19: to = 113; break;
        case 13: case 20: to = 114; break;
        case 16: to = 112; break;
        case 17: to = 117; break;
        case 42: to = 141; break;
        case 112: to = 16; break;
        case 117: to = 17; break;
        case 141: to = 42; break;
        case 111: to = host.askYesNo("要改成兩圓中心距嗎？") ? 11 : 18; break;
        case 113: to = host.askYesNo("要改成兩圓中心Ｘ距嗎？") ? 12 : 19; break;
        case 114: to = host.askYesNo("要改成兩圓中心Ｙ距嗎？") ? 13 : 20; break;
        default: return false;
    }
    if (to == r.kind) return false;
    r.kind = to;
    return true;
}

bool deleteRecordWithDependants(MeasureList& list, int position, OperatorHost& host) {
    // Only one record is marked, and its dependants come with it. Compaction runs only when the
    // mark succeeded, so a refusal leaves the list unchanged.
    list.resetDeleteConfirmation();
    if (!list.markDeleted(position, &host)) return false;
    list.compact();
    return true;
}

}  // namespace z9
