// Fuzz target: the system configuration (ZETA900.SYS) reader. A refused line is named with its
// reason; an accepted file writes back and reads again the same, unknown lines included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "shell/system_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    z9::SystemConfig config;
    const auto refused = z9::parseSystemConfig(z9::fuzz::text(data, size), config);
    if (refused) {
        Z9_FUZZ_CHECK(refused->line > 0 && !refused->reason.empty(), "configuration line refused without a reason");
        return 0;
    }
    z9::machineTypeText(config.machineType);
    z9::normalizedCircleMethod(config.circleMeasureMethod);
    const std::string once = z9::formatSystemConfig(config);
    z9::SystemConfig again;
    const auto refusedAgain = z9::parseSystemConfig(once, again);
    Z9_FUZZ_CHECK(!refusedAgain, "a written configuration is refused: " + refusedAgain->reason);
    Z9_FUZZ_CHECK(z9::formatSystemConfig(again) == once, "a configuration does not read back the same");
    return 0;
}
