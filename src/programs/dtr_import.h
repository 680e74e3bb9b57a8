#pragma once
// DTR files: one element per line, comma-separated, kind codes and points given directly.
//
//   field 0 ignored, 1 name (blanks around it removed, at most 19 bytes), 2 kind code,
//   3–4 point 1 X,Y; 5–6 point 2; 7–8 point 3; 9–10 point 4; 11–12 result position (slot 0);
//   13 value1; 14 value2 — millimetres, stored ×1000, except the angles: value1 of the angle kinds
//   (42, 43, 121, 141) and value2 (the span) of kind 103 are degrees.
//
// Missing trailing fields read as 0, blank lines are passed over; a number that does not read, more
// than 15 fields (a decimal comma), and a kind the program does not know or a relation kind are
// refused at their line.
#include <optional>
#include <string_view>

#include "data/measure_list.h"
#include "shell/line_reader.h"

namespace z9::programs {

struct DtrInfo {
    int lines = 0;    // lines read, blank ones included
    int records = 0;
};

std::optional<LineError> readDtr(std::string_view text, MeasureList& out, DtrInfo& info);

}  // namespace z9::programs
