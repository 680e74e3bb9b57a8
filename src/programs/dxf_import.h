#pragma once
// ASCII DXF drawings (R12 to R2018) read as measurement records: CIRCLE, ARC, LINE and POINT of the
// ENTITIES section, in model space.
//
// The file is read as strict (group code, value) pairs of lines. Sections are tracked: HEADER is read
// for $INSUNITS, TABLES, BLOCKS and OBJECTS are passed over, entities come from ENTITIES only. An
// entity is complete at the next group 0, so optional groups (Z, extrusion, paper space) are seen
// before it is built. CIRCLE and ARC are in object coordinates: the extrusion (0,0,−1) mirrors them
// into world coordinates (x → −x); other extrusions are skipped. INSERT is not expanded. Everything
// skipped is counted by name.
//
// Drawing units are millimetres (DrawingUnit::Inch reads inch drawings); $INSUNITS is not trusted, as
// writers put metres into millimetre drawings, but an inch drawing read as millimetres gets a note.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/measure_list.h"
#include "shell/line_reader.h"

namespace z9::programs {

struct DxfOptions {
    int circleMethod = 101;  // kind of a circle record: 1, 2, 101 or 102 (Circle_Measure_Method)
    double calX = 1.0;       // CCD calibration, pixels per mm (the measuring aid is sized to the radius)
    double calY = 1.0;
    bool inchDrawing = false;  // drawing unit inch instead of mm
};

struct DxfInfo {
    int circles = 0, arcs = 0, lines = 0, points = 0;
    int records() const { return circles + arcs + lines + points; }
    int skipped = 0;
    std::map<std::string, int> skippedKinds;  // "INSERT", "LWPOLYLINE", "paper space", "CIRCLE radius <= 0", …
    int insUnits = -1;                        // $INSUNITS, −1 when absent
    std::vector<std::string> notes;
};

inline constexpr const char* kBinaryDxfMessage = "binary DXF is not supported; save as ASCII DXF";

std::optional<LineError> readDxf(std::string_view text, const DxfOptions& options, MeasureList& out, DxfInfo& info);

// "INSERT 2, LWPOLYLINE 1" (empty when nothing was skipped).
std::string skippedText(const DxfInfo& info);

}  // namespace z9::programs
