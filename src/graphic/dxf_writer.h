#pragma once
// DXF export: the measured geometry as a minimal ASCII drawing (R12 form, one ENTITIES section,
// no header, tables or blocks; lines end with LF), every entity on layer "0" with Z = 0, numbers in
// the display unit (µm divided by the unit factor): coordinates and radii with six decimals, arc
// angles with four, written the same whatever the process locale.
//
// Two sources: the measurement records (the File menu's export) and the graphic view's elements
// (with the origin shift applied there). Records and elements without a figure, or with numbers that
// are not finite, are skipped and counted; nothing that is not a number reaches the file.
#include <filesystem>
#include <span>
#include <string>

#include "data/record.h"
#include "graphic/element.h"

namespace z9::graphic {

struct DxfCounts {
    int lines = 0, circles = 0, arcs = 0, points = 0;
    int skipped = 0;  // records or elements that gave no entity
    int entities() const { return lines + circles + arcs + points; }
};

// The whole file for the records: circles (1, 2, 3, 101, 102), lines of the distances (11-15, 24,
// 111, 113, 114), line and perpendicular of the point-to-line kinds (16, 25, 26, 112), the outline
// of the rectangles (31, 131, 132, corners as the view has them) and the two arms of the angles
// (121: slot 1 - vertex - slot 3; 141: both points to the crossing).
std::string dxfOfRecords(std::span<const MeasureRecord> records, double unitFactor, DxfCounts* counts = nullptr);

// The whole file for the elements: POINT, LINE (lines; dimension figures as their two legs),
// CIRCLE, ARC (counter-clockwise from start to end, whichever way its points were taken), the
// rectangle outline, the two arms of an intersection, and a point-to-line element as its line and
// its perpendicular.
std::string dxfOfElements(std::span<const Element> elements, double unitFactor, DxfCounts* counts = nullptr);

// The summary line of the command line: "entities N LINE a CIRCLE b ARC c POINT d skipped k".
std::string countsText(const DxfCounts& c);

// Writes `content` atomically; false with `error` set when the file cannot be written (the old
// file stays as it was).
bool writeDxfFile(const std::filesystem::path& path, const std::string& content, std::string* error = nullptr);

}  // namespace z9::graphic
