#pragma once
// The one drawing routine of the graphic view: the widget, the PNG picture, the printer page and
// the PDF all paint the element list through it. It always repaints the whole drawing from the
// model (nothing is erased by drawing over it in white).
#include "draw/canvas.h"
#include "graphic/element_list.h"

namespace z9::graphic {

// Where the 680 x 590 view lands on the canvas: view pixel p goes to origin + p · factor. The screen
// and the PNG use factor 1 and whole pixels; a page uses the factor that fits the view into its
// printable area and keeps the points unrounded, so the drawing stays vector-sharp.
struct DrawFrame {
    double originX = 0.0, originY = 0.0;
    double factor = 1.0;
    bool roundToPixels = true;
    bool fillBackground = true;  // white under the view (pictures and the widget, not paper)
};

// The frame that fits the view into a `width` x `height` area with its aspect kept, centred.
DrawFrame pageFrame(double width, double height);

// Draws every element (black, the selected one red), with crosses (showPoint) and numbers
// (showNum) as the list's options say.
void drawElements(Canvas& canvas, const ElementList& list, const DrawFrame& frame = {});

// Start and end angle (degrees in [0, 360), counter-clockwise from +X, Y up) of the arc element
// `e`: it runs counter-clockwise from start to end, whichever way its three points were taken.
struct ArcAngles {
    double start = 0.0, end = 0.0;
};
ArcAngles arcAngles(const Element& e);

// Foot of the perpendicular of a point-to-line element.
PointF perpendicularFoot(const Element& e);

}  // namespace z9::graphic
