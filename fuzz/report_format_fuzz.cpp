// Fuzz target: the report-format (FMD) reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/report_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    z9::ReportFormat f;
    z9::parseReportFormat(std::string_view(reinterpret_cast<const char*>(data), size), f);
    f.columns();
    z9::reportFormatText(f);
    return 0;
}
