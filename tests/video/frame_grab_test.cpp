// Capture start-up, the frame grab (row flip, gray formula, region, buffer reuse) and the redraw
// entry point's re-entry mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "video/bmp.h"
#include "video/capture_start.h"
#include "video/frame_grab.h"
#include "video/picture_camera.h"

using namespace z9;

namespace {

// A camera delivering a fixed driver buffer: driver row k holds the value k in every byte's low
// part, so the flip can be seen.
class FakeCamera : public Camera {
public:
    // Reports 704 × 480 at 24 bits until a dialog changes it.
    VideoFormat fmt{704, 480, 24};
    // Each successful dialog takes the next format from the front of this list; an empty list
    // leaves the format unchanged.
    std::vector<VideoFormat> afterDialog;  // formats the dialog moves through
    bool dialogWorks = true;
    bool grabWorks = true;
    int dialogs = 0;
    std::string description() const override { return "fake"; }
    VideoFormat format() const override { return fmt; }
    bool showFormatDialog() override {
        // Counted even when the dialog fails.
        ++dialogs;
        if (!dialogWorks) return false;
        if (!afterDialog.empty()) {
            fmt = afterDialog.front();
            afterDialog.erase(afterDialog.begin());
        }
        return true;
    }
    bool grab(std::vector<std::uint8_t>& buf) override {
        if (!grabWorks) return false;
        // 704 pixels × 3 bytes make 2112 bytes a row; row r keeps its low byte in pixel 0's blue
        // and its high byte in pixel 0's green, so rows 0–479 all differ.
        buf.assign(704 * 480 * 3, 0);
        for (int r = 0; r < 480; ++r) {
            buf[static_cast<std::size_t>(r) * 2112 + 0] = static_cast<std::uint8_t>(r & 0xFF);  // blue of pixel 0
            buf[static_cast<std::size_t>(r) * 2112 + 1] = static_cast<std::uint8_t>(r >> 8);    // green of pixel 0
        }
        // Pixel (5, bottom row) white in the driver's first row.
        for (int k = 0; k < 3; ++k) buf[5 * 3 + static_cast<std::size_t>(k)] = 255;
        return true;
    }
};

// One driver per name; each open makes a new FakeCamera and, when opened is given, stores its
// address there so the test can inspect the camera connected.
std::vector<CameraDriver> drivers(std::initializer_list<const char*> names, FakeCamera** opened = nullptr) {
    std::vector<CameraDriver> out;
    for (const char* n : names) {
        CameraDriver d;
        d.description = n;
        d.open = [opened]() {
            auto c = std::make_unique<FakeCamera>();
            if (opened) *opened = c.get();
            return c;
        };
        out.push_back(d);
    }
    return out;
}

}  // namespace

TEST(CaptureStart, FirstDriverWhoseNameContainsTheSearchText) {
    // Index 3 is the first name containing "ASUS"; index 4 also contains it but is not returned.
    EXPECT_EQ(findCaptureDriver(drivers({"Video A", "B", "Integrated", "ASUS TV7134", "ASUS 2"}), "ASUS"), 3);
    EXPECT_EQ(findCaptureDriver(drivers({"asus tv card"}), "ASUS"), -1);  // case as written
    // Only the indices 0–9 are searched.
    auto many = drivers({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "ASUS"});
    // Eleven entries put "ASUS" at index 10, outside the searched range.
    EXPECT_EQ(findCaptureDriver(many, "ASUS"), -1);
    EXPECT_EQ(findCaptureDriver(drivers({"USB Camera"}), "USB"), 0);
}

TEST(CaptureStart, NoDriverEndsTheProgramWith6003) {
    ScriptedHost host;
    // No name contains the search text, so null comes back after the single 6003 message and the
    // host is told to end.
    EXPECT_EQ(connectCaptureDriver(drivers({"cam"}), "ASUS", host), nullptr);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], text(6003));
    EXPECT_TRUE(host.terminating());
}

TEST(CaptureStart, WrongFormatAsksForTheDialogUntil704) {
    ScriptedHost host;
    FakeCamera* cam = nullptr;
    auto list = drivers({"ASUS"}, &cam);
    // Replaced so the camera starts at 768 × 576 and each dialog steps through the listed formats.
    list[0].open = [&cam]() {
        auto c = std::make_unique<FakeCamera>();
        c->fmt = {768, 576, 24};
        c->afterDialog = {{768, 480, 24}, {704, 480, 16}, {704, 576, 24}};  // height not tested
        cam = c.get();
        return c;
    };
    // Trace: 768 × 576 is refused (6004, dialog 1), 768 × 480 for its width (6004, dialog 2), 704
    // × 480 at 16 bits for its depth (6004, dialog 3); 704 × 576 at 24 bits is then accepted
    // though its height is not 480.
    auto got = connectCaptureDriver(list, "ASUS", host);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(cam->dialogs, 3);
    EXPECT_EQ(host.messages, std::vector<std::string>(3, text(6004)));
    EXPECT_FALSE(host.terminating());

    // A dialog that cannot be shown: 6004, then 6005 and the end.
    ScriptedHost host2;
    list[0].open = []() {
        auto c = std::make_unique<FakeCamera>();
        c->fmt = {768, 576, 24};
        c->dialogWorks = false;
        return c;
    };
    // The wrong start format brings 6004, the dialog that fails brings 6005, and null comes back
    // with the program ending.
    EXPECT_EQ(connectCaptureDriver(list, "ASUS", host2), nullptr);
    EXPECT_EQ(host2.messages, (std::vector<std::string>{text(6004), text(6005)}));
    EXPECT_TRUE(host2.terminating());
}

TEST(FrameGrab, GrayFormulaTruncates) {
    struct Case {
        int r, g, b, gray;
    };
    // The expected values fit weights of 2 for red, 4 for green and 1 for blue over 7, truncated:
    // 255 red gives 510 / 7 = 72.9, so 72; 4 red gives 8 / 7, so 1, while 3 red gives 6 / 7, so 0.
    const Case cases[] = {{255, 0, 0, 72}, {255, 255, 255, 255}, {0, 255, 0, 145}, {0, 0, 255, 36}, {0, 0, 0, 0}, {1, 1, 1, 1}, {3, 0, 0, 0}, {4, 0, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(grayOf(c.r, c.g, c.b), c.gray);
        Image24 img(1, 1);
        img.bgr = {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.r)};
        GrayImage g;
        // The same cases through the region path on a 1 × 1 picture, whose bytes are stored blue,
        // green, red.
        grayOfRegion(img, 0, 0, 1, 1, g);
        EXPECT_EQ(g.pixels[0], c.gray) << c.r << "," << c.g << "," << c.b;
    }
    // The fast division agrees with the formula on every value it can meet.
    for (int s = 0; s <= 1785; ++s) ASSERT_EQ((s * 9363) >> 16, s / 7) << s;
}

TEST(FrameGrab, DriverRowsAreFlippedAndTheCalibrationCopied) {
    FakeCamera cam;
    FrameGrabber g;
    // afterGrab and refreshView are each called once per successful grab, as the counters below
    // show.
    g.camera = &cam;
    int afterGrab = 0, refreshed = 0;
    g.afterGrab = [&](const GrayImage& gray) { afterGrab += gray.width == 704 ? 1 : 0; };
    g.refreshView = [&]() { ++refreshed; };
    CcdCalibration cal;
    cal.calX = 200;
    cal.calY = 190;
    ScriptedHost host;
    // Arguments: first column, first row, row count, column count, the calibration to copy and the
    // host for messages.
    ASSERT_TRUE(g.grabFrame(0, 0, 480, 704, cal, host));
    // Driver row 0 is bitmap row 479 and driver row 479 bitmap row 0.
    EXPECT_EQ(g.frame.row(479)[0], 0);
    EXPECT_EQ(g.frame.row(0)[0], 479 & 0xFF);
    EXPECT_EQ(g.frame.row(0)[1], 479 >> 8);
    // Byte 15 is the blue of pixel 5 (5 × 3), which was white in the driver's first row and lands
    // in bitmap row 479.
    EXPECT_EQ(g.frame.row(479)[15], 255);
    EXPECT_EQ(g.gray.at(5, 479), 255);
    EXPECT_EQ(g.pictureCalX, 200);
    EXPECT_EQ(g.pictureCalY, 190);
    EXPECT_EQ(afterGrab, 1);
    EXPECT_EQ(refreshed, 1);
    // The gray buffer is reused when the size is unchanged.
    const auto* before = g.gray.pixels.data();
    ASSERT_TRUE(g.grabFrame(0, 0, 480, 704, cal, host));
    // The same data pointer shows no new allocation for an unchanged 704 × 480 size.
    EXPECT_EQ(g.gray.pixels.data(), before);
    EXPECT_TRUE(host.messages.empty());
    // A region: offsets from its first column and row.
    g.grabFrame(5, 470, 10, 20, cal, host);
    ASSERT_EQ(g.gray.width, 20);
    ASSERT_EQ(g.gray.height, 10);
    EXPECT_EQ(g.gray.at(0, 9), 255);
}

TEST(FrameGrab, FailedGrabGoesOnWithAnEmptyBitmap) {
    FakeCamera cam;
    cam.grabWorks = false;
    FrameGrabber g;
    g.camera = &cam;
    // Filled with 99 so the zeros after the failed grab show that the bitmap was cleared.
    g.frame.bgr.assign(g.frame.bgr.size(), 99);
    ScriptedHost host;
    EXPECT_FALSE(g.grabFrame(0, 0, 480, 704, CcdCalibration{}, host));
    EXPECT_EQ(host.messages, std::vector<std::string>{"Can't grab Frame."});
    EXPECT_EQ(g.frame.bgr[1000], 0);
    // The gray image still takes the full 704 × 480 size after the failed grab.
    EXPECT_EQ(g.gray.pixels.size(), 704u * 480u);
}

TEST(FrameGrab, RefreshIgnoresACallWhileOneRuns) {
    // The refresher asks activePage which overlay to draw; a refreshView called from inside a draw
    // returns without drawing.
    ViewRefresher v;
    ScriptedHost host;
    int drawn = 0, picture = 0;
    ViewRefresher::Page page = ViewRefresher::Page::Video;
    v.activePage = [&]() { return page; };
    v.drawVideoOverlay = [&]() {
        ++drawn;
        v.refreshView(host);  // arrives while running: nothing happens
    };
    v.drawPictureOverlay = [&]() { ++picture; };
    v.refreshView(host);
    EXPECT_EQ(drawn, 1);
    // The host pumped events once in all, from the outer call.
    EXPECT_EQ(host.pumpCount, 1);
    EXPECT_FALSE(v.running());
    // After the page switch the next refresh draws only the picture overlay.
    page = ViewRefresher::Page::Picture;
    v.refreshView(host);
    EXPECT_EQ(picture, 1);
    EXPECT_EQ(drawn, 1);
}

TEST(PictureCamera, ReplaysBmpFilesInNameOrderAndRefusesOtherSizes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("z9_piccam_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Two 704 × 480 frames told apart by their first byte, and a 640-wide one that is refused when
    // its turn comes.
    Image24 a(704, 480), b(704, 480), c(640, 480);
    a.bgr[0] = 10;
    b.bgr[0] = 20;
    ASSERT_TRUE(writeBmp24(dir / "f1.bmp", a));
    // The upper-case extension still counts; the PNG does not, which gives three pictures.
    ASSERT_TRUE(writeBmp24(dir / "f2.BMP", b));
    ASSERT_TRUE(writeBmp24(dir / "f3.bmp", c));
    { std::ofstream(dir / "f0.png") << "not used without a loader"; }
    PictureCamera cam(dir);
    EXPECT_EQ(cam.pictureCount(), 3u);
    EXPECT_EQ(cam.format().width, 704);
    std::vector<std::uint8_t> buf;
    // Files are replayed in name order: f1, f2, then f3 fails with its width in the error, and the
    // next grab wraps round to f1.
    ASSERT_TRUE(cam.grab(buf));
    // 479 × 2112 is the byte where the last driver row starts.
    EXPECT_EQ(buf[479 * 2112], 10);  // top-left pixel sits in the last driver row
    ASSERT_TRUE(cam.grab(buf));
    EXPECT_EQ(buf[479 * 2112], 20);
    EXPECT_FALSE(cam.grab(buf));
    EXPECT_NE(cam.lastError().find("640"), std::string::npos);
    ASSERT_TRUE(cam.grab(buf));  // round again
    EXPECT_EQ(buf[479 * 2112], 10);
    fs::remove_all(dir);
    // The folder has been removed, so this camera has nothing to replay.
    PictureCamera none(dir);
    EXPECT_FALSE(none.grab(buf));
}
