/*
 * Keeps the graphic view's element list in step with the measurement records and works out how it
 * is shown. Records become elements through elementOf, shifted by the accumulated origin shift,
 * and every change to the list or the shift ends in fit(), which rebuilds the view transform from
 * the elements' bounding points. pick() and pickDistance() measure in view pixels through that
 * transform, so they only make sense once fit() has run. rowText() and headerText() give the text
 * grid, with values divided by a unit factor.
 */
#include "graphic/element_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "geometry/plane.h"

namespace z9::graphic {

namespace {

// Fixed notation with `decimals` digits, right-aligned in `width` characters ("%7.3lf"), whatever
// the process locale says.
void appendFixed(std::string& out, double v, int decimals, int width = 0) {
    // Example: v = 3.14159 with 3 decimals and width 7 gives "  3.142". If to_chars fails, n is 0
    // and only the padding is appended.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    const std::size_t n = res.ec == std::errc{} ? static_cast<std::size_t>(res.ptr - buf) : 0;
    if (static_cast<int>(n) < width) out.append(static_cast<std::size_t>(width) - n, ' ');
    out.append(buf, n);
}

// Points that bound an element's figure (for the fit).
template <typename F>
void forBoundingPoints(const Element& e, F&& take) {
    // A circle adds its bounding square, centre ± radius. An arc adds all four points, so its
    // centre (point 3) is inside the fit as well.
    switch (e.type) {
    case ElementType::Point: take(e.point(0)); break;
    case ElementType::Line:
    case ElementType::Dimension:
        take(e.point(0));
        take(e.point(1));
        if (e.type == ElementType::Dimension) take(e.point(2));
        break;
    case ElementType::Circle:
        take({e.x[0] - e.value, e.y[0] - e.value});
        take({e.x[0] + e.value, e.y[0] + e.value});
        break;
    case ElementType::Arc:
    case ElementType::Rectangle:
        for (int i = 0; i < 4; ++i) take(e.point(i));
        break;
    case ElementType::Intersection:
    case ElementType::PointToLine:
        for (int i = 0; i < 3; ++i) take(e.point(i));
        break;
    }
}

}  // namespace

PointF ViewTransform::pixel(PointF p) const {
    // Y is flipped because y0 is the top edge: a larger y lands higher, at a smaller pixel row.
    return {std::round((p.x - x0) * scale), std::round((y0 - p.y) * scale)};
}

// Example: (0, 10) with count 5 gives 1..5, and (7, 3) with count 5 gives 3..3.
std::optional<Range> clampRange(int first, int last, int count) {
    if (count <= 0) return std::nullopt;
    Range r{first, last};
    if (r.first <= 0) r.first = 1;
    if (r.last > count) r.last = count;
    if (r.last < 1) r.last = 1;
    if (r.first > r.last) r.first = r.last;
    return r;
}

// Records that give no element are only counted. A new element takes the current shift so it
// matches the elements already moved by setOrigin.
void ElementList::appendRecord(const MeasureRecord& r, int index) {
    auto e = elementOf(r, index);
    if (!e) {
        ++skipped_;
        return;
    }
    e->move(-shiftX_, -shiftY_);
    elements_.push_back(*e);
}

// fitted_ is cleared first, so an empty result leaves it false: fit() returns early when there are
// no elements.
void ElementList::rebuild(const MeasureList& list) {
    elements_.clear();
    elements_.reserve(static_cast<std::size_t>(list.count()));
    skipped_ = 0;
    selected_ = -1;
    fitted_ = false;
    for (int i = 0; i < list.count(); ++i) appendRecord(list.at(i), i);
    fit();
}

void ElementList::addRecords(const MeasureList& list, int first, int last) {
    // The 1-based range is turned into 0-based record positions, and that position is what the
    // element records as its index. The selection is not touched.
    first = std::max(first, 1);
    last = std::min(last, list.count());
    for (int i = first - 1; i < last; ++i) appendRecord(list.at(i), i);
    fit();
}

void ElementList::removeElements(int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, count());
    if (first > last) return;
    elements_.erase(elements_.begin() + (first - 1), elements_.begin() + last);
    // selected_ is 0-based. Example: removing 2..3 (indices 1 and 2) moves a selection at index 4
    // to 2, and a selection at index 1 or 2 is cleared.
    if (selected_ >= last) selected_ -= last - first + 1;
    else if (selected_ >= first - 1) selected_ = -1;
    fit();
}

void ElementList::setOrigin(double dx, double dy) {
    // A non-finite offset is ignored completely, so neither the points nor the shift change. Calls
    // add up: two calls with dx 10 leave a shift of 20.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    for (auto& e : elements_) e.move(-dx, -dy);
    shiftX_ += dx;
    shiftY_ += dy;
    fit();
}

void ElementList::revert() {
    // Moves every element back by the whole accumulated shift. This includes elements added after
    // the shift, because they were built already shifted.
    for (auto& e : elements_) e.move(shiftX_, shiftY_);
    shiftX_ = shiftY_ = 0.0;
    fit();
}

void ElementList::fit() {
    if (elements_.empty()) return;
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (const auto& e : elements_) {
        forBoundingPoints(e, [&](PointF p) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        });
    }
    // A zero extent, such as a single point or a horizontal line, is widened by 2 µm on each side
    // so the scale stays finite.
    if (!(maxX > minX)) {
        minX -= 2.0;
        maxX += 2.0;
    }
    if (!(maxY > minY)) {
        minY -= 2.0;
        maxY += 2.0;
    }
    const double w = maxX - minX, h = maxY - minY;
    // The margin is the larger of 5% of the width and a fixed fraction of the height. Half of it
    // lies on each side of the drawing.
    const double m = std::max(0.05 * w, 0.057626923298565 * h);
    // Taking the smaller of the two ratios keeps the aspect and fits both sides. x0 and y0 then
    // put the left and top edges half a margin outside the drawing.
    view_.scale = std::min(kViewWidth / (w + m), kViewHeight / (h + m));
    view_.x0 = minX - m / 2.0;
    view_.y0 = maxY + m / 2.0;
    fitted_ = true;
}

double ElementList::pickDistance(int i, double px, double py) const {
    const Element& e = at(i);
    const PointF m{px, py};
    auto pix = [&](int k) { return view_.pixel(e.point(k)); };
    switch (e.type) {
    case ElementType::Point: return distance(pix(0), m);
    // The distance to the rim in pixels, which is negative inside the circle.
    case ElementType::Circle: return distance(pix(0), m) - e.value * view_.scale;
    case ElementType::Line:
    case ElementType::Dimension: return distanceToSegment(pix(0), pix(1), m);
    case ElementType::Rectangle: {
        // The closing side 3 to 0 first, then the sides 0-1, 1-2 and 2-3.
        double d = distanceToSegment(pix(3), pix(0), m);
        for (int k = 0; k < 3; ++k) d = std::min(d, distanceToSegment(pix(k), pix(k + 1), m));
        return d;
    }
    case ElementType::Arc:
        // The two chords start - middle and middle - end.
        return std::min(distanceToSegment(pix(0), pix(1), m), distanceToSegment(pix(1), pix(2), m));
    case ElementType::Intersection:
        // The two legs run from P0 and from P1 to the crossing P2.
        return std::min(distanceToSegment(pix(0), pix(2), m), distanceToSegment(pix(1), pix(2), m));
    case ElementType::PointToLine: {
        // Only the perpendicular from the point P2 to its foot counts; the line P0-P1 itself is
        // not measured. The foot is computed in µm and only then turned into pixels.
        const PointF foot = view_.pixel(footOnLine(e.point(0), e.point(1), e.point(2)));
        return distanceToSegment(pix(2), foot, m);
    }
    }
    // Reached only for a type value that the switch does not name.
    return std::numeric_limits<double>::infinity();
}

int ElementList::pick(double px, double py) const {
    // An element 9999 pixels or more away is never picked. The kept best is rounded, so a later
    // element wins when its distance is below that rounded value.
    double best = 9999.0;
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        const double d = pickDistance(i, px, py);
        if (d < best) {
            best = std::round(d);
            found = i;
        }
    }
    return found;
}

int ElementList::recordPosition(const MeasureList& list, int i) const {
    if (i < 0 || i >= count()) return -1;
    const Element& e = at(i);
    // The position it was built from is the usual answer; the id decides.
    if (e.recordIndex >= 0 && e.recordIndex < list.count() && list.at(e.recordIndex).id == e.recordId && e.recordId != 0)
        return e.recordIndex;
    return e.recordId != 0 ? list.indexOfId(e.recordId) : -1;
}

std::string ElementList::headerText(double unitFactor) {
    // The factors are compared exactly; any other factor gives an empty header.
    if (unitFactor == 25400.0) return "Unit = inch";
    if (unitFactor == 1000.0) return "Unit = mm";
    if (unitFactor == 1.0) return "Unit = um";
    if (unitFactor == 25.4) return "Unit = mil";
    return {};
}

std::string ElementList::rowText(int i, double f) const {
    const Element& e = at(i);
    std::string s = std::to_string(i + 1);
    // Each length is divided by the unit factor and written with 3 decimals. The row starts with
    // the 1-based element number.
    auto v = [&](double value, int width = 0) { appendFixed(s, value / f, 3, width); };
    auto pair = [&](PointF p, int width) {
        s += '(';
        v(p.x, width);
        s += ',';
        v(p.y, width);
        s += ')';
    };
    switch (e.type) {
    case ElementType::Point:
        s += "點 = ";
        pair(e.point(0), 7);
        break;
    case ElementType::Line:
    case ElementType::Dimension:
        s += "線 長=";
        v(e.value, 7);
        s += ",點1";
        pair(e.point(0), 0);
        s += ",點2";
        pair(e.point(1), 0);
        break;
    case ElementType::Circle:
    case ElementType::Arc:
        s += e.type == ElementType::Circle ? "圓 r=" : "弧 r=";
        v(e.value, 7);
        s += ",圓心";
        // An arc reports its centre, point 3.
        pair(e.point(e.type == ElementType::Circle ? 0 : 3), 0);
        break;
    case ElementType::Rectangle:
        s += "矩形 L=";
        // L and W are taken from the corner distances, 0-1 and 1-2.
        v(distance(e.point(0), e.point(1)), 7);
        s += ",W=";
        v(distance(e.point(1), e.point(2)), 7);
        break;
    case ElementType::Intersection:
        s += "交點 ";
        pair(e.point(2), 7);
        s += ",角度=";
        // The angle is in degrees and is not divided by the unit factor.
        appendFixed(s, e.value, 3, 7);
        s += " 度";
        break;
    case ElementType::PointToLine:
        s += "點到線 距離=";
        v(e.value, 7);
        break;
    }
    return s;
}

}  // namespace z9::graphic
