/*
 * Recomputes derived records in place. computeRelation finds the two records a relation refers to
 * by id, copies their points into slots 1 to 4 and derives point 0 and value1 with the plane
 * helpers. recomputeOriginKind does the same for kinds 24 to 26 from the record that originNo
 * names, once originCounts accepts it.
 */
#include "data/relations.h"

#include <cmath>

#include "geometry/plane.h"

namespace z9 {

namespace {

PointF pointOf(const MeasureRecord& r, int i) { return {r.x[static_cast<std::size_t>(i)], r.y[static_cast<std::size_t>(i)]}; }

void setPoint(MeasureRecord& r, int i, double x, double y, double z) {
    r.x[static_cast<std::size_t>(i)] = x;
    r.y[static_cast<std::size_t>(i)] = y;
    r.z[static_cast<std::size_t>(i)] = z;
}

void copyPoint(MeasureRecord& dst, int di, const MeasureRecord& src, int si) {
    setPoint(dst, di, src.x[static_cast<std::size_t>(si)], src.y[static_cast<std::size_t>(si)],
             src.z[static_cast<std::size_t>(si)]);
}

}  // namespace

bool computeRelation(MeasureList& list, int position, const IdIndex* ids) {
    if (position < 0 || position >= list.count()) return false;
    MeasureRecord& r = list.at(position);
    if (r.kind < 211 || r.kind > 220) return false;
    // With an IdIndex each lookup is constant time; without one it is a list search. A negative
    // position means the id is missing, and the record is left untouched.
    const int ia = ids ? ids->position(r.topLight[1]) : list.indexOfId(r.topLight[1]);
    const int ib = ids ? ids->position(r.topLight[2]) : list.indexOfId(r.topLight[2]);
    if (ia < 0 || ib < 0) return false;
    // Copies: A or B may be the record itself.
    const MeasureRecord a = list.at(ia);
    const MeasureRecord b = list.at(ib);

    switch (r.kind) {
        // Point-to-point kinds take point 0 of A and of B as points 1 and 2, with point 0 at their
        // midpoint. For example, (1,2) and (4,6) give value1 5 for 211, 3 for 212 (y pinned to
        // point 1) and 4 for 213 (x pinned).
        case 211: case 212: case 213: case 214: case 215: case 220: {
            copyPoint(r, 1, a, 0);
            copyPoint(r, 2, b, 0);
            const PointF p1 = pointOf(r, 1), p2 = pointOf(r, 2);
            setPoint(r, 0, (r.x[1] + r.x[2]) / 2, (r.y[1] + r.y[2]) / 2, (r.z[1] + r.z[2]) / 2);
            const double d12 = distance(p1, p2);
            if (r.kind == 211) r.value1 = d12;
            if (r.kind == 212) {
                r.y[0] = r.y[1];
                r.value1 = std::fabs(r.x[1] - r.x[2]);
            }
            if (r.kind == 213) {
                r.x[0] = r.x[1];
                r.value1 = std::fabs(r.y[1] - r.y[2]);
            }
            if (r.kind == 214 || r.kind == 215 || r.kind == 220) {
                // 214 adds the mean of the two referenced values to the distance and 215 subtracts
                // it: distance 10 with values 2 and 4 gives 13 and 7.
                const double d1 = a.value1, d2 = b.value1;
                r.x[3] = d1;
                r.y[3] = d2;
                if (r.kind == 214) r.value1 = d12 + (d1 + d2) / 2;
                if (r.kind == 215) r.value1 = d12 - (d1 + d2) / 2;
                if (r.kind == 220) {
                    // For 220, point 0 is the midpoint of the two points extendBeyond gives for
                    // half of each referenced value taken negative; slots 4 and 5 are zeroed.
                    const PointF q5 = extendBeyond(p2, p1, -d1 / 2);
                    const PointF q4 = extendBeyond(p1, p2, -d2 / 2);
                    r.x[0] = (q4.x + q5.x) / 2;
                    r.y[0] = (q4.y + q5.y) / 2;
                    r.x[4] = r.y[4] = r.x[5] = r.y[5] = 0.0;
                }
            }
            return true;
        }
        // Point-to-line kinds measure A's point 0 against the line through B's points 1 and 2.
        // Point 0 becomes the foot of that point on the line, with its height interpolated along
        // the line.
        case 216: case 218: case 219: {
            copyPoint(r, 1, a, 0);
            copyPoint(r, 2, b, 1);
            copyPoint(r, 3, b, 2);
            const PointF p1 = pointOf(r, 1), p2 = pointOf(r, 2), p3 = pointOf(r, 3);
            const PointF foot = footOnLine(p2, p3, p1);
            setPoint(r, 0, foot.x, foot.y,
                     heightOnLine(foot, p2, r.z[2], p3, r.z[3]));
            r.value1 = distanceToLine(p2, p3, p1);
            const double da = a.value1;
            // 218 adds half of A's value and 219 subtracts it, keeping the magnitude: distance 5
            // with value 4 gives 7 and 3. Point 4 is placed from the foot by that half.
            if (r.kind == 218) {
                r.value1 = std::fabs(r.value1 + da / 2);
                const PointF p4 = extendBeyond(foot, p1, da / 2);
                r.x[4] = p4.x;
                r.y[4] = p4.y;
            }
            if (r.kind == 219) {
                r.value1 = std::fabs(r.value1 - da / 2);
                const PointF p4 = extendBeyond(foot, p1, -da / 2);
                r.x[4] = p4.x;
                r.y[4] = p4.y;
            }
            return true;
        }
        // Line-to-line: value1 is the mean distance of A's points 1 and 2 from B's line, and point
        // 0 is the foot of their midpoint (point 5) on that line.
        case 217: {
            copyPoint(r, 1, a, 1);
            copyPoint(r, 2, a, 2);
            copyPoint(r, 3, b, 1);
            copyPoint(r, 4, b, 2);
            const PointF p1 = pointOf(r, 1), p2 = pointOf(r, 2), p3 = pointOf(r, 3), p4 = pointOf(r, 4);
            r.value1 = (distanceToLine(p4, p3, p1) + distanceToLine(p4, p3, p2)) / 2;
            setPoint(r, 5, (p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (r.z[1] + r.z[2]) / 2);
            const PointF foot = footOnLine(p3, p4, pointOf(r, 5));
            setPoint(r, 0, foot.x, foot.y,
                     heightOnLine(foot, p3, r.z[3], p4, r.z[4]));
            return true;
        }
        default:
            return false;
    }
}

bool originCounts(const MeasureList& list, int position) {
    if (position < 0 || position >= list.count()) return false;
    const int o = list.at(position).originNo;
    // originNo is 1-based and may name this record or one before it: at position 4, values 1 to 5
    // count.
    return o > 0 && o <= position + 1;
}

bool recomputeOriginKind(MeasureList& list, int position, double currentZ) {
    if (position < 0 || position >= list.count()) return false;
    MeasureRecord& r = list.at(position);
    if (!isOriginKind(r.kind)) return false;
    PointF origin{};
    if (originCounts(list, position)) {
        const MeasureRecord& o = list.at(list.at(position).originNo - 1);
        origin = {o.x[0], o.y[0]};
    }
    // Kind 24 puts the origin in point 2 and measures its planar distance from point 1, with point
    // 0 at their midpoint: (3,4) against (0,0) gives 5, with point 0 at (1.5,2).
    if (r.kind == 24) {
        r.x[2] = origin.x;
        r.y[2] = origin.y;
        r.x[0] = (r.x[1] + r.x[2]) / 2;
        r.y[0] = (r.y[1] + r.y[2]) / 2;
        r.z[0] = currentZ;
        r.value1 = std::hypot(r.x[1] - r.x[2], r.y[1] - r.y[2]);
    } else {
        r.x[1] = origin.x;
        r.y[1] = origin.y;
        // The origin (point 1) against the measured line through points 3 and 2.
        const PointF p1 = pointOf(r, 1), p2 = pointOf(r, 2), p3 = pointOf(r, 3);
        r.value1 = distanceToLine(p3, p2, p1);
        const PointF foot = footOnLine(p3, p2, p1);
        r.x[0] = foot.x;
        r.y[0] = foot.y;
    }
    return true;
}

}  // namespace z9
