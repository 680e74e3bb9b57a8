#pragma once
// The fonts of the printed pages. The reports name two faces, a proportional one for headers and a
// fixed one for the columns of numbers; both come from packages every installation has:
//   proportional: Liberation Sans (Arial's metrics), Noto Sans CJK TC for the Chinese captions;
//   fixed:        Noto Sans Mono CJK TC, whose Chinese characters are two Latin columns wide, so
//                 columns padded by Big5 width line up.
// Digits are never left to the proportional CJK face: its digits do not survive as text in a PDF.
#include "draw/canvas.h"

namespace z9::reports {

inline Font proportionalFont(double points, bool bold = false) {
    Font f;
    f.family = "Liberation Sans";
    f.fallbacks = {"Arial", "Noto Sans CJK TC"};
    f.pointSize = points;
    f.bold = bold;
    return f;
}

inline Font fixedFont(double points) {
    Font f;
    f.family = "Noto Sans Mono CJK TC";
    f.fallbacks = {"Liberation Mono"};
    f.pointSize = points;
    return f;
}

}  // namespace z9::reports
