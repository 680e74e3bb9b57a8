// Fuzz target: both drill-file readers and the tool file on arbitrary bytes, with every setting.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_checks.h"
#include "programs/cnc_tools.h"
#include "programs/drill_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace z9;
    using namespace z9::programs;
    if (size == 0) return 0;
    // The first byte picks the settings.
    const std::uint8_t pick = data[0];
    DrillSettings s;
    s.unit = pick & 1;
    s.zeros = static_cast<DrillZeros>((pick >> 1) % 3);
    s.incremental = (pick >> 3) & 1;
    s.format = (pick >> 4) % 5;
    s.manual = (pick >> 7) & 1;
    const std::string_view text = fuzz::text(data + 1, size - 1);
    MeasureList list;
    DrillInfo info;
    DrillSettings general = s;
    auto e = readDrillFile(text, general, list, info);
    fuzz::checkRefusal(e);
    if (!e) {
        fuzz::checkImported(list);
        Z9_FUZZ_CHECK(info.holes == list.count(), "hole count");
        // The tool table on the same bytes as a tool file.
        auto rows = toolRowsOf(list);
        auto te = readToolFile(text, rows);
        fuzz::checkRefusal(te);
        applyToolTable(rows, 1000.0, list);
        for (const MeasureRecord& r : list.records()) Z9_FUZZ_CHECK(std::isfinite(r.value1), "a diameter is not finite");
    }
    MeasureList numbered;
    DrillInfo ninfo;
    auto en = readDrillFileN(text, s, numbered, ninfo);
    fuzz::checkRefusal(en);
    if (!en) fuzz::checkImported(numbered);
    return 0;
}
