// The calibration and alignment procedures on the twin, through the Station's rig and site:
// magnification within 0.05 %, a missing dot fails without moving on or writing, one change of the
// calibration reaches every user, the zoom step and the alignment with its automatic repetition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "coords/alignment.h"
#include "coords/ccd_files.h"
#include "coords/ccd_procedures.h"
#include "shell/scripted_host.h"
#include "measure/procedure.h"
#include "sim/scene.h"
#include "sim/simulated_machine.h"
#include "station/calibration_site.h"
#include "station/simulation.h"
#include "station/station.h"

namespace z9 {
namespace {

namespace fs = std::filesystem;

struct TempHome {
    fs::path path = fs::temp_directory_path() / ("z9-caltwin-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempHome() { fs::remove_all(path); }
    ~TempHome() { fs::remove_all(path); }
};

std::shared_ptr<sim::Scene> scene(const char* name) {
    return std::make_shared<sim::Scene>(sim::loadScene(std::string(Z9_SHARE_DIR) + "/scenes/" + name));
}

StationOptions twin(const fs::path& home, std::shared_ptr<sim::Scene> sc) {
    StationOptions o;
    o.home = home.string();
    o.simulate = true;
    o.loadedScene = std::move(sc);
    return o;
}

struct Twin {
    TempHome home;
    ScriptedHost host;
    std::shared_ptr<sim::Scene> sc;
    std::unique_ptr<Station> s;
    explicit Twin(const char* sceneName = "calibration.json") : sc(scene(sceneName)) {
        host.answers = {false};  // no homing
        s = std::make_unique<Station>(twin(home.path, sc), host);
    }
    // The settling pause after every move is off: nothing here depends on it, and it would double
    // the run time of these tests.
    bool start() {
        if (!s->startUp()) return false;
        s->config.autoRecheckDelayTime = 0;
        s->applyConfig();
        return true;
    }
    bool moveTo(double x, double y) {
        for (int i = 0; i < 3; ++i)
            if (s->link.readPosition()) {
                const int r = s->link.moveToXY(x, y);
                if (r == kMoveDone || r == kMoveNothingToDo) return true;
            }
        return false;
    }
    std::array<double, 3> trueMm() const { return s->machine()->model().snapshot().trueMm; }
};

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(CalibrationTwin, BothAutomaticProceduresWithinFiveHundredthsOfAPercent) {
    Twin t;
    ASSERT_TRUE(t.start());
    // Started up to 0.1 mm off the dot.
    struct Case {
        bool scale;
        double offX, offY;
    } cases[] = {{false, 100.0, -100.0}, {false, -70.0, 0.0}, {true, 50.0, 60.0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(t.moveTo(200000.0 + c.offX, 150000.0 + c.offY));
        StationCalibrationRig rig(*t.s, 0);
        double calX = 0, calY = 0;
        if (!c.scale) {
            AutoCalibration run(rig, rig, 0);
            const auto r = run.run();
            ASSERT_TRUE(r.ok) << r.failedStep;
            calX = r.calX;
            calY = r.calY;
        } else {
            ScaleCalibration scale(rig, &rig, 0);
            while (auto g = scale.guide()) {
                // Near the guide, a little towards the middle: a 0.4 mm dot on the top or bottom
                // guide exactly would touch the frame's edge.
                const double px = 351.0 + (g->first - 351.0) * 0.94, py = 239.0 + (g->second - 239.0) * 0.94;
                ASSERT_TRUE(t.moveTo(200000.0 - (px - 351.0) * 5.0, 150000.0 + (py - 239.0) * 5.0));
                std::string failed;
                ASSERT_TRUE(scale.press(&failed)) << failed;
            }
            calX = *scale.calX();
            calY = *scale.calY();
        }
        EXPECT_NEAR(calX / 200.0, 1.0, 5e-4) << c.offX << (c.scale ? " scale" : " auto");
        EXPECT_NEAR(calY / 198.0, 1.0, 5e-4) << c.offX << (c.scale ? " scale" : " auto");
    }
}

TEST(CalibrationTwin, NoDotFailsWithoutAMoveOrAWrite) {
    Twin t;
    ASSERT_TRUE(t.start());
    const fs::path file = t.home.path / "CCDCalibration.dat";
    const std::string before = fileText(file);
    ASSERT_TRUE(t.moveTo(150000.0, 150000.0));  // bare glass
    const auto at = t.trueMm();
    StationCalibrationRig rig(*t.s, 0);
    AutoCalibration run(rig, rig, 0);
    const auto r = run.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedStep, "coarse first mark");
    EXPECT_EQ(r.moves, 0);
    EXPECT_EQ(t.trueMm(), at);
    EXPECT_EQ(fileText(file), before);
    // Values the start-up reader would refuse are never stored.
    std::string why;
    EXPECT_FALSE(storeCalibration(*t.s, 500.0, 100.0, CalibrationTarget::Both, &why));
    EXPECT_FALSE(storeCalibration(*t.s, NAN, 100.0, CalibrationTarget::Both, &why));
    EXPECT_EQ(fileText(file), before);
    EXPECT_DOUBLE_EQ(t.s->calibration.current().calX, 200.0);
}

TEST(CalibrationTwin, OneChangeReachesEveryUser) {
    Twin t;
    ASSERT_TRUE(t.start());
    int heard = 0;
    double heardX = 0;
    t.s->calibration.onChange([&](const CcdCalibration& c) {
        ++heard;
        heardX = c.calX;
    });
    const CcdCalibration& held = t.s->calibration.current();  // what the measuring session holds
    ASSERT_TRUE(storeCalibration(*t.s, 201.5, 199.0));
    EXPECT_EQ(heard, 1);
    EXPECT_DOUBLE_EQ(heardX, 201.5);
    EXPECT_DOUBLE_EQ(held.calX, 201.5);
    EXPECT_NEAR(held.magnification, std::sqrt(201.5 * 199.0), 1e-9);
    EXPECT_DOUBLE_EQ(t.s->picture.calX, 201.5);
    EXPECT_DOUBLE_EQ(t.s->picture.calY, 199.0);
    EXPECT_NE(fileText(t.home.path / "CCDCalibration.dat").find("CCDCalibrationX: 201.500000"), std::string::npos);
    // The ruler takes one axis only.
    ASSERT_TRUE(storeCalibration(*t.s, 205.0, 0.0, CalibrationTarget::XOnly));
    EXPECT_DOUBLE_EQ(held.calY, 199.0);
    EXPECT_EQ(heard, 2);
    // A named file is taken over without writing CCDCalibration.dat; a bad one changes nothing.
    const fs::path named = t.home.path / "lens.CCD";
    ASSERT_TRUE(writeNamedCcd(named, 150.0, 151.0, &t.host));
    ASSERT_TRUE(loadNamedCalibration(*t.s, named.string()));
    EXPECT_DOUBLE_EQ(held.calX, 150.0);
    std::ofstream(t.home.path / "bad.CCD") << "CCDCalibrationX: 0\nCCDCalibrationY: 100\n";
    EXPECT_FALSE(loadNamedCalibration(*t.s, (t.home.path / "bad.CCD").string()));
    EXPECT_EQ(t.host.messages.back(), ccdNotCalibrationMessage());
    EXPECT_DOUBLE_EQ(held.calX, 150.0);
    // The lens value: 2.0 at M = 200 gives the factor 100, shown as "62.5(2.0)".
    ASSERT_TRUE(storeCalibration(*t.s, 200.0, 200.0));
    ASSERT_TRUE(storeLensValue(*t.s, 2.0));
    EXPECT_DOUBLE_EQ(held.showFactor, 100.0);
    EXPECT_EQ(held.magnificationLabel(), "62.5(2.0)");
    EXPECT_FALSE(storeLensValue(*t.s, 0.0));
}

TEST(CalibrationTwin, ZoomRecordingAndStepSelection) {
    Twin t("calibration_zoom.json");
    ASSERT_TRUE(t.start());
    ASSERT_EQ(t.s->config.machineType, 7);
    EXPECT_TRUE(t.s->zoomTable.empty());
    t.s->zoomRecorder.open(t.s->config.zoomCompenBaseX, t.s->config.zoomCompenBaseY);
    // Two steps, each calibrated by the fully automatic procedure on the dot.
    for (std::int32_t lens : {0, 20000}) {
        const int zoomed = t.s->link.moveZoomAxes(0, lens);
        ASSERT_TRUE(zoomed == kMoveDone || zoomed == kMoveNothingToDo);
        const auto truth = t.sc->pxPerMmAtZoom(lens);
        ASSERT_TRUE(t.moveTo(200000.0, 150000.0));
        StationCalibrationRig rig(*t.s, 0);
        AutoCalibration run(rig, rig, 0);
        const auto r = run.run();
        ASSERT_TRUE(r.ok) << lens << ": " << r.failedStep;
        EXPECT_NEAR(r.calX / truth[0], 1.0, 1e-3) << lens;
        ASSERT_TRUE(t.s->link.readPosition());
        ASSERT_TRUE(storeCalibration(*t.s, r.calX, r.calY));
        if (lens == 0) {
            // The panel's centre button: the dot centred, its centre the reference.
            StationAlignmentSite site(*t.s, 0);
            const auto p = site.circlePoint(true);
            ASSERT_TRUE(p);
            ASSERT_TRUE(markLensCentre(*t.s, p->point.machineX, p->point.machineY));
            EXPECT_DOUBLE_EQ(t.s->config.zoomCompenBaseX, p->point.machineX);
        } else {
            // Circle Center & Diameter while the panel records: its OK gives the slot's offset and
            // stores no record.
            measure::MeasureProcedure& proc = t.s->session.procedure;
            proc.lensCentre = [&](const measure::AutoResult& found) { return takeLensCentre(*t.s, found); };
            ASSERT_TRUE(proc.start("miACircleCD"));
            ASSERT_TRUE(proc.isOpen()) << (t.host.messages.empty() ? "" : t.host.messages.back());
            proc.ok();
            EXPECT_FALSE(proc.isOpen());
            EXPECT_EQ(t.s->list.count(), 0);
            proc.lensCentre = nullptr;
        }
        ASSERT_TRUE(t.s->zoomRecorder.record(r.calX, r.calY, lens, 0));
    }
    ASSERT_TRUE(finishZoomRecording(*t.s));
    ASSERT_EQ(t.s->zoomTable.entries.size(), 2u);
    EXPECT_NEAR(t.s->zoomTable.entries[1].offsetX, 6.0, 1.0);
    EXPECT_NEAR(t.s->zoomTable.entries[1].offsetY, -4.0, 1.0);
    EXPECT_TRUE(fs::exists(t.home.path / "ZETA900.ZOO"));

    // Step 1 → step 2 moves the twin's lens motor and takes the step's calibration and offset.
    ASSERT_TRUE(selectZoomStep(*t.s, 0));
    EXPECT_EQ(t.s->machine()->model().snapshot().zoomC, 0);
    ASSERT_TRUE(selectZoomStep(*t.s, 1));
    EXPECT_EQ(t.s->machine()->model().snapshot().zoomC, 20000);
    EXPECT_NEAR(t.s->calibration.current().calX, 400.0, 0.4);
    EXPECT_DOUBLE_EQ(t.s->coords.zoomOffsetX, t.s->zoomTable.entries[1].offsetX);
    EXPECT_EQ(t.s->zoomTable.current, 1);
    EXPECT_FALSE(selectZoomStep(*t.s, 2));
    EXPECT_EQ(t.s->zoomTable.current, 1);
}

TEST(CalibrationTwin, AlignmentAndAutomaticRealignmentOnTheTurnedWorkpiece) {
    Twin t;
    ASSERT_TRUE(t.start());
    const double a = 1.25 * std::numbers::pi / 180.0;
    auto design = [&](double dx, double dy) {
        return PlanePoint{400000.0 + dx * std::cos(a) - dy * std::sin(a), 250000.0 + dx * std::sin(a) + dy * std::cos(a)};
    };
    t.s->list.currentKind = kAutoCircleKind;
    StationAlignmentSite site(*t.s, 0);
    AnglePanel panel(AlignmentRule::Horizontal, t.s->coords, t.s->alignment, site);
    ASSERT_TRUE(t.moveTo(400030.0, 249980.0));
    ASSERT_TRUE(panel.originAndFirst());
    const PlanePoint p2 = design(80000, 0);
    ASSERT_TRUE(t.moveTo(p2.x - 20.0, p2.y + 25.0));
    ASSERT_TRUE(panel.second());
    ASSERT_TRUE(panel.ok());
    EXPECT_NEAR(t.s->coords.alignedAngle, 1.25, 0.001);
    EXPECT_NEAR(t.s->coords.workOriginX, 400000.0, 2.0);
    EXPECT_NEAR(t.s->coords.workOriginY, 250000.0, 2.0);
    EXPECT_EQ(t.s->list.originalData[1].id, 1);
    EXPECT_EQ(t.s->list.originalData[2].kind, kAutoCircleKind);

    // The other dots measure at their design positions in workpiece coordinates.
    auto workpieceOfDot = [&](double dx, double dy) -> std::optional<PlanePoint> {
        if (!t.moveTo(dx, dy)) return std::nullopt;
        const auto p = site.circlePoint(false);
        if (!p) return std::nullopt;
        const CoordinateModel& c = t.s->coords;
        const XY w = c.rotateToWorkpiece(p->point.machineX - c.workOriginX, p->point.machineY - c.workOriginY);
        return PlanePoint{w.x, w.y};
    };
    auto checkDots = [&](const char* when) {
        for (const auto& d : {PlanePoint{40000, 30000}, PlanePoint{0, 80000}}) {
            const auto w = workpieceOfDot(d.x, d.y);
            ASSERT_TRUE(w) << when;
            EXPECT_NEAR(w->x, d.x, 2.0) << when;
            EXPECT_NEAR(w->y, d.y, 2.0) << when;
        }
    };
    checkDots("after the alignment");

    // Lost frame (a new connection): the automatic re-alignment finds it again from the records.
    t.s->coords.resetOnConnect();
    t.s->alignment.clearPoints();
    ASSERT_TRUE(autoRunOriginData(*t.s, 0)) << (t.host.messages.empty() ? "" : t.host.messages.back());
    EXPECT_NEAR(t.s->coords.alignedAngle, 1.25, 0.001);
    EXPECT_NEAR(t.s->coords.workOriginX, 400000.0, 2.0);
    checkDots("after the automatic re-alignment");

    // Points taken by hand: refused without the scan-area dialog; with it, the operator (here a
    // script that centres the crosshair on the dot) confirms each of the three. The stage stands
    // within its 3-count move threshold of the centre, which bounds the result.
    for (MeasureRecord& r : t.s->list.originalData) r.kind = kManualPointKind;
    t.s->coords.resetOnConnect();
    t.s->alignment.clearPoints();
    const std::size_t said = t.host.messages.size();
    EXPECT_FALSE(autoRunOriginData(*t.s, 0));
    EXPECT_TRUE(std::any_of(t.host.messages.begin() + static_cast<std::ptrdiff_t>(said), t.host.messages.end(),
                            [](const std::string& m) { return m.find("scan-area") != std::string::npos; }));
    struct Operator : ScanAreaConfirm {
        explicit Operator(StationAlignmentSite& s) : site(s) {}
        StationAlignmentSite& site;
        int asked = 0;
        bool confirmAlignmentPoint(int) override {
            ++asked;
            return site.circlePoint(true).has_value();
        }
    } hand(site);
    ASSERT_TRUE(autoRunOriginData(*t.s, 0, &hand)) << t.host.messages.back();
    EXPECT_EQ(hand.asked, 3);
    EXPECT_NEAR(t.s->coords.alignedAngle, 1.25, 0.005);
    EXPECT_NEAR(t.s->coords.workOriginX, 400000.0, 4.0);
    EXPECT_NEAR(t.s->coords.workOriginY, 250000.0, 4.0);

    // A dot removed: false, a message, the frame kept.
    const CoordinateModel kept = t.s->coords;
    auto& f = t.sc->features;
    f.erase(std::remove_if(f.begin(), f.end(), [](const sim::Feature& x) { return x.name == "workpiece X-axis dot (80, 0)"; }),
            f.end());
    const std::size_t messages = t.host.messages.size();
    EXPECT_FALSE(autoRunOriginData(*t.s, 0));
    EXPECT_GT(t.host.messages.size(), messages);
    EXPECT_DOUBLE_EQ(t.s->coords.workOriginX, kept.workOriginX);
    EXPECT_DOUBLE_EQ(t.s->coords.rotationAngle, kept.rotationAngle);
}

TEST(CalibrationTwin, AutoRunWithoutRecordsGoToUnsetPointsAndHoming) {
    Twin t;
    ASSERT_TRUE(t.start());
    EXPECT_FALSE(autoRunOriginData(*t.s, 0));
    EXPECT_EQ(t.host.messages.back(), kNoOriginalDataMessage);
    StationAlignmentSite site(*t.s, 0);
    EXPECT_FALSE(gotoRecord(t.s->alignment, 1, site));
    // Homing forgets the alignment points, as connecting does.
    t.s->alignment.firstPoint = {400000.0, 250000.0, 0.0, 400000.0, 250000.0};
    t.s->alignment.secondPoint = {480000.0, 251000.0, 0.0, 480000.0, 251000.0};
    t.s->link.goHome();
    EXPECT_EQ(t.host.messages.back(), "Go home O.K.");
    EXPECT_DOUBLE_EQ(t.s->alignment.firstPoint.machineX, 0.0);
    EXPECT_DOUBLE_EQ(t.s->alignment.secondPoint.machineX, 0.0);
}

}  // namespace
}  // namespace z9
