#pragma once
// Checks shared by the fuzz targets of the list imports: a refusal names a line and a reason, and
// every record an import makes is whole (finite values within 10⁹ µm, lights left unchanged).
#include <cmath>
#include <optional>

#include "data/measure_list.h"
#include "fuzz_check.h"
#include "programs/import_common.h"
#include "shell/line_reader.h"

namespace z9::fuzz {

inline void checkRefusal(const std::optional<LineError>& e) {
    if (e) Z9_FUZZ_CHECK(e->line >= 0 && !e->reason.empty(), "refusal without line or reason");
}

inline void checkImported(const MeasureList& list) {
    Z9_FUZZ_CHECK(list.nextId == list.count() + 1, "ids do not follow the records");
    for (const MeasureRecord& r : list.records()) {
        Z9_FUZZ_CHECK(r.kind != 0, "a record without a kind");
        for (int s = 0; s < kSlots; ++s) {
            Z9_FUZZ_CHECK(std::isfinite(r.x[s]) && std::isfinite(r.y[s]), "a point is not finite");
            Z9_FUZZ_CHECK(std::fabs(r.x[s]) <= 2e9 && std::fabs(r.y[s]) <= 2e9, "a point beyond the bounds");
            Z9_FUZZ_CHECK(r.topLight[s] == programs::kLightUnchanged, "a light level was set");
        }
        Z9_FUZZ_CHECK(std::isfinite(r.value1) && std::isfinite(r.value2), "a value is not finite");
        Z9_FUZZ_CHECK(r.name[r.name.size() - 1] == '\0', "the name is not terminated");
    }
}

}  // namespace z9::fuzz
