// Measurement data with a drill-program-sized list: 100 000 mixed records.
//   open: read the data file and build the grid model (every origin kind recomputed, the first screen
//         of cells formatted); save: data file and report file written; append: one by one;
//   convert: a data file's text to the current one in one pass, without the list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/data_file.h"
#include "data/file_ops.h"
#include "data/grid_model.h"
#include "data/report_file.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"

namespace {

using namespace z9;
namespace fs = std::filesystem;

// Record i of the big list: the kind cycles through ten values, with origin number 1 only for kind
// 24. Coordinates step 2540 from a fractional start, and y repeats every 300 records. value1 runs
// from 800 to 806 against 800 ± 5, so i % 7 of 6 gives 806, beyond the upper tolerance. Names
// repeat every 1000 records.
MeasureRecord mixed(int i) {
    static const int kinds[] = {1, 101, 11, 111, 21, 31, 121, 24, 211, 41};
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kinds[i % 10];
    r.originNo = r.kind == 24 ? 1 : 0;
    for (int k = 0; k < kSlots; ++k) {
        r.x[k] = 123456.789 + i * 2540.0 + k;
        r.y[k] = -98765.4321 + (i % 300) * 2540.0;
        r.aidSize1[k] = 250000;
    }
    // topLight[1] cycles from 1 to 30000, which stays within int16.
    r.topLight[1] = static_cast<std::int16_t>(1 + (i % 30000));
    r.topLight[2] = 2;
    r.value1 = 800.0 + (i % 7);
    r.nominal = 800;
    r.upperTol = 5;
    r.lowerTol = -5;
    r.setName("H" + std::to_string(i % 1000));
    return r;
}

// Built once and shared by every benchmark through a non-const reference. Each record is written
// into the slot that nextSlot gives, takes nextId as its id, and is then appended.
MeasureList& bigList() {
    static MeasureList list = [] {
        MeasureList l;
        for (int i = 0; i < 100000; ++i) {
            l.nextSlot() = mixed(i);
            l.nextSlot().id = l.nextId;
            l.appendRecord();
        }
        return l;
    }();
    return list;
}

// One temporary directory, created on first use and kept; every run writes its files there at the
// same names.
fs::path dir() {
    static fs::path d = [] {
        fs::path p = fs::temp_directory_path() / "z9-bench-data";
        fs::create_directories(p);
        return p;
    }();
    return d;
}

// Switches on every report item from 1 to kReportItems, so the report carries all columns.
ReportFormat allColumns() {
    ReportFormat f;
    for (int i = 1; i <= kReportItems; ++i) f.switchItem(i, true);
    return f;
}

// The file is written once outside the loop. Each iteration loads it into an empty list in Replace
// mode, builds and refreshes the grid, then formats the first 40 rows in every column and the last
// row, touching both ends of the list.
void BM_OpenAndBuildGrid(benchmark::State& state) {
    const fs::path file = dir() / "big.ORG";
    writeDataFile(file, bigList(), 445.0, nullptr);
    for (auto _ : state) {
        MeasureList list;
        MeasureFileState fileState;
        ScriptedHost host;
        loadDataFileFrom(file, list, fileState, host, LoadMode::Replace, {445.0, 139.089});
        DisplayState d;
        GridModel grid(list, d);
        grid.refreshGrid();
        std::size_t n = 0;
        for (int row = 1; row <= 40; ++row)
            for (int c = 0; c < GridModel::kColumns; ++c) n += grid.cellText(row, c).size();
        n += grid.cellText(list.count(), 1).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_OpenAndBuildGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both files are rewritten at the same paths each iteration. Comparing with the two text-only
// benchmarks below shows what writing to disk adds.
void BM_SaveDataAndReport(benchmark::State& state) {
    ReportSettings report;
    report.format = allColumns();
    DisplayState d;
    for (auto _ : state) {
        writeReportFile(dir() / "big.REP", bigList(), report, d, nullptr);
        writeDataFile(dir() / "big2.ORG", bigList(), 445.0, nullptr);
    }
}
BENCHMARK(BM_SaveDataAndReport)->Unit(benchmark::kMillisecond)->Iterations(5);

// Builds the data file text in memory only, with no file written.
void BM_DataFileTextOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dataFileText(bigList(), 445.0).size());
}
BENCHMARK(BM_DataFileTextOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReportTextOnly(benchmark::State& state) {
    ReportFormat f = allColumns();
    DisplayState d;
    for (auto _ : state) benchmark::DoNotOptimize(reportText(bigList(), f, d).size());
}
BENCHMARK(BM_ReportTextOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// The text is made once before the loop; each iteration parses it into an empty list.
void BM_ParseOnly(benchmark::State& state) {
    const std::string text = dataFileText(bigList(), 445.0);
    for (auto _ : state) {
        MeasureList list;
        benchmark::DoNotOptimize(readDataFileText(text, list, LoadMode::Replace).recordsRead);
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// out is reused across iterations, and the conversion goes from text to text without building a
// list.
void BM_ConvertOnePass(benchmark::State& state) {
    const std::string text = dataFileText(bigList(), 445.0);
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(convertDataFileText(text, 0.0, out).recordsRead);
}
BENCHMARK(BM_ConvertOnePass)->Unit(benchmark::kMillisecond)->Iterations(5);

// Appends n records one at a time by committing the work record at position count + 1, the end of
// the list. The records are copied from the first 1000 of the big list. Runs at 10 000 and 100 000
// are fitted against oN, so a per-append cost that grows with list size shows up as a poor linear
// fit.
void BM_AppendOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MeasureList list;
        for (int i = 0; i < n; ++i) {
            list.workRecord = bigList().at(i % 1000);
            list.commitWorkRecord(list.count() + 1, false);
        }
        benchmark::DoNotOptimize(list.count());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_AppendOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Formats every cell of all 100 000 rows through a grid built once over the shared list, with no
// refresh inside the loop.
void BM_ListAllRows(benchmark::State& state) {
    DisplayState d;
    GridModel grid(bigList(), d);
    for (auto _ : state) {
        std::size_t n = 0;
        for (int row = 1; row <= bigList().count(); ++row)
            for (int c = 0; c < GridModel::kColumns; ++c) n += grid.cellText(row, c).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ListAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Supplies main for the benchmarks registered above.
BENCHMARK_MAIN();
