// Fuzz target: the basic-data reader of the printed reports on arbitrary bytes. Every input reads
// (no refusal exists); the sizes stay in range, and what it read writes back and reads again the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "reports/basic_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace z9::reports;
    BasicData d;
    parseBasicData(z9::fuzz::text(data, size), d);
    for (int s = 0; s < kSizeCount; ++s) {
        const int pt = d.points(static_cast<Size>(s));
        Z9_FUZZ_CHECK(pt >= kMinPoints && pt <= kMaxPoints, "a font size out of range: " + std::to_string(pt));
    }
    const std::string once = basicDataFileBytes(d, kMeasurementReportKind);
    BasicData again;
    parseBasicData(once, again);
    const std::string twice = basicDataFileBytes(again, kMeasurementReportKind);
    BasicData third;
    parseBasicData(twice, third);
    Z9_FUZZ_CHECK(basicDataFileBytes(third, kMeasurementReportKind) == twice, "basic data does not read back the same");
    return 0;
}
