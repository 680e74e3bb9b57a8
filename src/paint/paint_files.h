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
#include <memory>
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

// A PDF document that its holder draws page by page (a print job that ends later than it begins):
//
//   PdfDocument doc("labels.pdf", setup);
//   if (!doc.ok()) ... doc.error();
//   drawLabels(doc.canvas());
//   doc.finish(&error);                          // the file is written whole here, or not at all
//
// Nothing is written when the document is destroyed without finish().
class PdfDocument {
public:
    PdfDocument(std::filesystem::path file, const PdfSetup& setup);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The area inside the margins, in dots of the setup's resolution. Valid while ok().
    Canvas& canvas();
    double dotsPerMm() const { return setup_.dpi / 25.4; }
    const std::filesystem::path& file() const { return file_; }
    // Ends the document and writes the file; false (and nothing written) when drawing or writing failed.
    bool finish(std::string* error = nullptr);

private:
    struct Parts;
    std::filesystem::path file_;
    PdfSetup setup_;
    std::unique_ptr<Parts> parts_;
    std::string error_;
};

}  // namespace z9
