#include <gtest/gtest.h>

#include "data/record.h"

namespace z9 {

TEST(Record, NamesAreCutToTheirFieldWithoutSplittingCharacters) {
    MeasureRecord r = MeasureRecord::zero();
    EXPECT_TRUE(r.setName("HOLE-1"));
    EXPECT_EQ(r.nameText(), "HOLE-1");
    EXPECT_FALSE(r.setName("12345678901234567890XYZ"));
    EXPECT_EQ(r.nameText(), "1234567890123456789");
    // Seven three-byte characters are 21 bytes: only six fit in 19.
    EXPECT_FALSE(r.setName("圓圓圓圓圓圓圓"));
    EXPECT_EQ(r.nameText(), "圓圓圓圓圓圓");
    EXPECT_EQ(r.name[19], '\0');
}

}  // namespace z9
