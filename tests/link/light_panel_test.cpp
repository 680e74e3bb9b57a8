/*
 * Checks the light panel's mouse and button handling against a connected link and a simulated
 * machine. The top bar maps a mouse row to a level, the section buttons toggle mask bits and their
 * tags, and the bottom bar switches a switch-only lamp. Each action is checked both in the link's
 * light state and in what the machine received.
 */
#include <gtest/gtest.h>

#include "link/light_panel.h"
#include "sim_fixture.h"

namespace z9::test {

// Rows 0 to 85 map linearly from the maximum down to the minimum with integer division, clamped
// outside that range: row 40 gives 55 + (85 - 40) * 200 / 85 = 55 + 105 = 160.
TEST(LightPanelBar, LevelFromMouseRow) {
    EXPECT_EQ(LightPanel::barLevel(0, 55, 255), 255);
    EXPECT_EQ(LightPanel::barLevel(85, 55, 255), 55);
    EXPECT_EQ(LightPanel::barLevel(90, 55, 255), 55);  // clamped
    EXPECT_EQ(LightPanel::barLevel(-10, 55, 255), 255);
    EXPECT_EQ(LightPanel::barLevel(40, 55, 255), 55 + 45 * 200 / 85);
}

using LightPanelTest = LinkFixture;

TEST_F(LightPanelTest, SectionButtonsToggleByTheirTags) {
    connect();
    link->lights.configure(100, 0, -3);
    LightPanel panel(*link);
    struct Step {
        int button;
        int mask;
        int tag;
    };
    // Button b toggles bit 1 << b of the mask. Its tag flips its low bit on each successful click,
    // so button 2 goes 5 then 4, button 0 goes 0 then 1, and button 7 becomes 128 + 1.
    const Step steps[] = {{2, 4, 5}, {2, 0, 4}, {0, 1, 0}, {2, 5, 5}, {0, 4, 1}, {7, 132, 129}};
    for (const auto& s : steps) {
        ASSERT_TRUE(panel.sectionClick(s.button));
        EXPECT_EQ(link->lights.sections, s.mask) << "button " << s.button;
        EXPECT_EQ(panel.sectionTag(s.button), s.tag) << "button " << s.button;
    }
    EXPECT_EQ(machine->model().snapshot().sections, 132);
    // A failed send keeps the tag, so the same click can be repeated.
    machine->aux().injectFault(sim::Fault::DropReply);
    EXPECT_FALSE(panel.sectionClick(1));
    EXPECT_EQ(panel.sectionTag(1), 2);
}

TEST_F(LightPanelTest, TopBarSetsOuterOrInnerLevel) {
    connect();
    link->lights.configure(100, -3, -3);
    LightPanel panel(*link);
    EXPECT_FALSE(panel.topBarMouseMove(0, false));  // only with the left button
    ASSERT_TRUE(panel.topBarMouseMove(0, true));
    EXPECT_EQ(link->lights.top, 255);
    // After innerClick, bar moves set the inner level instead of the top one, which stays at 255.
    EXPECT_EQ(panel.innerClick(), link->lights.inner);
    ASSERT_TRUE(panel.topBarMouseMove(85, true));
    EXPECT_EQ(link->lights.inner, 55);
    EXPECT_EQ(link->lights.top, 255);
    EXPECT_EQ(machine->model().snapshot().innerLight, 0);  // 55 is the minimum: sent as 0
    EXPECT_EQ(panel.innerClick(), 255);
    // The first full click sets the tag to 1; a second click drops the top level to 0.
    ASSERT_TRUE(panel.topFullClick());
    EXPECT_EQ(panel.topFullTag(), 1);
    ASSERT_TRUE(panel.topFullClick());
    EXPECT_EQ(link->lights.top, 0);
}

TEST_F(LightPanelTest, SwitchOnlyBottomLightAlternates) {
    connect(fastSetup(6));
    link->lights.configure(-3, -3, 300);
    LightPanel panel(*link);
    // With the bottom configured at 300, a bar move switches the lamp on (301, "L"); from 801 the
    // next move switches it off again (300, "N").
    ASSERT_TRUE(panel.bottomBarMouseMove(10, true));
    EXPECT_EQ(link->lights.bottom, 301);
    EXPECT_TRUE(machine->model().snapshot().bottomSwitchedOn);
    link->lights.bottom = 801;
    ASSERT_TRUE(panel.bottomBarMouseMove(10, true));
    EXPECT_EQ(link->lights.bottom, 300);  // off again
    EXPECT_EQ(sent(), "LN");
}

}  // namespace z9::test
