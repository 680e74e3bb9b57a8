// Four base points: ordering, the board height between and beyond them, the near-base rule,
// refusals and the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "data/big5.h"
#include "fake_laser_machine.h"
#include "laser/four_base.h"
#include "laser/laser_texts.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"

namespace z9::laser::test {
namespace {

// A tilted board: 1 µm/mm in x, −0.5 µm/mm in y, 400 µm at the origin.
double plane(double x, double y) { return 400.0 + 0.001 * x - 0.0005 * y; }

// Each base takes its height from plane, so exact interpolation between them must give plane back
// anywhere.
std::array<BasePoint, 4> corners() {
    // Clockwise from the top left of a 30 × 30 mm square.
    return {BasePoint{10000, 40000, plane(10000, 40000)}, BasePoint{40000, 40000, plane(40000, 40000)},
            BasePoint{40000, 10000, plane(40000, 10000)}, BasePoint{10000, 10000, plane(10000, 10000)}};
}

// Feeds all permutations of the corners and expects the same result each time: top left, bottom
// left, top right, bottom right.
TEST(FourBase, EveryInputOrderComesOutTheSame) {
    auto in = corners();
    std::array<int, 4> idx{0, 1, 2, 3};
    int orders = 0;
    do {
        std::array<BasePoint, 4> p;
        for (std::size_t i = 0; i < 4; ++i) p[i] = in[static_cast<std::size_t>(idx[i])];
        const auto o = orderBases(p);
        EXPECT_EQ(o[0].xUm, 10000);  // top left
        EXPECT_EQ(o[0].yUm, 40000);
        EXPECT_EQ(o[1].xUm, 10000);  // bottom left
        EXPECT_EQ(o[1].yUm, 10000);
        EXPECT_EQ(o[2].xUm, 40000);  // top right
        EXPECT_EQ(o[2].yUm, 40000);
        EXPECT_EQ(o[3].xUm, 40000);  // bottom right
        EXPECT_EQ(o[3].yUm, 10000);
        ++orders;
    } while (std::next_permutation(idx.begin(), idx.end()));
    // next_permutation from the sorted indices 0 to 3 visits 4! = 24 orders before returning
    // false.
    EXPECT_EQ(orders, 24);
}

TEST(FourBase, ExactOnAPlaneInsideAndOutsideAndAtEachBase) {
    // A skewed quadrilateral, not a rectangle.
    std::array<BasePoint, 4> b{BasePoint{10000, 41000, 0}, BasePoint{12000, 9000, 0}, BasePoint{39000, 40000, 0},
                               BasePoint{41000, 12000, 0}};
    for (auto& p : b) p.heightUm = plane(p.xUm, p.yUm);
    const auto o = orderBases(b);
    // At each base the board height is that base's own height.
    for (const auto& p : o) EXPECT_NEAR(*boardHeightAt(o, p.xUm, p.yUm), p.heightUm, 1e-9);
    // Points inside and far outside the quadrilateral must still match the plane, so extrapolation
    // stays linear.
    for (double x : {-20000.0, 0.0, 15000.0, 25000.0, 60000.0})
        for (double y : {-5000.0, 20000.0, 35000.0, 90000.0}) EXPECT_NEAR(*boardHeightAt(o, x, y), plane(x, y), 1e-9) << x << "," << y;
}

TEST(FourBase, BasesTooCloseOnAnAxis) {
    auto b = corners();
    b[1].xUm = b[0].xUm + 50;  // the top pair 50 µm apart in x
    b[1].yUm = b[0].yUm;
    // Two bases only 50 µm apart leave boardHeightAt without a value.
    EXPECT_FALSE(boardHeightAt(orderBases(b), 20000, 20000));
}

class FourBasePanel : public ::testing::Test {
protected:
    void SetUp() override {
        // Paste of 100 µm only on the line x = 25000, bare plane elsewhere.
        machine.height = [](double x, double y) { return plane(x, y) + (x == 25000 ? 100.0 : 0.0); };
        s.open();
        for (const auto& c : corners()) {
            machine.at = {c.xUm, c.yUm};
            ASSERT_TRUE(s.takeBase());
        }
    }
    ScriptedHost host;
    FakeLaserMachine machine{host};
    BasicData basic;
    FourBaseSession s{host, machine, basic};
};

TEST_F(FourBasePanel, ThicknessByInterpolationAndNearABase) {
    EXPECT_TRUE(s.measuring());
    EXPECT_EQ(s.rows()[0].name, "基-1");
    EXPECT_EQ(s.rows()[1].yUm, 10000);  // ordered: bottom left second
    machine.at = {25000, 33000};
    EXPECT_EQ(s.takeMeasure(), FourBaseSession::Measured::Thickness);
    // The reading at (25000, 33000) is the plane plus 100 and the board there is interpolated from
    // the bases, so the thickness is 100.
    EXPECT_NEAR(*s.rows().back().valueUm, 100.0, 1e-9);
    EXPECT_EQ(s.rows().back().via, "interp");
    // 1 mm from base 3 (top right): its height, no compensation.
    basic.compensationHigh = 100;
    basic.compensation = 50;
    machine.at = {39000, 40500};
    machine.height = [](double, double) { return 500.0; };
    EXPECT_EQ(s.takeMeasure(), FourBaseSession::Measured::Thickness);
    EXPECT_EQ(s.rows().back().via, "base3");
    // 500 minus base 3's height plane(40000, 40000) = 400 + 40 − 20 = 420, giving 80.
    EXPECT_NEAR(*s.rows().back().valueUm, 500.0 - plane(40000, 40000), 1e-9);
    EXPECT_EQ(s.rows().back().name, "量02");
}

TEST_F(FourBasePanel, DeleteRenumbersAndRefusesBaseRows) {
    for (double x : {20000.0, 21000.0, 22000.0}) {
        machine.at = {x, 20000};
        s.takeMeasure();
    }
    // Rows count from zero, so index 3 is the fourth base and is kept.
    EXPECT_FALSE(s.deleteRow(3));
    EXPECT_EQ(host.messages.back(), text(kTextBaseRowDelete));
    // Index 5 is the measure at x 21000; the one at 22000 moves up and becomes 量02.
    ASSERT_TRUE(s.deleteRow(5));
    ASSERT_EQ(s.rows().size(), 6u);
    EXPECT_EQ(s.rows()[4].name, "量01");
    EXPECT_EQ(s.rows()[5].name, "量02");
    EXPECT_EQ(s.rows()[5].xUm, 22000);
    const std::string t = s.fileText();
    EXPECT_EQ(t.substr(0, t.find('\n')), "#雷射測厚量測檔(4 基點)(Unit = mm) It's made by VORTANE ZETA900 SYSTEM.");
    // Total counts measure rows only; base 1's height 400 + 10 − 20 = 390 µm prints as 0.3900 mm.
    EXPECT_NE(t.find("\nTotal = 2\n#Start\n基-1   10.000   40.000   0.3900\n"), std::string::npos) << t;
    // Away from x 25000 the reading equals the interpolated board, so the thickness prints as
    // zero.
    EXPECT_NE(t.find("量02   22.000   20.000   0.0000\n#END\n"), std::string::npos) << t;
}

TEST(FourBaseRefusals, TooCloseKeepsTheRowWithoutThickness) {
    ScriptedHost host;
    FakeLaserMachine machine{host};
    BasicData basic;
    FourBaseSession s{host, machine, basic};
    s.open();
    // Left and right pairs sit only 50 µm apart in x, so no point can be interpolated.
    for (auto p : {Position{10000, 40000}, Position{10000, 10000}, Position{10050, 30000}, Position{10050, 5000}}) {
        machine.at = p;
        s.takeBase();
    }
    machine.at = {25000, 25000};
    EXPECT_EQ(s.takeMeasure(), FourBaseSession::Measured::TooClose);
    EXPECT_EQ(host.messages.back(), text(kTextBasesTooClose));
    EXPECT_FALSE(s.rows().back().valueUm);
    // Every read from here on fails.
    machine.failReadsAfter = machine.reads;
    const auto n = s.rows().size();
    EXPECT_EQ(s.takeMeasure(), FourBaseSession::Measured::Failed);
    EXPECT_EQ(s.rows().size(), n);
}

}  // namespace
}  // namespace z9::laser::test
