#include <gtest/gtest.h>

#include "data/record.h"

namespace z9 {

TEST(Record, NamesAreCutToTheirFieldWithoutSplittingCharacters) {
    MeasureRecord r = MeasureRecord::zero();
    EXPECT_TRUE(r.setName("HOLE-1"));
    EXPECT_EQ(r.nameText(), "HOLE-1");
    EXPECT_FALSE(r.setName("12345678901234567890XYZ"));
    EXPECT_EQ(r.nameText(), "1234567890123456789");
    // Names are held as Big5, two bytes a character: nine fit in 19 bytes, a tenth is cut whole.
    EXPECT_TRUE(r.setName("圓孔圓孔圓孔圓孔圓"));
    EXPECT_EQ(r.nameText(), "圓孔圓孔圓孔圓孔圓");
    EXPECT_EQ(r.nameBytes().size(), 18u);
    EXPECT_FALSE(r.setName("AB圓孔圓孔圓孔圓孔圓"));
    EXPECT_EQ(r.nameText(), "AB圓孔圓孔圓孔圓孔");
    EXPECT_EQ(r.name[19], '\0');
}

}  // namespace z9
