/*
 * Checks a chart request and builds the document for its kind. chartRefusal runs first, and its
 * message goes back through `why`. Kind 31 then takes the named characteristic's values from the
 * SPC table. The other kinds first have `comparison` built from the list, the standards and the
 * tolerance. Kinds 1, 2 and 12 become a hole report given `comparison` itself, and kinds 3–7 copy
 * its rows into a HoleChartInput with the tolerances in display units.
 */
#include "reports/chart_documents.h"

#include "reports/hole_reports.h"
#include "reports/spc_chart.h"
#include "reports/spc_sample.h"

namespace z9::reports {

bool isChartKind(int kind) { return (kind >= 1 && kind <= 7) || kind == 12 || kind == 31; }

std::optional<std::string> chartRefusal(const ChartRequest& r) {
    if (!isChartKind(r.kind)) return "report kind " + std::to_string(r.kind) + " is no SPC or hole report";
    if (r.list.empty()) return std::string(kNoMeasuredData);
    if (r.kind == 31) {
        if (!r.spcRows || r.spcRows->empty()) return std::string(kNoSpcStandard);
        return std::nullopt;
    }
    // Kinds other than 31 need both pointers and one standard per record; a count mismatch is
    // refused here, before comparison.build sees the lists.
    if (!r.standards || !r.tolerance || r.standards->count() != r.list.count())
        return std::string(programs::kStdMismatchMessage);
    // Equal upper and lower tolerances leave no band to judge deviations by.
    if (r.tolerance->xyUp == r.tolerance->xyLow) return std::string(kWrongTolerance);
    if (r.printing && r.tolerance->tools.empty()) return std::string(kNoToolTolerance);
    return std::nullopt;
}

std::unique_ptr<PagedDocument> buildChartDocument(const ChartRequest& r, programs::Comparison& comparison, std::string& why) {
    if (const auto refused = chartRefusal(r)) {
        why = *refused;
        return nullptr;
    }
    ChartSetup setup;
    setup.dotsPerMm = r.dotsPerMm;
    setup.basic = r.basic;
    const double f = r.display.unitFactor;
    if (r.kind == 31) {
        const auto in = spcInput(r.list, *r.spcRows, r.name, f);
        if (!in) {
            why = "no record is named \"" + r.name + "\"";
            return nullptr;
        }
        return std::make_unique<XRChart>(setup, r.name, computeSpc(in->values, r.sample, in->limits));
    }
    if (const auto refused = comparison.build(r.list, *r.standards, *r.tolerance)) {
        why = *refused;
        return nullptr;
    }
    if (r.kind == 1 || r.kind == 2 || r.kind == 12) {
        HoleReportSetup hs;
        hs.kind = r.kind;
        hs.basic = r.basic;
        hs.display = r.display;
        hs.dotsPerMm = r.dotsPerMm;
        return std::make_unique<HoleReport>(comparison, r.list, hs);
    }
    HoleChartInput in;
    in.unitFactor = f;
    // Divided by the display unit factor, the units the charts use for deviations; DeviationChart
    // multiplies them back to compare raw deviations.
    in.xyUp = comparison.tolerance().xyUp / f;
    in.xyLow = comparison.tolerance().xyLow / f;
    in.rings = r.rings;
    in.sample = r.sample;
    in.holes.reserve(static_cast<std::size_t>(r.list.count()));
    for (int i = 0; i < r.list.count(); ++i) {
        const programs::ComparisonRow row = comparison.row(i);
        in.holes.push_back({row.x, row.y, row.d, row.stdX, row.stdY, row.stdD});
    }
    if (r.kind == 3) {
        std::vector<double> dx, dy;
        dx.reserve(in.holes.size());
        dy.reserve(in.holes.size());
        for (const HolePair& h : in.holes) {
            dx.push_back(h.dx() / f);
            dy.push_back(h.dy() / f);
        }
        const SpcLimits limits{in.xyUp, in.xyLow};
        return std::make_unique<XRChart>(setup, computeSpc(dx, in.sample, limits), computeSpc(dy, in.sample, limits));
    }
    if (r.kind == 4) return std::make_unique<RadarChart>(setup, in);
    if (r.kind == 5) return std::make_unique<HistogramChart>(setup, in);
    // Any kind reaching here is 6 or 7: 6 draws arrows, 7 circles.
    return std::make_unique<DeviationChart>(setup, in, r.kind == 6);
}

}  // namespace z9::reports
