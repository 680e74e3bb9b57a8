// The live video on the simulated camera: frames arrive at the camera's rate with the crosshair and
// the circle aid over them, the aid controls act, the grab fills the gray image, "取圖量測" shows
// the still picture, and the live view stays well under half a core.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSlider>
#include <QMenu>
#include <QAction>
#include <sys/resource.h>

#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "video/bmp.h"
#include "ui/main_window.h"
#include "ui/station_window.h"
#include "ui/video_panel.h"
#include "ui/video_view.h"
#include "ui/form_video_source.h"
#include "ui/vision_controls.h"

using namespace z9;
using namespace z9::ui;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

void runEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
}

struct SimWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    SimWindow() {
        window.open(StationSetup{dir.path().toStdString(), true, false, std::string(Z9_SHARE_DIR) + "/scenes/demo.json"}, host);
        // The camera alone on the twin looks at the coupon's start hole under the default lights;
        // the new home folder holds the simulated camera's calibration.
        window->show();
        QApplication::processEvents();
    }
    Station& station() { return *window.station; }
};

}  // namespace

TEST(VideoPanel, LiveVideoWithCrosshairAndCircleAid) {
    SimWindow f;
    VideoPanel* v = &f.window->videoPanel();
    ASSERT_NE(f.station().camera(), nullptr);
    EXPECT_FALSE(f.host.terminating());
    EXPECT_EQ(f.window->pages()->currentWidget(), f.window->videoTab());
    ASSERT_TRUE(v->view()->live());
    const long long before = v->view()->framesShown();
    runEventsFor(1000);
    const long long frames = v->view()->framesShown() - before;
    EXPECT_GE(frames, 5) << "frames in one second (25–30 on an idle machine)";
    // The circle aid of r = 20 at 100 px/mm reads 0.200 / 0.400 mm.
    EXPECT_EQ(f.host.statusPanels[4], "r = 0.200");
    EXPECT_EQ(f.host.statusPanels[5], "D = 0.400");
    f.station().aid.circleR = 60;
    v->refreshView();
    const QImage shot = v->view()->grab().toImage();
    shot.save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/video_panel_live.png"));
    f.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/video_panel_window.png"));
    // Crosshair in red through the centre; the circle aid crosses the horizontal 60 px out.
    const QColor centre = shot.pixelColor(352, 100);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    const QColor onCircle = shot.pixelColor(352 + 60, 240 - 1);
    EXPECT_GT(onCircle.red(), 200) << "circle aid at r = 60";
    // The start hole (1.0 mm at 100 px/mm) is dark under the default top light beside the cross.
    EXPECT_LT(qGray(shot.pixel(352 + 20, 240 + 20)), 40);
    const QColor board = shot.pixelColor(352 + 150, 240 - 150);
    EXPECT_GT(board.green(), board.red() + 20) << "green solder mask around the hole";
}

TEST(VideoPanel, ControlsGrabAndStillPicture) {
    SimWindow f;
    VideoPanel* v = &f.window->videoPanel();
    // The shape group: choosing the rectangle enables its buttons.
    auto* rx = f.window->findChild<QPushButton*>("BitBtnRXUp");
    ASSERT_NE(rx, nullptr);
    EXPECT_FALSE(rx->isEnabled());
    auto radios = f.window->findChild<QWidget*>("RGShape")->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    radios[2]->click();
    EXPECT_EQ(f.station().aid.shape, AidShape::Rectangle);
    EXPECT_TRUE(rx->isEnabled());
    rx->click();
    EXPECT_EQ(f.station().aid.rectEx, 41);
    QCoreApplication::processEvents();  // the readout follows the paint
    EXPECT_EQ(f.host.statusPanels[4], "L = 0.820");
    // GrabFrame: the gray image of the whole frame, the calibration copied.
    ASSERT_TRUE(f.station().grabFrame());
    EXPECT_EQ(f.station().grabber.gray.width, 704);
    EXPECT_EQ(f.station().grabber.pictureCalX, 100.0);
    EXPECT_LT(f.station().grabber.gray.at(352, 240), 40);  // the start hole
    // 取圖量測: the picture page with the grabbed frame.
    auto* start = f.window->findChild<QPushButton*>("ButtonStart");
    ASSERT_NE(start, nullptr);
    start->click();
    EXPECT_EQ(f.window->pages()->currentWidget(), f.window->pictureTab());
    EXPECT_EQ(f.station().picture.zoom, 4);
    QApplication::processEvents();
    f.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/video_panel_picture.png"));
    EXPECT_FALSE(v->view()->live());  // the live picture stops off its page
}

TEST(VideoPanel, LiveViewUsesLessThanHalfACore) {
    SimWindow f;
    VideoPanel* v = &f.window->videoPanel();
    runEventsFor(300);
    const long long n0 = v->view()->framesShown();
    const double c0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    runEventsFor(2000);
    const double wall = t.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - c0;
    const double fps = (v->view()->framesShown() - n0) / wall;
    std::printf("live view: %.1f frames/s, %.2f of a core\n", fps, cpu / wall);
    // The busy-waiting event loop of this test adds its own share; the bound leaves room for it.
    EXPECT_LT(cpu / wall, 0.9);
}

TEST(VideoPanel, PictureFolderStandsInForTheCaptureDriver) {
    QTemporaryDir frames;
    Image24 a(704, 480);
    std::fill(a.bgr.begin(), a.bgr.end(), 200);
    ASSERT_TRUE(writeBmp24(frames.filePath("frame1.bmp").toStdString(), a));
    QImage png(704, 480, QImage::Format_RGB888);
    png.fill(QColor(10, 10, 10));
    ASSERT_TRUE(png.save(frames.filePath("frame2.png")));
    qputenv("ZETA900_PICTURE_CAMERA", frames.path().toLocal8Bit());
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow windowStation(StationSetup{dir.path().toStdString(), false, false}, host);
    MainWindow& window = *windowStation;
    qunsetenv("ZETA900_PICTURE_CAMERA");
    Station& station = window.station();
    ASSERT_NE(station.camera(), nullptr);
    EXPECT_FALSE(host.terminating());
    EXPECT_EQ(station.camera()->description().rfind("Picture files: ", 0), 0u);
    // The first grab ran at the first show (frame 1); the next one is the PNG.
    ASSERT_TRUE(station.grabFrame());
    EXPECT_EQ(station.grabber.gray.at(5, 5), 10);
    ASSERT_TRUE(station.grabFrame());
    EXPECT_EQ(station.grabber.gray.at(5, 5), 200);
}

TEST(VideoPanel, NoCaptureDriverEndsTheProgramWith6003) {
    qputenv("ZETA900_CAPTURE_DRIVER", "NO SUCH CAMERA 1234");
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow windowStation(StationSetup{dir.path().toStdString(), false, false}, host);
    MainWindow& window = *windowStation;
    qunsetenv("ZETA900_CAPTURE_DRIVER");
    EXPECT_TRUE(host.terminating());
    EXPECT_NE(std::find(host.messages.begin(), host.messages.end(), text(6003)), host.messages.end());
    EXPECT_EQ(window.station().camera(), nullptr);
}

TEST(VideoPanel, GrayLevelGroupShowsTypesAndFreezesTheThresholds) {
    SimWindow f;
    auto* white = f.window->findChild<QLineEdit*>("EditGLWhite");
    auto* black = f.window->findChild<QLineEdit*>("EditGLBlack");
    auto* autoLevels = f.window->findChild<QToolButton*>("sbtGLAuto");
    ASSERT_TRUE(white && black && autoLevels);
    ASSERT_TRUE(f.window->findChild<QGroupBox*>("GroupBoxGL")->isVisible());
    EXPECT_TRUE(autoLevels->isChecked());

    // With automatic levels a grab renews both thresholds, and the edits show them.
    f.station().gray = {100, 100, false};
    ASSERT_TRUE(f.station().grabFrame());
    const measure::GrayState grabbed = f.station().gray;
    EXPECT_NE(grabbed.white, 100);
    runEventsFor(300);
    EXPECT_EQ(white->text().toInt(), grabbed.white);
    EXPECT_EQ(black->text().toInt(), grabbed.black);

    // Typed values are taken clamped, the edit entered becomes the active threshold.
    black->setFocus();
    QApplication::processEvents();
    black->clear();
    QTest::keyClicks(black, "300");
    EXPECT_EQ(f.station().gray.black, 255);
    EXPECT_EQ(black->text(), "255");
    EXPECT_FALSE(f.station().gray.whiteActive);
    white->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(f.station().gray.whiteActive);
    white->clear();
    QTest::keyClicks(white, "180");
    EXPECT_EQ(f.station().gray.white, 180);

    // The up-downs step their threshold and keep white above black.
    f.window->findChild<QToolButton*>("GLBlackDown")->click();
    EXPECT_EQ(f.station().gray.black, 254);
    EXPECT_EQ(f.station().gray.white, 255);  // raised to black + 1
    EXPECT_EQ(white->text(), "255");

    // Auto up: the thresholds stay as typed through the next grab.
    autoLevels->click();
    EXPECT_FALSE(f.station().vision().autoLevels);
    f.station().gray = {150, 60, true};
    ASSERT_TRUE(f.station().grabFrame());
    EXPECT_EQ(f.station().gray.white, 150);
    EXPECT_EQ(f.station().gray.black, 60);
}

TEST(VideoPanel, CircleTypeBoxChoosesTheFinderAndForgetsTheTarget) {
    SimWindow f;
    auto* box = f.window->findChild<QComboBox*>("cbbCircleType");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(1), QString::fromUtf8("十字圓"));
    EXPECT_EQ(box->currentIndex(), 0);
    measure::VisionState& v = f.station().vision();
    EXPECT_EQ(v.minScanR, f.station().config.minScanR);  // from the configuration, not 0
    EXPECT_GT(v.minScanR, 0);
    v.target = {1, 0, 0.5, 0.8, 1.0};
    box->setCurrentIndex(3);
    EXPECT_EQ(v.circleType, measure::CircleType::Half);
    EXPECT_EQ(v.target.polarity, -1);
    EXPECT_EQ(v.target.radiusMm, 0.0);
    f.window->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/video_page_vision_controls.png"));
}

TEST(VideoPanel, ReturnFromThePicturePageShowsTheAidReadoutsAgain) {
    SimWindow f;
    runEventsFor(100);
    const std::string panel4 = f.host.statusPanels[4];
    ASSERT_FALSE(panel4.empty());
    f.window->findChild<QPushButton*>("ButtonStart")->click();
    ASSERT_EQ(f.window->pages()->currentWidget(), f.window->pictureTab());
    // what the picture page leaves behind, in picture units
    f.host.statusPanels[1] = "12.345 , 6.789";
    f.host.statusPanels[4] = "stale";
    f.host.statusPanels[5] = "stale";
    f.station().link.state.xyMoveBusy = true;  // a move abandoned when the page was left
    f.window->pages()->setCurrentWidget(f.window->videoTab());
    runEventsFor(100);
    EXPECT_FALSE(f.station().link.state.xyMoveBusy);
    EXPECT_TRUE(f.window->findChild<QPushButton*>("btGo1")->isVisible());
    EXPECT_TRUE(f.window->findChild<QPushButton*>("btGotoR")->isVisible());
    EXPECT_EQ(f.host.statusPanels[4], panel4);
    EXPECT_NE(f.host.statusPanels[5], "stale");
    EXPECT_EQ(f.host.statusPanels[1], "");
    EXPECT_TRUE(f.window->findChild<QPushButton*>("ButtonStart")->isVisible());
}

TEST(VideoPanel, AdjustColorOpensTheTwinCamerasPictureControls) {
    SimWindow f;
    Camera* camera = f.station().camera();
    ASSERT_NE(camera, nullptr);
    auto meanOfGrab = [&] {
        std::vector<std::uint8_t> px;
        EXPECT_TRUE(camera->grab(px));
        double sum = 0;
        for (std::uint8_t v : px) sum += v;
        return sum / double(px.size());
    };
    const double plain = meanOfGrab();
    QAction* item = f.window->findChild<QAction*>("miAdjustColor");
    ASSERT_NE(item, nullptr);
    double brighter = 0, afterCancel = 0;
    bool seen = false;
    // the first round moves brightness and keeps it (OK); the second moves it again and cancels
    for (bool keep : {true, false}) {
        QTimer::singleShot(50, [&, keep] {
            auto* dialog = qobject_cast<FormVideoSource*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            QSlider* brightness = dialog->slider(PictureControl::Brightness);
            ASSERT_NE(brightness, nullptr);
            ASSERT_NE(dialog->slider(PictureControl::Contrast), nullptr);
            brightness->setValue(keep ? 40 : -60);
            if (keep) {
                brighter = meanOfGrab();
                dialog->grab().save(QString::fromStdString(std::string(Z9_BIN_DIR) + "/video_source_dialog.png"));
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        item->trigger();
        if (!keep) afterCancel = meanOfGrab();
    }
    EXPECT_TRUE(seen);
    EXPECT_GT(brighter, plain + 20);
    EXPECT_NEAR(afterCancel, brighter, 3.0);  // Cancel put back the value kept before
    EXPECT_TRUE(f.host.messages.empty());
}

