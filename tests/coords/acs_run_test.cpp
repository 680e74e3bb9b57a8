// The compensation run on a scripted site: ranges and their refusals, points against a known scale
// error, bands kept in memory until Finish, Cancel and aborts that leave the files as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "coords/acs_run.h"

namespace z9 {

namespace {

// A stage whose X scale reads 1 µm too much per 10 mm of travel, a camera at 200 px/mm that sees a
// mark every 10 mm of true travel.
class ScriptedSite : public AcsSite {
public:
    double trueX = 0, trueY = 30000;  // µm
    int failAtPoint = -1;             // mark centre fails from this point on
    int throwAtPoint = -1;            // the site throws (a crashed link) at this point
    int point = 0;
    int stops = 0;
    bool readScale(double& x, double& y) override {
        x = trueX + trueX / 10000.0;
        y = trueY;
        return true;
    }
    std::optional<double> markCentre(std::string* reason) override {
        if (point == throwAtPoint) throw std::runtime_error("link lost");
        if (failAtPoint >= 0 && point >= failAtPoint) {
            if (reason) *reason = "no edges";
            return std::nullopt;
        }
        const double nearest = std::round(trueX / 10000.0) * 10000.0;
        return 351.0 + (nearest - trueX) * 0.2;
    }
    bool moveCalibration(double x, double y) override {
        trueX = x / (1.0 + 1e-4);  // the scale target back to true travel
        trueY = y;
        ++point;
        return true;
    }
    void stop() override { ++stops; }
    void settle(int) override {}
};

class AcsRunTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("z9-acsr-" + std::to_string(::getpid()));
    CompensationService service{dir};
    CoordinateModel coords;
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream s;
            s << f.rdbuf();
            out[e.path().filename().string()] = s.str();
        }
        return out;
    }
    // An older X table with bands at 0 and 7 mm, a Y table and a squareness.
    void oldTables() {
        std::ofstream(dir / "ACSDataX.TXT") << compensationMainText(2, {0, 7000});
        std::ofstream(dir / "ACSDataX.0") << compensationBandText(10, {0, 10000}, {0, 10001});
        std::ofstream(dir / "ACSDataX.7") << compensationBandText(10, {0, 10000}, {0, 10001});
        std::ofstream(dir / "ACSDataY.TXT") << compensationMainText(2, {0});
        std::ofstream(dir / "ACSDataY.0") << compensationBandText(10, {0, 10000}, {0, 9999});
        std::ofstream(dir / "ACSDataA.TXT") << squarenessText(5e-5);
        service.loadAll(coords);
    }
    static AcsRange range(int end) { return AcsRange{0, end, 10}; }
};

}  // namespace

TEST(AcsRange, ChecksTheEdits) {
    struct Case {
        const char *start, *end, *interval;
        bool report, ok;
        int points;
    };
    for (const Case& c : {Case{"0", "600", "10", false, true, 61}, Case{"600", "0", "10", false, true, 61},
                          Case{"0", "600", "7", false, false, 0}, Case{"5", "25", "10", false, false, 0},
                          Case{"5", "25", "10", true, true, 3}, Case{"0", "25", "10", true, false, 0},
                          Case{"0", "600", "0", false, false, 0}, Case{"0", "600", "-5", false, false, 0},
                          Case{"0", "600", "2.5", false, false, 0}, Case{"0", "600", "abc", false, false, 0},
                          Case{"0", "", "10", false, false, 0}, Case{"0", "1510", "10", false, false, 0},
                          Case{"0", "1500", "10", false, true, 151}}) {
        AcsRange r;
        std::string why;
        EXPECT_EQ(parseAcsRange(c.start, c.end, c.interval, c.report, kMaxRulerPoints, r, &why), c.ok)
            << c.start << " " << c.end << " " << c.interval;
        if (c.ok) EXPECT_EQ(r.points(), c.points);
        else EXPECT_FALSE(why.empty());
    }
}

TEST_F(AcsRunTest, MeasuresTheScaleErrorAndWritesAtFinish) {
    oldTables();
    const auto before = files();
    AcsRun run(AcsAxis::X, service, coords);
    run.begin();
    EXPECT_FALSE(coords.tableX.active());
    EXPECT_FALSE(coords.tableY.active());
    EXPECT_EQ(coords.settings.rightAngleCompen, 0.0);
    ScriptedSite site;
    const auto band = run.measureBand(site, range(50), 200, 200, nullptr, 0);
    ASSERT_TRUE(band.ok) << band.failure;
    ASSERT_EQ(band.points.size(), 6u);
    for (const auto& p : band.points) EXPECT_NEAR(p.errorUm, p.nominalUm / 10000.0, 1e-3) << p.index;
    EXPECT_DOUBLE_EQ(band.bandUm, 30000);
    EXPECT_NEAR(site.trueX, 0, 1e-6);  // back at the reference
    EXPECT_EQ(run.okCaption(), "1 O.K.");
    ASSERT_TRUE(run.acceptBand());
    EXPECT_EQ(run.okCaption(), "2 O.K.");
    EXPECT_EQ(files(), before);  // nothing written before Finish

    // Band 2 at the same millimetre is refused; one at Y 230 mm is kept.
    site.trueX = 0;
    ASSERT_TRUE(run.measureBand(site, range(50), 200, 200, nullptr, 0).ok);
    std::string why;
    EXPECT_FALSE(run.acceptBand(&why));
    EXPECT_NE(why.find("ACSDataX.30"), std::string::npos) << why;
    site.trueY = 230000;
    EXPECT_FALSE(run.measureBand(site, range(60), 200, 200, nullptr, 0).ok);  // n fixed after band 1
    ASSERT_TRUE(run.measureBand(site, range(50), 200, 200, nullptr, 0).ok);
    ASSERT_TRUE(run.acceptBand());
    ASSERT_TRUE(run.finish(&why)) << why;

    const auto after = files();
    EXPECT_EQ(after.count("ACSDataX.0"), 0u);  // the old bands are gone
    EXPECT_EQ(after.count("ACSDataX.7"), 0u);
    EXPECT_EQ(after.count("ACSDataX.30"), 1u);
    EXPECT_EQ(after.count("ACSDataX.230"), 1u);
    EXPECT_NE(after.at("ACSDataX.TXT").find("TotalPoint: 6\nTotalSect: 2\n"), std::string::npos);
    // Finish reloads every table and the squareness.
    EXPECT_TRUE(coords.tableX.active());
    EXPECT_TRUE(coords.tableY.active());
    EXPECT_DOUBLE_EQ(coords.settings.rightAngleCompen, 5e-5);
    // The new table corrects the scale: 50.005 mm read is 50 mm true.
    EXPECT_NEAR(coords.tableX.lookup(50005 + band.points[0].rawUm, 0), 50000 + band.points[0].rawUm, 1e-3);
}

TEST_F(AcsRunTest, AbandonedRunsLeaveTheFiles) {
    oldTables();
    const auto before = files();
    struct Case {
        const char* name;
        int failAt, throwAt;
        bool cancelAfterBand;
    };
    for (const Case& c : {Case{"cancel after band 1", -1, -1, true}, Case{"mark missing at point 3", 3, -1, false},
                          Case{"site throws at point 2", -1, 2, false}}) {
        AcsRun run(AcsAxis::X, service, coords);
        run.begin();
        ScriptedSite site;
        site.failAtPoint = c.failAt;
        site.throwAtPoint = c.throwAt;
        try {
            const auto band = run.measureBand(site, range(50), 200, 200, nullptr, 0);
            if (c.cancelAfterBand) {
                ASSERT_TRUE(band.ok);
                ASSERT_TRUE(run.acceptBand());
            } else {
                EXPECT_FALSE(band.ok) << c.name;
                EXPECT_EQ(band.failure.rfind("band 1 point 3: mark not found", 0), 0u) << band.failure;
                EXPECT_GE(site.stops, 1) << c.name;
                EXPECT_FALSE(run.acceptBand()) << c.name;
            }
        } catch (const std::runtime_error&) {
            EXPECT_EQ(c.throwAt, 2) << c.name;
        }
        run.cancel();
        EXPECT_EQ(files(), before) << c.name;
        EXPECT_TRUE(coords.tableX.active()) << c.name;
        EXPECT_TRUE(coords.tableY.active()) << c.name;
        EXPECT_DOUBLE_EQ(coords.settings.rightAngleCompen, 5e-5) << c.name;
    }
    // Finish without a band is Cancel.
    AcsRun empty(AcsAxis::X, service, coords);
    empty.begin();
    EXPECT_TRUE(empty.finish());
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(coords.tableX.active());
}

TEST_F(AcsRunTest, SecondRunWritesOnlyItsFile) {
    oldTables();
    const auto before = files();
    AcsRun run(AcsAxis::X, service, coords, true);
    run.begin();
    ScriptedSite site;
    EXPECT_FALSE(run.measureBand(site, range(50), 200, 200, nullptr, 0).ok);  // the loaded table has 2 points
    site.trueX = 0;
    ASSERT_TRUE(run.measureBand(site, range(10), 200, 200, nullptr, 0).ok);
    ASSERT_TRUE(run.acceptBand());
    ASSERT_TRUE(run.finish());
    auto after = files();
    ASSERT_EQ(after.count("ACSDataX2.TXT"), 1u);
    EXPECT_NE(after.at("ACSDataX2.TXT").find("TotalACS: 2\n"), std::string::npos);
    after.erase("ACSDataX2.TXT");
    EXPECT_EQ(after, before);  // the main table and its bands untouched
    EXPECT_TRUE(service.second(AcsAxis::X).active());
    EXPECT_TRUE(coords.tableX.active());
}

TEST_F(AcsRunTest, StandardsGiveTheTruePositions) {
    GlassStandard s;
    for (int k = 0; k <= 10; ++k) {
        s.nominalMm.push_back(k * 10);
        s.trueMm.push_back(k * 10 + k * 0.001);  // marks 1 µm long per 10 mm: the scale error exactly
    }
    AcsRun run(AcsAxis::X, service, coords);
    run.begin();
    ScriptedSite site;
    // The scripted camera sees marks at nominal places; against this standard the error vanishes.
    auto band = run.measureBand(site, AcsRange{0, 40, 20}, 200, 200, &s, 0);
    ASSERT_TRUE(band.ok) << band.failure;
    ASSERT_EQ(band.points.size(), 3u);
    EXPECT_DOUBLE_EQ(band.points[2].nominalUm, 40004.0);
    EXPECT_NEAR(band.points[2].errorUm, 0.0, 1e-3);
    // Without an entry for a nominal the run is refused before anything moves.
    band = run.measureBand(site, AcsRange{0, 150, 10}, 200, 200, &s, 0);
    EXPECT_FALSE(band.ok);
    EXPECT_EQ(band.textId, 6048);
    EXPECT_NE(band.failure.find("110 mm"), std::string::npos);
}

}  // namespace z9
