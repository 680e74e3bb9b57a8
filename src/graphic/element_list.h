#pragma once
// The graphic view's model: the element list built from the measurement records, the origin shift,
// the view transform that fits the drawing into the 680 x 590 picture, the selection, picking and
// the list texts. Changing it never changes the records.
//
//   ElementList view;
//   view.rebuild(list);                 // every record in order; the shift is applied again
//   view.setOrigin(10000, 5000);        // moves the drawing origin (adds to an active shift)
//   int e = view.pick(px, py);          // element under a view pixel, -1 for none
//   view.rowText(e, 1000.0);            // its line of the element list, in mm
#include <optional>
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "draw/point.h"
#include "graphic/element.h"

namespace z9::graphic {

inline constexpr int kViewWidth = 680;
inline constexpr int kViewHeight = 590;

// Where the drawing's micrometres land: pixel ((x - x0)·scale, (y0 - y)·scale).
struct ViewTransform {
    double x0 = 0.0;      // µm at the left edge
    double y0 = 0.0;      // µm at the top edge
    double scale = 1.0;   // pixels per µm
    // The view pixel of a point, rounded to whole pixels.
    PointF pixel(PointF p) const;
    // Not rounded (printing at a finer resolution).
    PointF exact(PointF p) const { return {(p.x - x0) * scale, (y0 - p.y) * scale}; }
};

// A 1-based range typed in the add/delete dialog, made valid for `count` items: a start of 0 or
// less becomes 1, an end above the count becomes the count, a start above the end becomes the end.
// Empty when there is nothing to choose from (count 0).
struct Range {
    int first = 1, last = 1;  // 1-based, inclusive
};
std::optional<Range> clampRange(int first, int last, int count);

class ElementList {
public:
    const std::vector<Element>& elements() const { return elements_; }
    int count() const { return static_cast<int>(elements_.size()); }
    bool empty() const { return elements_.empty(); }
    const Element& at(int i) const { return elements_[static_cast<std::size_t>(i)]; }

    // Records that gave no element in the last rebuild and the additions since (empty slots,
    // numbers that are not finite, no positive radius, kinds without a figure).
    int skipped() const { return skipped_; }

    // Empties the list and builds the elements of all records in order; the active shift is
    // applied to them again, the selection cleared, the view fitted.
    void rebuild(const MeasureList& list);
    // Appends the elements of records first..last (1-based, inclusive, already valid), shifted
    // like the rest; then fits.
    void addRecords(const MeasureList& list, int first, int last);
    // Removes elements first..last (1-based, inclusive, already valid); then fits.
    void removeElements(int first, int last);
    // Appends one element as it is (tests, benchmarks).
    void append(const Element& e) { elements_.push_back(e); }

    // Origin shift (µm). setOrigin moves every point by minus (dx, dy) and adds it to the shift;
    // revert moves everything back and clears it. Both fit again.
    void setOrigin(double dx, double dy);
    void revert();
    bool shiftActive() const { return shiftX_ != 0.0 || shiftY_ != 0.0; }
    PointF shift() const { return {shiftX_, shiftY_}; }

    // The view transform: fit() makes it hold the whole drawing; nothing changes without elements.
    void fit();
    const ViewTransform& view() const { return view_; }
    bool fitted() const { return fitted_; }

    // The element under view pixel (px, py) by the smallest pixel distance (negative inside a
    // circle, the first on ties); -1 without elements.
    int pick(double px, double py) const;
    // Pixel distance of element i from (px, py), as pick() measures it.
    double pickDistance(int i, double px, double py) const;

    // Selected element, -1 for none.
    int selected() const { return selected_; }
    void select(int i) { selected_ = (i >= 0 && i < count()) ? i : -1; }

    // Position in `list` of the record element i was built from, found by id; -1 when it is gone.
    int recordPosition(const MeasureList& list, int i) const;

    // The element list grid: row 0 "Unit = …", row i + 1 element i; values divided by `unitFactor`.
    std::string rowText(int i, double unitFactor) const;
    static std::string headerText(double unitFactor);

    // Display options.
    bool showPoint = false;
    bool showNum = false;

private:
    void appendRecord(const MeasureRecord& r, int index);
    std::vector<Element> elements_;
    int skipped_ = 0;
    double shiftX_ = 0.0, shiftY_ = 0.0;
    ViewTransform view_;
    bool fitted_ = false;
    int selected_ = -1;
};

}  // namespace z9::graphic
