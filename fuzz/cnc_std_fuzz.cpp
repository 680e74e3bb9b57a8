// Fuzz target: the CNC standard file reader on arbitrary bytes. A file that reads compares with a
// list of its length and gives both reports.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "programs/cnc_standard.h"
#include "programs/import_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace z9;
    using namespace z9::programs;
    CncStandardList s;
    auto e = readStdFile(fuzz::text(data, size), s);
    if (e) {
        Z9_FUZZ_CHECK(!e->reason.empty(), "refusal without a reason");
        return 0;
    }
    for (const CncStdEntry& en : s.entries) {
        Z9_FUZZ_CHECK(std::isfinite(en.x) && std::isfinite(en.y) && std::isfinite(en.diameter), "a value is not finite");
        Z9_FUZZ_CHECK(en.tool[en.tool.size() - 1] == '\0', "the tool name is not terminated");
    }
    if (s.count() == 0 || s.count() > 2000) return 0;
    MeasureList list;
    for (const CncStdEntry& en : s.entries) {
        MeasureRecord& r = list.nextSlot();
        r = importRecord();
        r.kind = 1;
        r.x[0] = en.x + 1;
        r.y[0] = en.y;
        r.value1 = en.diameter;
        r.id = list.nextId;
        list.appendRecord();
    }
    CncTolerance tol;
    tol.toolsFrom(s);
    Comparison c;
    Z9_FUZZ_CHECK(!c.build(list, s, tol), "a comparison of equal lengths is refused");
    DisplayState d;
    dataComparisonReport(c, d);
    xyCoordReport(c, d);
    // What the list writes as a standard file reads back to the same count.
    CncStandardList back;
    Z9_FUZZ_CHECK(!readStdFile(stdFileText(list, d), back), "a written standard file is refused");
    Z9_FUZZ_CHECK(back.count() == list.count(), "a written standard file reads back another count");
    return 0;
}
