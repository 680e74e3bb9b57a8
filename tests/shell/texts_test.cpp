#include "shell/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace z9 {
namespace {

struct TextsTest : ::testing::Test {
    void TearDown() override { resetTexts(); }
};

TEST_F(TextsTest, MissingIdsEachKeepTheirOwnText) {
    ASSERT_FALSE(hasText(99901));
    ASSERT_FALSE(hasText(99902));
    EXPECT_EQ(text(99901) + "|" + text(99902), "#99901|#99902");
    EXPECT_NE(text(99901), text(99902));
    const std::string& held = text(99903);  // a reference bound to the result stays what it was
    text(99904);
    EXPECT_EQ(held, "#99903");
}

TEST_F(TextsTest, LoadedTableOverridesAndFallsBack) {
    ASSERT_TRUE(hasText(6000));
    const std::string builtIn = text(6000);
    const std::string other = text(6031);
    const std::string kept = text(6000);
    EXPECT_EQ(loadTexts("# comment\r\n6000\tFirst\\nSecond\r\n99901\tnew one\nbad line\n"), 2);
    EXPECT_EQ(text(6000), "First\nSecond");
    EXPECT_EQ(text(99901), "new one");
    EXPECT_EQ(kept, builtIn);  // what was read before the change is untouched
    EXPECT_EQ(text(6031), other);  // not in the loaded table: the built-in text
    resetTexts();
    EXPECT_EQ(text(6000), builtIn);
}

}  // namespace
}  // namespace z9
