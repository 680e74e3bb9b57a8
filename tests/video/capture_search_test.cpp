/*
 * Checks which text is used to search the capture drivers: a non-empty environment value first,
 * then the configured driver name, and only when both are empty the default "ASUS".
 */
#include <gtest/gtest.h>

#include "shell/system_config.h"
#include "video/capture_start.h"

namespace z9 {
namespace {

TEST(CaptureSearchText, EnvironmentThenConfigurationThenDefault) {
    struct Case {
        const char* environment;
        const char* configured;
        const char* expected;
    } cases[] = {
        {nullptr, "", "ASUS"},
        {"", "", "ASUS"},
        {nullptr, "USB Video", "USB Video"},
        {"", "USB Video", "USB Video"},  // an empty variable counts as unset
        {"Grabber", "USB Video", "Grabber"},
    };
    // A fresh configuration for each case, with only its driver name set.
    for (const auto& c : cases) {
        SystemConfig config;
        config.captureDriver = c.configured;
        EXPECT_EQ(captureSearchText(config, c.environment), c.expected)
            << (c.environment ? c.environment : "(unset)") << " / " << c.configured;
    }
}

}  // namespace
}  // namespace z9
