#pragma once
// The SPC and hole-position documents of a measured list by report kind: the tool summary (1), the
// hole report (2), the inspection list (12), the X-R chart of the hole deviations (3), the radar (4),
// the histogram (5), the deviation charts (6 arrows, 7 circles) and the X-R chart of one
// characteristic (31). One builder with one set of checks serves the chart tab, its print button, the
// comparison dialog's print and the command line, so they refuse alike and draw the same page.
//
//   ChartRequest r{31, list};  r.spcRows = &rows;  r.name = "A1";
//   programs::Comparison holder;  std::string why;
//   auto doc = buildChartDocument(r, holder, why);    // nullptr: `why` says what is missing
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/measure_list.h"
#include "programs/cnc_standard.h"
#include "reports/basic_data.h"
#include "reports/hole_charts.h"
#include "reports/labels.h"
#include "reports/paged_document.h"
#include "reports/spc_std_file.h"

namespace z9::reports {

inline constexpr const char* kNoSpcStandard = "Please set STD Value and tolerance first.";
inline constexpr const char* kNoToolTolerance = "Please set tool's tolerance first.";
inline constexpr const char* kWrongTolerance = "Tolerance are wrong.";

// The kinds this builder makes, in menu order.
bool isChartKind(int kind);

struct ChartRequest {
    int kind = 0;
    const MeasureList& list;
    // Kinds 1–7 and 12: the standard places (entry i beside record i) and the tolerances (µm).
    const programs::CncStandardList* standards = nullptr;
    const programs::CncTolerance* tolerance = nullptr;
    // Kind 31: the SPC standard table and the characteristic charted.
    const std::vector<SpcStandardRow>* spcRows = nullptr;
    std::string name;
    int sample = 0;            // subgroup size; 0: chosen from the count
    RadarRings rings = kDefaultRings;
    BasicData basic;
    DisplayState display;
    double dotsPerMm = 600 / 25.4;
    bool printing = false;     // the hole reports also need the tools' tolerances
};

// The message that refuses `r`, or nothing when it can be drawn.
std::optional<std::string> chartRefusal(const ChartRequest& r);

// The document of `r.kind`; nullptr and `why` when refused. The hole documents keep a reference to
// `comparison` (built here on `r.list`), which must outlive the document.
std::unique_ptr<PagedDocument> buildChartDocument(const ChartRequest& r, programs::Comparison& comparison, std::string& why);

}  // namespace z9::reports
