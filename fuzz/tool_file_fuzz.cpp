// Fuzz target: the tool file (.too) on arbitrary bytes, against a table of the usual labels.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "import_checks.h"
#include "programs/cnc_tools.h"

// Five records of kind 1 labelled T1, T2, T01, T10 and T99, in padded and unpadded forms, give the
// reader rows to match. Each is built in the next slot and takes the list's next id before it is
// appended.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace z9;
    using namespace z9::programs;
    MeasureList list;
    for (const char* name : {"T1", "T2", "T01", "T10", "T99"}) {
        MeasureRecord& r = list.nextSlot();
        r = importRecord();
        r.kind = 1;
        r.setName(name);
        r.id = list.nextId;
        list.appendRecord();
    }
    auto rows = toolRowsOf(list);
    const std::size_t before = rows.size();
    int filled = 0;
    // Any refusal must pass checkRefusal. Accepted or not, the reader must leave the number of
    // rows unchanged.
    auto e = readToolFile(fuzz::text(data, size), rows, &filled);
    fuzz::checkRefusal(e);
    Z9_FUZZ_CHECK(rows.size() == before, "the tool file added rows");
    if (!e) {
        // Only an accepted file is applied. Afterwards every record's value1 must be finite and at
        // most 1e9 in magnitude, and all must be zero when applyToolTable returns a reason.
        auto why = applyToolTable(rows, 25400.0, list);
        for (const MeasureRecord& r : list.records())
            Z9_FUZZ_CHECK(std::isfinite(r.value1) && std::fabs(r.value1) <= 1e9 && (!why || r.value1 == 0),
                          "a diameter out of bounds or applied after a refusal");
    }
    return 0;
}
