/*
 * Builds DXF text from measurement records or graphic elements through one writer object that
 * appends entities to a string and counts them. Each record or element is first checked for the
 * slots it needs and for finite coordinates after the unit conversion; a failed check counts it as
 * skipped instead of writing it. The caller then passes the returned text to writeDxfFile, which
 * replaces the file in one step.
 */
#include "graphic/dxf_writer.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "geometry/plane.h"
#include "graphic/graphic_drawing.h"
#include "shell/atomic_file.h"

namespace z9::graphic {

namespace {

// Entities are first checked (every number finite), then written.
class DxfText {
public:
    // The header ends with the group code 0 of the first entity; every entity method writes its
    // name next and ends with "  0\n", which opens the next entity or ENDSEC.
    explicit DxfText(double unitFactor, DxfCounts& counts) : f_(unitFactor), n_(counts) {
        out_ += "  0\nSECTION\n  2\nENTITIES\n  0\n";
    }
    // The text is moved out, so the object must not be written to afterwards.
    std::string finish() {
        out_ += "ENDSEC\n  0\nEOF\n";
        return std::move(out_);
    }

    static bool finite(std::initializer_list<double> vs) {
        for (double v : vs)
            if (!std::isfinite(v)) return false;
        return true;
    }
    // Points are tested after the division by the unit factor that len also does, so a zero factor
    // or an overflow skips the entity; radii are passed as the point {r, r} to use the same test.
    bool finitePoints(std::initializer_list<PointF> ps) const {
        for (const auto& p : ps)
            if (!std::isfinite(p.x / f_) || !std::isfinite(p.y / f_)) return false;
        return true;
    }

    void line(PointF a, PointF b) {
        out_ += "LINE\n  8\n0\n 10\n";
        len(a.x);
        out_ += " 20\n";
        len(a.y);
        out_ += " 30\n0\n 11\n";
        len(b.x);
        out_ += " 21\n";
        len(b.y);
        out_ += " 31\n0\n  0\n";
        ++n_.lines;
    }
    void circle(PointF c, double r) {
        out_ += "CIRCLE\n";
        centre(c, r);
        out_ += "  0\n";
        ++n_.circles;
    }
    // The angles (group codes 50 and 51) are written as the caller gives them, with four decimals
    // and without the unit factor.
    void arc(PointF c, double r, double start, double end) {
        out_ += "ARC\n";
        centre(c, r);
        out_ += " 50\n";
        num(start, 4);
        out_ += " 51\n";
        num(end, 4);
        out_ += "  0\n";
        ++n_.arcs;
    }
    void point(PointF p) {
        out_ += "POINT\n  8\n0\n 10\n";
        len(p.x);
        out_ += " 20\n";
        len(p.y);
        out_ += " 30\n0\n  0\n";
        ++n_.points;
    }
    void skip() { ++n_.skipped; }
    void reserve(std::size_t n) { out_.reserve(n); }

private:
    void centre(PointF c, double r) {
        out_ += "  8\n0\n 10\n";
        len(c.x);
        out_ += " 20\n";
        len(c.y);
        out_ += " 30\n0\n 40\n";
        len(r);
    }
    void len(double um) { num(um / f_, 6); }
    // std::to_chars in fixed format ignores the locale, so the decimal separator is always a
    // point.
    void num(double v, int decimals) {
        char buf[400];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        out_.append(buf, res.ec == std::errc{} ? static_cast<std::size_t>(res.ptr - buf) : 0);
        out_ += '\n';
    }

    std::string out_;
    double f_;
    DxfCounts& n_;
};

PointF slot(const MeasureRecord& r, int i) { return {r.x[static_cast<std::size_t>(i)], r.y[static_cast<std::size_t>(i)]}; }

bool taken(const MeasureRecord& r, std::initializer_list<int> slots) {
    for (int i : slots)
        if (slotEmpty(r, i)) return false;
    return true;
}

// Each case that writes returns; every break falls through to the skip at the end. Kinds without a
// case, 103 among them, give no entity.
void recordEntities(DxfText& d, const MeasureRecord& r) {
    switch (r.kind) {
    case 1: case 2: case 3: case 101: case 102: {
        const double rad = circleRadius(r);
        // Slot 0 is the centre; circleRadius halves value1 except for kind::AutoArc.
        if (!taken(r, {0}) || !d.finitePoints({slot(r, 0), {rad, rad}}) || !(rad > 0.0)) break;
        d.circle(slot(r, 0), rad);
        return;
    }
    case 11: case 12: case 13: case 14: case 15: case 24: case 111: case 113: case 114:
        if (!taken(r, {1, 2}) || !d.finitePoints({slot(r, 1), slot(r, 2)})) break;
        d.line(slot(r, 1), slot(r, 2));
        return;
    case 16: case 25: case 26: case 112:
        // The line through slots 2 and 3, and the perpendicular from the point (slot 1) to its foot.
        if (!taken(r, {0, 1, 2, 3}) || !d.finitePoints({slot(r, 0), slot(r, 1), slot(r, 2), slot(r, 3)})) break;
        d.line(slot(r, 2), slot(r, 3));
        d.line(slot(r, 1), slot(r, 0));
        return;
    case 31: case 131: case 132: {
        if (!taken(r, {0}) || !(r.value1 > 0.0) || !(r.value2 > 0.0) || !std::isfinite(r.aidRotation[0])) break;
        const auto k = rectangleCorners(r);
        if (!d.finitePoints({k[0], k[1], k[2], k[3]})) break;
        for (std::size_t i = 0; i < 4; ++i) d.line(k[i], k[(i + 1) % 4]);
        return;
    }
    // The vertex is slot 0: kind 121 draws slot 1 to the vertex to slot 3, kind 141 draws both
    // arms toward the vertex.
    case 121:
        if (!taken(r, {0, 1, 3}) || !d.finitePoints({slot(r, 0), slot(r, 1), slot(r, 3)})) break;
        d.line(slot(r, 1), slot(r, 0));
        d.line(slot(r, 0), slot(r, 3));
        return;
    case 141:
        if (!taken(r, {0, 1, 3}) || !d.finitePoints({slot(r, 0), slot(r, 1), slot(r, 3)})) break;
        d.line(slot(r, 1), slot(r, 0));
        d.line(slot(r, 3), slot(r, 0));
        return;
    default: break;
    }
    d.skip();
}

// Point indices follow elementOf: an arc's centre is point 3, a dimension's corner point 1, an
// intersection's crossing point 2, a point-to-line element's line points 0 and 1 and its single
// point 2.
void elementEntities(DxfText& d, const Element& e) {
    const PointF p0 = e.point(0), p1 = e.point(1), p2 = e.point(2), p3 = e.point(3);
    switch (e.type) {
    case ElementType::Point:
        if (!d.finitePoints({p0})) break;
        d.point(p0);
        return;
    case ElementType::Line:
        if (!d.finitePoints({p0, p1})) break;
        d.line(p0, p1);
        return;
    case ElementType::Dimension:
        if (!d.finitePoints({p0, p1, p2})) break;
        d.line(p0, p1);
        d.line(p1, p2);
        return;
    case ElementType::Circle:
        if (!d.finitePoints({p0, {e.value, e.value}}) || !(e.value > 0.0)) break;
        d.circle(p0, e.value);
        return;
    case ElementType::Arc: {
        if (!d.finitePoints({p0, p1, p2, p3, {e.value, e.value}}) || !(e.value > 0.0)) break;
        // The arc is written around point 3 with radius value; points 0 to 2 only take part in the
        // finite test.
        const ArcAngles a = arcAngles(e);
        d.arc(p3, e.value, a.start, a.end);
        return;
    }
    case ElementType::Rectangle:
        if (!d.finitePoints({p0, p1, p2, p3})) break;
        d.line(p0, p1);
        d.line(p1, p2);
        d.line(p2, p3);
        d.line(p3, p0);
        return;
    case ElementType::Intersection:
        if (!d.finitePoints({p0, p1, p2})) break;
        d.line(p0, p2);
        d.line(p1, p2);
        return;
    case ElementType::PointToLine: {
        // The foot is computed before the test, so a non-finite foot also skips the element.
        const PointF foot = perpendicularFoot(e);
        if (!d.finitePoints({p0, p1, p2, foot})) break;
        d.line(p0, p1);
        d.line(p2, foot);
        return;
    }
    }
    d.skip();
}

}  // namespace

std::string dxfOfRecords(std::span<const MeasureRecord> records, double unitFactor, DxfCounts* counts) {
    DxfCounts local;
    DxfCounts& n = counts ? *counts : local;
    // The counts are reset on every call, including counts passed in by the caller.
    n = {};
    DxfText d(unitFactor, n);
    d.reserve(64 + records.size() * 160);
    for (const auto& r : records) recordEntities(d, r);
    return d.finish();
}

std::string dxfOfElements(std::span<const Element> elements, double unitFactor, DxfCounts* counts) {
    DxfCounts local;
    DxfCounts& n = counts ? *counts : local;
    n = {};
    DxfText d(unitFactor, n);
    d.reserve(64 + elements.size() * 160);
    for (const auto& e : elements) elementEntities(d, e);
    return d.finish();
}

std::string countsText(const DxfCounts& c) {
    return "entities " + std::to_string(c.entities()) + " LINE " + std::to_string(c.lines) + " CIRCLE " +
           std::to_string(c.circles) + " ARC " + std::to_string(c.arcs) + " POINT " + std::to_string(c.points) +
           " skipped " + std::to_string(c.skipped);
}

bool writeDxfFile(const std::filesystem::path& path, const std::string& content, std::string* error) {
    return writeFileAtomic(path, content, error);
}

}  // namespace z9::graphic
