// Fuzz target: the report-format (FMD) reader on arbitrary bytes. A refusal has a message; an
// accepted format writes back and reads again the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/report_format.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    z9::ReportFormat f;
    std::string error;
    if (!z9::parseReportFormat(z9::fuzz::text(data, size), f, &error)) {
        Z9_FUZZ_CHECK(!error.empty(), "report format refused without a message");
        return 0;
    }
    f.columns();
    const std::string once = z9::reportFormatText(f);
    z9::ReportFormat again;
    Z9_FUZZ_CHECK(z9::parseReportFormat(once, again, &error), "a written report format is refused: " + error);
    Z9_FUZZ_CHECK(z9::reportFormatText(again) == once, "a report format does not read back the same");
    return 0;
}
