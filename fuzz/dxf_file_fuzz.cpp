// Fuzz target: the DXF reader on arbitrary bytes, with every circle method and both drawing units.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_checks.h"
#include "programs/dxf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace z9;
    using namespace z9::programs;
    if (size == 0) return 0;
    static constexpr int kMethods[4] = {1, 2, 101, 102};
    DxfOptions o;
    o.circleMethod = kMethods[data[0] & 3];
    o.inchDrawing = (data[0] >> 2) & 1;
    o.calX = 50.0 + (data[0] >> 3);
    o.calY = 60.0;
    MeasureList list;
    DxfInfo info;
    auto e = readDxf(fuzz::text(data + 1, size - 1), o, list, info);
    fuzz::checkRefusal(e);
    if (!e) {
        fuzz::checkImported(list);
        Z9_FUZZ_CHECK(info.records() == list.count(), "record counts");
    }
    return 0;
}
