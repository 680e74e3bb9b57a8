// Range operations of the record editor over 100 000 records, each followed by the grid refresh.
#include <benchmark/benchmark.h>

#include <string>

#include "data/edit_ops.h"
#include "data/grid_model.h"
#include "shell/scripted_host.h"

namespace {

using namespace z9;

// Built once on the first call and kept static; each benchmark iteration copies it, so every
// operation starts from the same 100 000 records. Kinds cycle through ten values, x is 1000 × i +
// slot so no two records share coordinates, and y repeats every 300 records.
const MeasureList& source() {
    static MeasureList list = [] {
        static const int kinds[] = {1, 101, 11, 111, 21, 31, 121, 24, 211, 41};
        MeasureList l;
        for (int i = 0; i < 100000; ++i) {
            MeasureRecord r = MeasureRecord::zero();
            r.kind = kinds[i % 10];
            for (int k = 0; k < kSlots; ++k) {
                r.x[k] = 1000.0 * i + k;
                r.y[k] = 500.0 * (i % 300);
            }
            r.value1 = 800;
            r.value2 = 400;
            // Relations refer to the record before them (ids stay within 16 bits for the first 32767).
            if (r.kind == 211 && i < 32000) r.topLight[1] = r.topLight[2] = static_cast<std::int16_t>(i);
            r.id = l.nextId;
            l.appendCopy(r);
        }
        return l;
    }();
    return list;
}

// The list copy, host, display state and grid are made with timing paused. The time therefore
// covers only the range operation, the grid refresh and one cell's text. The range is passed as
// text, from 1 to the record count.
void runOp(benchmark::State& state, int op, const char* dx = "1", const char* dy = "1", const char* rot = "30") {
    for (auto _ : state) {
        state.PauseTiming();
        MeasureList list = source();
        ScriptedHost host;
        DisplayState d;
        GridModel grid(list, d);
        RangeRequest q;
        q.op = op;
        q.from = "1";
        q.to = std::to_string(list.count());
        q.offsetX = dx;
        q.offsetY = dy;
        q.rotation = rot;
        q.origin = "1";
        state.ResumeTiming();
        RangeResult r = applyRangeOperation(list, q, d, host);
        grid.refreshGrid();
        // Reads the last row's text so that the refresh has a used result.
        benchmark::DoNotOptimize(grid.cellText(list.count(), 1));
        // A Gravity result that is not ok is tolerated; any other refusal marks the benchmark as
        // failed.
        if (!r.ok && op != rangeop::Gravity) state.SkipWithError("refused");
    }
}

void BM_Copy(benchmark::State& s) { runOp(s, rangeop::Copy); }
void BM_DataOffset(benchmark::State& s) { runOp(s, rangeop::DataOffset); }
void BM_Rotation(benchmark::State& s) { runOp(s, rangeop::Rotation); }
void BM_MirrorLR(benchmark::State& s) { runOp(s, rangeop::MirrorLeftRight); }
void BM_Expansion(benchmark::State& s) { runOp(s, rangeop::Expansion, "1.0001", "0.9999"); }
void BM_Gravity(benchmark::State& s) { runOp(s, rangeop::Gravity); }
void BM_DeleteAll(benchmark::State& s) { runOp(s, rangeop::Delete); }
void BM_MultiOrigin(benchmark::State& s) { runOp(s, rangeop::MultiOrigin); }
void BM_Tolerances(benchmark::State& s) { runOp(s, rangeop::Tolerances, "0.01", "-0.01"); }
// The operation is passed as the number 214, with 1 and 100000 in the offset fields.
void BM_Relation(benchmark::State& s) { runOp(s, 214, "1", "100000"); }

// Three iterations each, since every iteration also copies 100 000 records while paused.
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataOffset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rotation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MirrorLR)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Expansion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Gravity)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MultiOrigin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tolerances)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Relation)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copy-connect over all records with x 500, rotation 90 and the top-down mirror. The set-up is
// paused as in runOp, and the result is not checked.
void BM_CopyConnectAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MeasureList list = source();
        ScriptedHost host;
        DisplayState d;
        GridModel grid(list, d);
        CopyConnectRequest q;
        q.to = std::to_string(list.count());
        q.x = "500";
        q.rotation = 90;
        q.mirror = ConnectMirror::TopDown;
        state.ResumeTiming();
        applyCopyConnect(list, q, d, host);
        grid.refreshGrid();
    }
}
BENCHMARK(BM_CopyConnectAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
