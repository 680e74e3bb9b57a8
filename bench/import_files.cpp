// Drill-program-sized imports and comparisons: 100 000 holes, circles, elements.
//   drill: a drill file read into a new list and the CNC standard list built from it, with the peak
//          of the heap above what was there before (the list alone is 416 B per hole);
//   dxf, dtr: 100 000 circles / lines; std save and load, comparison, both reports and the tool table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "programs/cnc_standard.h"
#include "programs/cnc_tools.h"
#include "programs/drill_import.h"
#include "programs/dtr_import.h"
#include "programs/dxf_import.h"

// Heap in use and its peak, counted by the global allocation functions of this program.
namespace {
// gInUse holds the bytes currently allocated through this program's operator new and gPeak the
// highest value seen. They are atomic because allocations may come from any thread.
std::atomic<std::size_t> gInUse{0}, gPeak{0};
}
void* operator new(std::size_t n) {
    // A zero-byte request still gets a distinct non-null block, as operator new requires.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // malloc_usable_size counts the whole block malloc handed out, which can exceed n, so the
    // figures track real heap use.
    const std::size_t now = gInUse += malloc_usable_size(p);
    std::size_t peak = gPeak.load();
    // This raises gPeak only while now is higher. A failed exchange reloads peak, so a higher
    // value stored by another thread is kept.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The same usable size that operator new added is subtracted, so gInUse returns to its earlier
    // value once everything is freed.
    gInUse -= malloc_usable_size(p);
    std::free(p);
}
// Sized deletes go through the counting delete too. The default array forms call these
// single-object functions, so arrays are counted as well.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace z9;
using namespace z9::programs;

// Shared by the drill, DXF and DTR texts and by every count check.
constexpr int kHoles = 100000;

const std::string& drillText() {
    static const std::string text = [] {
        std::string t = "M48\nMETRIC,TZ\nT1C0.8\nT2C1.2\n%\n";
        char buf[64];
        for (int i = 0; i < kHoles; ++i) {
            // Tool T1 is selected at hole 0 and T2 at hole 50000, so each tool gets half the
            // holes.
            if (i % 50000 == 0) t += i == 0 ? "T1\n" : "T2\n";
            // The %03d fields keep three decimals. For example, i = 401 gives "X1.401Y1.807" and i
            // = 5 gives "X5.005Y0.035".
            std::snprintf(buf, sizeof buf, "X%d.%03dY%d.%03d\n", i % 400, i % 1000, i / 400, (i * 7) % 1000);
            t += buf;
        }
        return t + "M30\n";
    }();
    return text;
}

DrillSettings mmPoint() {
    DrillSettings s;
    s.unit = 0;
    s.zeros = DrillZeros::Point;
    return s;
}

MeasureList& holes() {
    // The drill text is parsed once. value1 is set from the tool name: 800 for T1 and 1200
    // otherwise, which is the header's 0.8 and 1.2 scaled by 1000.
    static MeasureList list = [] {
        MeasureList l;
        DrillSettings s = mmPoint();
        DrillInfo info;
        readDrillFile(drillText(), s, l, info);
        for (MeasureRecord& r : l.records()) r.value1 = r.nameBytes() == "T1" ? 800 : 1200;
        return l;
    }();
    return list;
}

void BM_DrillImport(benchmark::State& state) {
    const std::string& text = drillText();
    double peakRatio = 0;
    for (auto _ : state) {
        // gPeak is reset to the current use at the start of each iteration, so the peak covers
        // only this iteration's import and standard list.
        const std::size_t base = gInUse.load();
        gPeak = base;
        MeasureList list;
        DrillSettings s = mmPoint();
        DrillInfo info;
        readDrillFile(text, s, list, info);
        CncStandardList standards;
        standards.rebuild(list);
        benchmark::DoNotOptimize(standards.entries.data());
        // This is growth divided by 416 B per hole, so a ratio of 2.0 means the peak was twice the
        // bare list. Only the last iteration's value is reported.
        peakRatio = static_cast<double>(gPeak.load() - base) / (416.0 * list.count());
        if (list.count() != kHoles) state.SkipWithError("hole count");
    }
    state.counters["peak/list"] = peakRatio;
}
BENCHMARK(BM_DrillImport)->Unit(benchmark::kMillisecond);

void BM_DxfCircles(benchmark::State& state) {
    static const std::string text = [] {
        std::string t = "0\nSECTION\n2\nENTITIES\n";
        char buf[160];
        for (int i = 0; i < kHoles; ++i) {
            // Radii step from 0.3 to 0.7 as i % 5 goes from 0 to 4.
            std::snprintf(buf, sizeof buf, "0\nCIRCLE\n8\n0\n10\n%d.%03d\n20\n%d.125\n30\n0.0\n40\n0.%d\n", i % 400, i % 1000,
                          i / 400, 3 + i % 5);
            t += buf;
        }
        return t + "0\nENDSEC\n0\nEOF\n";
    }();
    DxfOptions o;
    o.calX = o.calY = 100;
    for (auto _ : state) {
        MeasureList list;
        DxfInfo info;
        readDxf(text, o, list, info);
        if (info.circles != kHoles) state.SkipWithError("circle count");
    }
}
BENCHMARK(BM_DxfCircles)->Unit(benchmark::kMillisecond);

void BM_DtrLines(benchmark::State& state) {
    static const std::string text = [] {
        std::string t;
        char buf[160];
        for (int i = 0; i < kHoles; ++i) {
            // Tool names cycle through T1 to T9.
            std::snprintf(buf, sizeof buf, "%d,T%d,1,0,0,0,0,0,0,0,0,%d.5,%d.25,0.8,0\n", i, 1 + i % 9, i % 400, i / 400);
            t += buf;
        }
        return t;
    }();
    for (auto _ : state) {
        MeasureList list;
        DtrInfo info;
        readDtr(text, list, info);
        if (info.records != kHoles) state.SkipWithError("record count");
    }
}
BENCHMARK(BM_DtrLines)->Unit(benchmark::kMillisecond);

DisplayState mm() {
    DisplayState d;
    d.setUnit(Unit::Millimetre);
    return d;
}

void BM_StdSave(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(stdFileText(holes(), mm()));
}
BENCHMARK(BM_StdSave)->Unit(benchmark::kMillisecond);

void BM_StdLoad(benchmark::State& state) {
    // The text is written once outside the loop, so only parsing and deriving the tools are timed.
    const std::string text = stdFileText(holes(), mm());
    for (auto _ : state) {
        CncStandardList s;
        CncTolerance tol;
        readStdFile(text, s);
        tol.toolsFrom(s);
        if (s.count() != kHoles) state.SkipWithError("entry count");
    }
}
BENCHMARK(BM_StdLoad)->Unit(benchmark::kMillisecond);

// The constructor's order is required: the standard list comes from the holes, the tolerance's
// tools come from that list, and the comparison reads all three.
struct Compared {
    CncStandardList standards;
    CncTolerance tol;
    Comparison c;
    Compared() {
        standards.rebuild(holes());
        tol.toolsFrom(standards);
        c.build(holes(), standards, tol);
    }
};

void BM_Comparison(benchmark::State& state) {
    CncStandardList standards;
    standards.rebuild(holes());
    CncTolerance tol;
    tol.toolsFrom(standards);
    for (auto _ : state) {
        Comparison c;
        c.build(holes(), standards, tol);
        benchmark::DoNotOptimize(c.ngCount());
    }
}
BENCHMARK(BM_Comparison)->Unit(benchmark::kMillisecond);

void BM_ReportDia(benchmark::State& state) {
    // The function-local static is built at its declaration, before the loop, so the reports time
    // only their own text.
    static Compared k;
    for (auto _ : state) benchmark::DoNotOptimize(dataComparisonReport(k.c, mm()));
}
BENCHMARK(BM_ReportDia)->Unit(benchmark::kMillisecond);

void BM_ReportXY(benchmark::State& state) {
    static Compared k;
    for (auto _ : state) benchmark::DoNotOptimize(xyCoordReport(k.c, mm()));
}
BENCHMARK(BM_ReportXY)->Unit(benchmark::kMillisecond);

void BM_ToolTable(benchmark::State& state) {
    // The list is a copy, so applyToolTable changes never reach the shared holes() list.
    MeasureList list = holes();
    for (auto _ : state) {
        auto rows = toolRowsOf(list);
        readToolFile("T1 DIA=0.8\nT2C1.2\n", rows);
        applyToolTable(rows, 1000.0, list);
    }
}
BENCHMARK(BM_ToolTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
