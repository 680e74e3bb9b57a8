// The QPainter canvas on pictures and PDF pages: device metrics, primitives where they belong, CJK
// text, multi-page PDF files checked with poppler's tools, refused settings, Qt's messages kept
// off stderr.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

#include "command_output.h"
#include "paint/gui_app.h"
#include "paint/paint_files.h"
#include "paint/qpainter_canvas.h"

namespace z9 {
namespace {

namespace fs = std::filesystem;
using z9::testing::commandOutput;

// Reference colours for pixel(), which returns red, green, blue.
constexpr Color kWhite{255, 255, 255};
constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};

// One directory per process, named with the pid so parallel test runs don't share it. Each test
// creates one and removes it, with everything in it, when it goes out of scope.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("z9_paint_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Image24 rows hold three bytes per pixel in blue, green, red order, so the bytes are reversed
// here.
Color pixel(const Image24& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// Counts the non-white pixels in the half-open box [left, right) × [top, bottom).
int inkPixels(const Image24& img, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += pixel(img, x, y) == kWhite ? 0 : 1;
    return n;
}

Font font(double pixelSize) {
    Font f;
    f.family = "Noto Sans CJK TC";
    f.pixelSize = pixelSize;
    return f;
}

// Starts from a 12 px font and adds a point size. The metrics test expects the point size to
// decide the height on each device.
Font points(double size) {
    Font f = font(12);
    f.pointSize = size;
    return f;
}

// Each test needs the GUI application; if it can't be made, SetUp's assertion stops the test and
// prints the reason.
class Paint : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ensureGuiApplication(&error)) << error;
    }
};

// One 18-point caption measured on a 96-dpi picture and on a 600-dpi PDF page: each target answers
// in its own dots, so the PDF's figures are 600 / 96 times the picture's. Pixel-sized fonts keep
// their size in dots on both.
TEST_F(Paint, TextMetricsScaleWithTheDevice) {
    const std::string caption = "Diameter 12.345 mm 直徑";
    QImage picture(1000, 200, QImage::Format_RGB32);
    // 3780 dots per metre × 0.0254 m per inch ≈ 96 dpi.
    picture.setDotsPerMeterX(3780);  // 96 dpi
    picture.setDotsPerMeterY(3780);
    QPainterCanvas onPicture(picture);
    TempDir dir;
    QPdfWriter pdf(QString::fromStdString((dir.path / "m.pdf").string()));
    pdf.setResolution(600);
    QPainterCanvas onPdf(pdf);
    ASSERT_TRUE(onPdf.active());

    // 18 pt × 96 / 72 = 24 px, and 18 × 600 / 72 = 150 dots.
    onPicture.setFont(points(18));  // 24 px at 96 dpi
    onPdf.setFont(points(18));      // 150 dots at 600 dpi
    const double w96 = onPicture.textWidth(caption), h96 = onPicture.textHeight();
    const double w600 = onPdf.textWidth(caption), h600 = onPdf.textHeight();
    // Line height covers ascent plus descent, so it lies between 1 and 1.6 times the 24 px size.
    EXPECT_GT(h96, 24 * 1.0);
    EXPECT_LT(h96, 24 * 1.6);
    // Both ratios must be 600 / 96 = 6.25, within 3 %.
    EXPECT_NEAR(w600 / w96, 600.0 / 96, 600.0 / 96 * 0.03);
    EXPECT_NEAR(h600 / h96, 600.0 / 96, 600.0 / 96 * 0.03);

    // A pixel size means the same number of dots on both targets, so the two measures agree within
    // 3 % of the picture's figures.
    onPicture.setFont(font(24));
    onPdf.setFont(font(24));
    EXPECT_NEAR(onPdf.textWidth(caption), onPicture.textWidth(caption), w96 * 0.03);
    EXPECT_NEAR(onPdf.textHeight(), onPicture.textHeight(), h96 * 0.03);
}

// What the PDF canvas measures is where the text lands in the file (pdftotext's word boxes, in
// points): a right-aligned caption ends at its x, a centred one straddles it.
TEST_F(Paint, PdfTextLandsWhereItWasMeasured) {
    TempDir dir;
    const fs::path file = dir.path / "aligned.pdf";
    PdfSetup setup;  // A4, 600 dpi, no margins
    double width = 0;
    std::string error;
    ASSERT_TRUE(writePdf(file, setup, [&](Canvas& c) {
        // 12 pt at the 600 dpi of the default setup is 100 dots.
        c.setFont(points(12));  // 100 dots
        width = c.textWidth("RIGHTWORD");
        c.text(3000, 1000, "RIGHTWORD", TextAlign::Right);
        c.text(3000, 2000, "CENTREWORD", TextAlign::Centre);
        c.text(600, 3000, "LEFTWORD", TextAlign::Left);
    }, &error)) << error;

    // The -bbox output gives each word's box in points. The regex takes xMin and xMax for one
    // word, and × 600 / 72 turns them into the canvas's dots. The 15-dot tolerance is about 1.8
    // pt.
    const std::string boxes = commandOutput("pdftotext -bbox '" + file.string() + "' -");
    auto box = [&](const std::string& word, double& xMin, double& xMax) {
        const std::regex re("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>" + word + "<");
        std::smatch m;
        if (!std::regex_search(boxes, m, re)) return false;
        xMin = std::stod(m[1]) * 600 / 72;
        xMax = std::stod(m[2]) * 600 / 72;
        return true;
    };
    double l = 0, r = 0;
    ASSERT_TRUE(box("RIGHTWORD", l, r)) << boxes;
    EXPECT_NEAR(r, 3000, 15);
    EXPECT_NEAR(r - l, width, 15);
    ASSERT_TRUE(box("CENTREWORD", l, r)) << boxes;
    EXPECT_NEAR((l + r) / 2, 3000, 15);
    ASSERT_TRUE(box("LEFTWORD", l, r)) << boxes;
    EXPECT_NEAR(l, 600, 15);
}

TEST_F(Paint, PdfPagesFollowNewPage) {
    TempDir dir;
    const fs::path file = dir.path / "two.pdf";
    PdfSetup setup;
    setup.title = "Two pages";
    std::string error;
    ASSERT_TRUE(writePdf(file, setup, [](Canvas& c) {
        c.setFont(font(80));
        c.text(500, 500, "first");
        c.newPage();
        c.text(500, 500, "second");
    }, &error)) << error;

    // pdfinfo must report two pages, an A4 size and the title set above.
    const std::string info = commandOutput("pdfinfo '" + file.string() + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Two pages"), std::string::npos) << info;
    // The second page's text must begin with "second", so the first page's word did not spill onto
    // it.
    EXPECT_EQ(commandOutput("pdftotext -f 2 -l 2 '" + file.string() + "' -").find("second"), 0u);
    // Written whole, no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// The picture is 100 × 80 on white. The fills are drawn with no pen, so no outline widens the
// shapes.
TEST_F(Paint, PrimitivesLandOnTheirPixels) {
    std::string error;
    const Image24 img = renderPicture(100, 80, [](Canvas& c) {
        c.setPen(Pen{kBlue, 1.0});
        c.line(0, 50, 99, 50);
        c.setPen(Pen{{}, 1.0, PenStyle::None});
        c.setBrush(Brush{kRed, true});
        c.rectangle(10, 10, 30, 20);
        c.ellipse(60, 5, 90, 35);  // centre (75, 20)
    }, kWhite, &error);
    // A failed render returns an image of another width, and the error is printed.
    ASSERT_EQ(img.width, 100) << error;

    struct Case {
        int x, y;
        Color expected;
    };
    // (35, 15) lies right of the rectangle's x = 30 edge. (62, 7) and (88, 33) are inside the
    // ellipse's box 60…90 × 5…35 but outside the ellipse itself. Rows 48 and 52 stay clear of the
    // 1 px line at y = 50.
    const Case cases[] = {
        {20, 15, kRed}, {5, 5, kWhite}, {35, 15, kWhite},       // the rectangle and beside it
        {75, 20, kRed}, {62, 7, kWhite}, {88, 33, kWhite},      // the ellipse's centre, its box corners
        {0, 50, kBlue}, {50, 50, kBlue}, {50, 48, kWhite}, {50, 52, kWhite},  // the line
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(img, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(Paint, ChineseTextRendersWithinItsMeasuredBox) {
    double width = 0, height = 0;
    std::string error;
    const Image24 img = renderPicture(200, 60, [&](Canvas& c) {
        c.setPen(Pen{{0, 0, 0}});
        c.setFont(font(24));
        width = c.textWidth("測量結果");
        height = c.textHeight();
        c.text(10, 10, "測量結果");
    }, kWhite, &error);
    ASSERT_EQ(img.width, 200) << error;
    // Four full-width glyphs at 24 px come to about 4 × 24 = 96 px.
    EXPECT_NEAR(width, 4 * 24, 4);  // full-width characters
    const int inside = inkPixels(img, 10, 10, 10 + static_cast<int>(width) + 1, 10 + static_cast<int>(height) + 1);
    EXPECT_GT(inside, 200);  // strokes, not tofu boxes or nothing
    // All the ink in the whole picture must lie in the measured box, so nothing is drawn beyond
    // it.
    EXPECT_EQ(inkPixels(img, 0, 0, 200, 60), inside);
}

// Numbers go a shorter way than other text on a picture; they must land exactly as Qt lays them out:
// many overlapping numbers over lines, at fractional places, in point and pixel fonts, in two colours,
// compared pixel for pixel with QPainter's own text drawing of the same strings.
TEST_F(Paint, NumbersDrawAsLaidOutText) {
    struct Case {
        const char* name;
        Font font;
    };
    // One point font and two pixel fonts, one of them bold.
    const Case cases[] = {{"8 pt", points(8)}, {"13 px", font(13)}, {"bold 20 px", [] {
                              Font f = font(20);
                              f.bold = true;
                              return f;
                          }()}};
    // Draws 600 numbers over slanted lines, either through the canvas or straight through
    // QPainter. For i = 1 the place is (37.37, 53.29). Every seventh number (i % 7 == 0) is red,
    // and every eleventh is a ten-digit number.
    const auto drawAll = [](QImage& img, const Font& f, bool throughCanvas) {
        img.fill(Qt::white);
        QPainter p(&img);
        QPainterCanvas canvas(p, img.width(), img.height());
        canvas.setFont(f);
        for (int i = 0; i < 600; ++i) {
            const Color ink = i % 7 ? Color{0, 0, 0} : kRed;
            canvas.setPen(Pen{ink, 1.0});
            const double x = (i * 37) % 300 + 0.37 * (i % 5), y = (i * 53) % 200 + 0.29 * (i % 3);
            canvas.line(x, 0, x + 40, 230);
            const std::string n = i % 11 ? std::to_string(i * 17 + 1) : std::to_string(1234567890L + i);
            if (throughCanvas) {
                canvas.text(x, y, n, TextAlign::Left);
            } else {
                // The metrics are read for the painter's font, which the canvas set, on the
                // painter's device so the resolution matches. Adding the ascent turns the canvas's
                // top y into a drawText baseline.
                const QFontMetricsF fm(p.font(), p.device());
                p.drawText(QPointF(x, y + fm.ascent()), QString::fromStdString(n));
            }
        }
    };
    for (const auto& c : cases) {
        QImage fast(340, 240, QImage::Format_RGB32), laidOut(340, 240, QImage::Format_RGB32);
        drawAll(fast, c.font, true);
        drawAll(laidOut, c.font, false);
        int differ = 0;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x) differ += fast.pixel(x, y) != laidOut.pixel(x, y) ? 1 : 0;
        // Every pixel must match; a single differing pixel fails the font's case.
        EXPECT_EQ(differ, 0) << c.name;
        EXPECT_NE(fast, QImage(340, 240, QImage::Format_RGB32)) << c.name;
    }
}

TEST_F(Paint, PngFileRoundTrips) {
    TempDir dir;
    const fs::path file = dir.path / "p.png";
    std::string error;
    // A 40 × 30 picture on a blue background, the last argument, with a red 10 px square at the
    // corner.
    ASSERT_TRUE(writePng(file, 40, 30, [](Canvas& c) {
        c.setBrush(Brush{kRed, true});
        c.setPen(Pen{kRed});
        c.rectangle(0, 0, 10, 10);
    }, &error, kBlue)) << error;
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(file.string())));
    // The file is loaded back and converted, so the check covers what was written to disk.
    const Image24 img = fromQImage(back);
    ASSERT_EQ(img.width, 40);
    EXPECT_EQ(pixel(img, 5, 5), kRed);
    EXPECT_EQ(pixel(img, 30, 20), kBlue);
}

TEST_F(Paint, RefusesBadSettingsWithAReason) {
    TempDir dir;
    const auto nothing = [](Canvas&) {};
    struct PdfCase {
        const char* name;
        PdfSetup setup;
        const char* reason;
    };
    // A4 is 210 mm wide, so two 105 mm margins leave no printable width.
    PdfSetup lowDpi, hugePage, wideMargins;
    lowDpi.dpi = 10;
    hugePage.pageWidthMm = 1e6;
    wideMargins.marginMm = 105;
    const PdfCase pdfCases[] = {
        {"dpi", lowDpi, "resolution"}, {"page", hugePage, "page size"}, {"margins", wideMargins, "margins"}};
    for (const auto& c : pdfCases) {
        std::string error;
        EXPECT_FALSE(writePdf(dir.path / "x.pdf", c.setup, nothing, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // The sizes are a zero width, a negative height and one more than the largest allowed side.
    const int sizes[][2] = {{0, 10}, {10, -1}, {kMaxPictureSide + 1, 10}};
    for (const auto& s : sizes) {
        std::string error;
        EXPECT_FALSE(writePng(dir.path / "x.png", s[0], s[1], nothing, &error));
        EXPECT_NE(error.find("picture size"), std::string::npos) << error;
    }
    std::string error;
    // The target's folder does not exist, and the error must name it.
    EXPECT_FALSE(writePng(dir.path / "missing" / "x.png", 10, 10, nothing, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // No refused call leaves a file behind.
    EXPECT_FALSE(fs::exists(dir.path / "x.pdf"));
    EXPECT_FALSE(fs::exists(dir.path / "x.png"));
}

// Qt messages go to a handler that keeps them, with their level, in qtMessages() instead of
// writing them to stderr.
TEST_F(Paint, QtMessagesStayOffStderr) {
    ::testing::internal::CaptureStderr();
    qWarning("probe %d", 7);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const auto kept = qtMessages();
    EXPECT_NE(std::find(kept.begin(), kept.end(), "warning: probe 7"), kept.end());
}

}  // namespace
}  // namespace z9
