#pragma once
// The straight-edge scan: one edge position per row (or column) of the scan window at the
// strongest gray step, the best run of agreeing rows, repair of the rows off it, and averages that
// give one edge point (mode 4), two points on the edge line (mode 1) or three (mode 3).
// Edge positions are kept as ints (any window size); a window with fewer than 5 rows (row scan) or
// 7 columns (column scan) cannot form a run and is refused.
// That whole-pixel scan is the coarse stage: on the frame, straightEdgeScan refines every row
// (column) to the sub-pixel edge and fits one line robustly, and the points lie on that line.
#include <array>
#include <string>
#include <vector>

#include "draw/point.h"
#include "geometry/line_refine.h"
#include "measure/frame_window.h"

namespace z9::measure {

enum ScanMode { kScanLine = 1, kScanThreePoints = 3, kScanEdgePoint = 4 };

struct EdgeScan {
    bool rowScan = true;
    std::vector<int> edges;       // after repair: per row (row scan) or column, position in the window
    int middleIndex = 0;          // middle row (column) of the best run
    int middleEdge = 0;           // its edge position before repair
    int runStart = 0, runSteps = 0;  // best run after the good-run search
    std::array<PointF, 3> points{};  // frame pixels
    int count = 0;                     // points filled: 1 (mode 4), 2 (mode 1) or 3 (mode 3)
    FittedLine line;                   // the refined edge (frame pixels); straightEdgeScan only
};

// Row variant (the edge crosses the rows) and column variant on the window image.
bool straightEdgeScanRows(const WindowImage& w, int mode, EdgeScan& out, std::string* reason = nullptr);
bool straightEdgeScanColumns(const WindowImage& w, int mode, EdgeScan& out, std::string* reason = nullptr);
// Extract the window from the frame, choose the orientation, run the scan, refine to sub-pixel
// points: modes 1 and 3 on the line fitted over all rows (columns), mode 4 on the line fitted over
// the eleven rows (columns) around the middle row, so a curved edge keeps its point. A refinement
// that finds no plateaus fails the scan.
bool straightEdgeScan(const GrayImage& frame, const ScanWindow& window, int mode, EdgeScan& out, std::string* reason = nullptr);

// The core on an edge table (exposed for tests): runs, repair and averages; `minSteps` is 3 for the
// row variant and 5 for the column variant, `extent` the window size across the scan direction.
bool edgeTableScan(std::vector<int>& e, int minSteps, int extent, EdgeScan& out, std::string* reason);

}  // namespace z9::measure
