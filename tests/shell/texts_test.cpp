#include "shell/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace z9 {
namespace {

struct TextsTest : ::testing::Test {
    void TearDown() override { resetTexts(); }
};

TEST_F(TextsTest, MissingIdsEachKeepTheirOwnText) {
    ASSERT_FALSE(hasText(6998));
    ASSERT_FALSE(hasText(6997));
    EXPECT_EQ(text(6998) + "|" + text(6997), "#6998|#6997");
    const std::string& held = text(6996);  // a reference bound to the result stays what it was
    text(6995);
    EXPECT_EQ(held, "#6996");
}

TEST_F(TextsTest, LoadedTableOverridesAndFallsBack) {
    ASSERT_TRUE(hasText(6000));
    const std::string builtIn = text(6000);
    const std::string other = text(6031);
    const std::string kept = text(6000);
    EXPECT_EQ(loadTexts("# comment\r\n6000\tFirst\\nSecond\r\n6998\tnew one\n"), 2);
    EXPECT_EQ(text(6000), "First\nSecond");
    EXPECT_EQ(text(6998), "new one");
    EXPECT_EQ(kept, builtIn);      // what was read before the change is untouched
    EXPECT_EQ(text(6031), other);  // not in the loaded table: the built-in text
    resetTexts();
    EXPECT_EQ(text(6000), builtIn);
}

}  // namespace
}  // namespace z9
