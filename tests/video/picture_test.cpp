// The still-picture page: zoom and view, mouse to picture pixel and coordinates, companion files,
// opening and saving, the picture overlay and the grab into the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "draw/recording_canvas.h"
#include "shell/atomic_file.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "video/bmp.h"
#include "video/frame_grab.h"
#include "video/picture_state.h"

using namespace z9;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps concurrent test runs apart; the directory and its contents are
// removed when the object leaves scope.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("z9_picture_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(Picture, ZoomViewAndScrollBars) {
    PictureState s;
    // Zoom 4 is X 1: the picture is 704 px wide, not below 680, so the view is clipped to 660 px
    // with a scroll range of 704 − 660 = 44, while 480 rows fit without a bar.
    auto v = s.view(704, 480);
    EXPECT_EQ(v.width, 704 * 4 / 4 >= 680 ? 660 : 704);  // 704 ≥ 680: scrolled view
    EXPECT_TRUE(v.scrollBarX);
    EXPECT_EQ(v.rangeX, 704 - 660);
    EXPECT_FALSE(v.scrollBarY);
    EXPECT_EQ(v.height, 480);
    // Zoom 8 is X 2, so a 570 px view shows 285 picture rows; the range is 480 − 285 = 195 and the
    // scroll position starts centred at 195 / 2 = 97.
    ASSERT_TRUE(s.setZoom(8, 704, 480));  // X 2
    v = s.view(704, 480);
    EXPECT_TRUE(v.scrollBarY);
    EXPECT_EQ(v.rangeY, 480 - 570 / 2);
    EXPECT_EQ(s.scrollY, (480 - 285) / 2);
    // Zoom 5 is not an allowed step, and the call reports false.
    EXPECT_FALSE(s.setZoom(5, 704, 480));
    ASSERT_TRUE(s.setZoom(2, 704, 480));  // X 1/2: no scrolling
    v = s.view(704, 480);
    // At X 1/2 the 704 px picture fits in 352 px.
    EXPECT_EQ(v.width, 352);
    EXPECT_FALSE(v.scrollBarX);
}

TEST(Picture, MouseToPicturePixelAndCoordinates) {
    PictureState s;
    s.zoom = 8;
    int px = 0, py = 0;
    // At X 2 view coordinates halve: (100, 50) becomes picture pixel (50, 25).
    s.viewToPicture(100, 50, px, py);
    EXPECT_EQ(px, 50);
    EXPECT_EQ(py, 25);
    // Opened without data file: 10 pixels per unit, origin bottom-left.
    s.resetForOpenedPicture(704, 480);
    double u = 0, v = 0;
    // At 10 px per unit with the origin at (0, 480), x 100 is 10 units and the bottom row is v =
    // 0.
    s.pictureCoordinates(100, 480, u, v);
    EXPECT_DOUBLE_EQ(u, 10.0);
    EXPECT_DOUBLE_EQ(v, 0.0);
    DisplayState d;
    // The readout grows upward: row 470 lies 10 rows above the origin, 1.000 unit.
    EXPECT_EQ(s.positionReadout(100, 470, d), "10.000 , 1.000");
    s.angle = M_PI / 2;  // axes turned: the point reads turned back by −90°
    s.pictureCoordinates(100, 480, u, v);
    EXPECT_NEAR(u, 0.0, 1e-12);
    EXPECT_NEAR(v, -10.0, 1e-12);
}

TEST(Picture, CompanionFilesRoundTrip) {
    PictureState s;
    s.zoom = 8;
    s.calX = 200;
    s.calY = 190;
    s.originX = 12;
    s.originY = 470;
    PictureMeasurement m;
    m.kind = 3;
    m.element = 2;
    m.x = {1, 2, 3, 4};
    m.y = {5, 6, 7, 8};
    m.value = 1.25;
    m.colour = 255;
    m.penWidth = 2;
    s.measurements = {m};
    DisplayState d;
    d.decimals = 4;
    const std::string dat = pictureDataText(s, d);
    // Calibration is written scaled by zoom / 4, so 200 at zoom 8 is stored as 400.
    EXPECT_NE(dat.find("BitmapCalibrationX: 400.000000\n"), std::string::npos);  // saved at X 2
    EXPECT_NE(dat.find("Decimal: 4\nTotalMD: 1\n#END\n"), std::string::npos);
    // The data text starts with its header and the origin, and ends with the decimals, the
    // measurement count and #END.
    EXPECT_EQ(dat.rfind("#BMP DATA\nOriginX: 12.000000\n", 0), 0u);
    PictureState r;
    DisplayState d2;
    d2.unitFactor = 1;
    // Reading the data back also sets the unit factor, here from 1 to 1000.
    ASSERT_TRUE(readPictureData(dat, r, d2));
    EXPECT_EQ(r.calX, 400);
    EXPECT_EQ(r.originY, 470);
    EXPECT_EQ(d2.decimals, 4);
    EXPECT_EQ(d2.unitFactor, 1000);
    const std::string msd = pictureMeasurementText(s);
    // Each measurement line holds 14 numbers: its index, kind and element, the four x, y pairs
    // interleaved, then value, colour and pen width.
    EXPECT_EQ(msd, "#BMP File Measurement Data (VORTANE ZETA900 System)\n"
                   "1,3,2,1.000000,5.000000,2.000000,6.000000,3.000000,7.000000,4.000000,8.000000,1.250000,255,2\n#END\n");
    std::vector<PictureMeasurement> back;
    ASSERT_TRUE(readPictureMeasurements(msd, back, nullptr));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].y[3], 8.0);
    EXPECT_EQ(back[0].penWidth, 2);
    // More than ten entries: the surplus is ignored; a malformed line is refused with its number.
    std::string many = "#BMP x\n";
    for (int k = 0; k < 12; ++k) many += "1,1,1,0,0,0,0,0,0,0,0,0,0,1\n";
    ASSERT_TRUE(readPictureMeasurements(many, back, nullptr));
    EXPECT_EQ(back.size(), 10u);
    std::string err;
    EXPECT_FALSE(readPictureMeasurements("#BMP x\n1,2,3\n", back, &err));
    EXPECT_EQ(err, "line 2: expected 14 comma-separated numbers");
    // Only the extension changes; directory and stem stay.
    EXPECT_EQ(companionPath("/a/b/pic.bmp", "dat"), fs::path("/a/b/pic.dat"));
}

TEST(Picture, OpenAndSaveWithCompanions) {
    TempDir dir;
    Image24 img(704, 480);
    img.bgr[0] = 77;
    ASSERT_TRUE(writeBmp24(dir.path / "a.bmp", img));
    PictureState s;
    DisplayState d;
    ScriptedHost host;
    Image24 pic;
    // Opening without a .dat file still succeeds, shows message 6006 and falls back to 10 px per
    // unit with the origin on the bottom row.
    ASSERT_TRUE(openPicture(dir.path / "a.bmp", pic, s, d, host));
    EXPECT_EQ(pic.bgr[0], 77);
    EXPECT_EQ(host.messages, std::vector<std::string>{text(6006)});  // no data file
    EXPECT_EQ(s.calX, 10.0);
    EXPECT_EQ(s.originY, 480);
    // Save as BMP at X 2 with a measurement, then open again: the whole picture with its own
    // calibration, the list back, at every zoom.
    for (int zoom : {2, 4, 8}) {
        s.setZoom(zoom, 704, 480);
        s.calX = 12.5;
        // The false argument selects BMP rather than JPEG.
        ASSERT_TRUE(savePicture(dir.path / "z.bmp", pic, false, s, d, host));
        Image24 back;
        ASSERT_TRUE(openPicture(dir.path / "z.bmp", back, s, d, host)) << zoom;
        // Reopening gives the pixels unchanged and the calibration set before saving, whatever the
        // zoom at save time.
        EXPECT_EQ(back.bgr, pic.bgr) << zoom;
        EXPECT_EQ(s.calX, 12.5) << zoom;
    }
    s.calX = 10.0;
    s.zoom = 8;
    s.measurements.resize(1);
    // With a measurement present, saving writes both the .dat and .msd companions next to the
    // bitmap.
    ASSERT_TRUE(savePicture(dir.path / "b.bmp", pic, false, s, d, host));
    EXPECT_TRUE(fs::exists(dir.path / "b.dat"));
    EXPECT_TRUE(fs::exists(dir.path / "b.msd"));
    host.messages.clear();
    ASSERT_TRUE(openPicture(dir.path / "b.bmp", pic, s, d, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(s.calX, 10.0);
    // After opening, the zoom is 4 although the picture was saved at zoom 8, and the calibration
    // still reads 10.
    EXPECT_EQ(s.zoom, 4);
    EXPECT_EQ(s.measurements.size(), 1u);
    // JPEG without an encoder, pictures of another size, other files: refused with a message.
    EXPECT_FALSE(savePicture(dir.path / "c.jpg", pic, true, s, d, host));
    ASSERT_TRUE(writeBmp24(dir.path / "small.bmp", Image24(640, 480)));
    EXPECT_FALSE(openPicture(dir.path / "small.bmp", pic, s, d, host));
    // The refusal message names the rejected picture's size.
    EXPECT_NE(host.messages.back().find("640 × 480"), std::string::npos);
    { std::ofstream(dir.path / "x.png") << "png"; }
    EXPECT_FALSE(openPicture(dir.path / "x.png", pic, s, d, host));
    { std::ofstream(dir.path / "bad.bmp") << "BMnot really"; }
    // A file starting with BM but without a valid header is refused, and the image passed in keeps
    // its old pixels.
    EXPECT_FALSE(openPicture(dir.path / "bad.bmp", pic, s, d, host));
    EXPECT_EQ(pic.bgr[0], 77);  // the previous picture stays
    // Companion files that cannot be written.
    fs::create_directories(dir.path / "d.dat");
    // A directory named d.dat blocks writing the data file, so the save fails with this message.
    EXPECT_FALSE(savePicture(dir.path / "d.bmp", pic, false, s, d, host));
    EXPECT_EQ(host.messages.back(), "Can't open BMP data file.");
}

TEST(Picture, OverlayCrossAidAndReadouts) {
    PictureState s;
    s.resetForOpenedPicture(704, 480);
    s.calX = 200;
    s.calY = 100;  // q = 2
    s.zoom = 4;
    s.crossX = 300;
    s.crossY = 200;
    AidSettings a;  // circle r = 20
    DisplayState d;
    ScriptedHost host;
    RecordingCanvas c(680, 590);
    Image24 pic(704, 480);
    drawPictureOverlay(c, pic, s, a, d, &host);
    EXPECT_EQ(c.count("image"), 1);
    // The cross runs across the whole 680 × 590 canvas through the view point (300, 200).
    EXPECT_EQ(c.count("line 300 0 300 590"), 1);
    EXPECT_EQ(c.count("line 0 200 680 200"), 1);
    // At q = 2 the 20 px radius becomes 40 px across and stays 20 px down, centred on the cross.
    EXPECT_EQ(c.count("ellipse 260 180 340 220"), 1);
    EXPECT_EQ(host.statusPanels[4], "r = 0.133");  // 20 / 150
    // The divisor 150 is the mean of calX 200 and calY 100, so the diameter reads 40 / 150 =
    // 0.267.
    EXPECT_EQ(host.statusPanels[5], "D = 0.267");
    // The cross reads x = 300 / 200 = 1.5 and, counted up from the origin on row 480, (480 − 200)
    // / 100 = 2.8.
    EXPECT_EQ(host.statusPanels[1], "1.500 , 2.800");
    // Tick cross: short cross plus 9 × 4 strokes.
    a.lineType = LineType::TickCross;
    RecordingCanvas t(680, 590);
    drawPictureOverlay(t, pic, s, a, d, nullptr);
    // The count adds the two full-canvas lines to the short cross and the strokes.
    EXPECT_EQ(t.count("line"), 2 + 2 + 36);
    EXPECT_EQ(t.count("line 301 230 301 254"), 1);  // k = 1 downward stroke at f + 1
    // Outside the view: nothing at all.
    s.crossX = 700;
    RecordingCanvas none(680, 590);
    drawPictureOverlay(none, pic, s, a, d, nullptr);
    // With the cross at x 700, beyond the 680 px canvas, not even the picture is drawn.
    EXPECT_TRUE(none.ops.empty());
}

namespace {
// Camera stub with a 704 × 480, 24-bit format; each grab fills the buffer with 255 and succeeds.
class WhiteCamera : public Camera {
public:
    std::string description() const override { return "white"; }
    VideoFormat format() const override { return {704, 480, 24}; }
    bool grab(std::vector<std::uint8_t>& b) override {
        b.assign(704 * 480 * 3, 255);
        return true;
    }
};
}  // namespace

TEST(Picture, GrabIntoThePictureKeepsAtLeastFivePixelsPerMillimetre) {
    WhiteCamera cam;
    FrameGrabber g;
    g.camera = &cam;
    int thresholds = 0;
    g.afterGrab = [&](const GrayImage&) { ++thresholds; };
    PictureState s;
    s.zoom = 16;
    CcdCalibration cal;
    cal.calX = 3;
    cal.calY = 150;
    ScriptedHost host;
    ASSERT_TRUE(startPictureFromGrab(g, s, cal, host));
    // A calibration of 3 px/mm is raised to the minimum of 5 while 150 stays; the zoom is set back
    // to 4 and the afterGrab hook runs once.
    EXPECT_EQ(s.calX, 5.0);
    EXPECT_EQ(s.calY, 150.0);
    EXPECT_EQ(s.zoom, 4);
    EXPECT_EQ(thresholds, 1);
    // The white frame reaches the gray image as 255.
    EXPECT_EQ(g.gray.at(10, 10), 255);
}
