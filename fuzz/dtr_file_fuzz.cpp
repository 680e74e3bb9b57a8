// Fuzz target: the DTR reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "import_checks.h"
#include "programs/dtr_import.h"

// Reads the whole input as DTR text; a refusal must name its line and reason, and an accepted file
// must hold whole records whose count matches info.records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace z9;
    MeasureList list;
    programs::DtrInfo info;
    auto e = programs::readDtr(fuzz::text(data, size), list, info);
    fuzz::checkRefusal(e);
    if (!e) {
        fuzz::checkImported(list);
        Z9_FUZZ_CHECK(info.records == list.count(), "record count");
    }
    return 0;
}
