#pragma once
// Drawings to files: a routine that draws on a Canvas becomes a PNG picture or a PDF document.
// Both files are written whole or not at all (temporary file, then rename), and both start a
// QGuiApplication on demand (paint/gui_app.h).
//
//   writePng("overlay.png", 704, 480, [&](Canvas& c) { drawOverlay(c, ...); }, &error);
//   PdfSetup a4;                                   // A4 portrait, 600 dpi, no margins
//   writePdf("report.pdf", a4, [&](Canvas& c) { page1(c); c.newPage(); page2(c); }, &error);
#include <filesystem>
#include <functional>
#include <string>

#include "draw/canvas.h"
#include "draw/image.h"

namespace z9 {

using DrawRoutine = std::function<void(Canvas&)>;

// Largest picture side and the accepted PDF resolutions and page sides.
inline constexpr int kMaxPictureSide = 20000;
inline constexpr int kMinPdfDpi = 72;
inline constexpr int kMaxPdfDpi = 2400;
inline constexpr double kMaxPageSideMm = 2000.0;

struct PdfSetup {
    double pageWidthMm = 210.0;  // A4 portrait
    double pageHeightMm = 297.0;
    double marginMm = 0.0;       // on every side; the canvas is the area inside
    int dpi = 600;               // canvas units are dots at this resolution
    std::string title;           // document information
    std::string creator = "ZETA900";
};

// Draws on a `width` × `height` picture filled with `background`. An empty picture (and `error`
// set) when the size is out of range or no QGuiApplication can be had.
Image24 renderPicture(int width, int height, const DrawRoutine& draw, Color background = {255, 255, 255},
                      std::string* error = nullptr);

// The picture above, saved as a PNG file.
bool writePng(const std::filesystem::path& file, int width, int height, const DrawRoutine& draw,
              std::string* error = nullptr, Color background = {255, 255, 255});

// A PDF document of as many pages as `draw` makes (it calls newPage() between them).
bool writePdf(const std::filesystem::path& file, const PdfSetup& setup, const DrawRoutine& draw,
              std::string* error = nullptr);

}  // namespace z9
