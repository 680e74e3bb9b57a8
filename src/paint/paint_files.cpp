/*
 * Turns a drawing routine into a picture in memory, a PNG file or a PDF file. Pictures go through
 * drawnImage(), which checks the size, makes sure a QGuiApplication exists and paints on a QImage
 * through a QPainterCanvas. PdfDocument keeps a byte buffer, a QPdfWriter and a canvas in its
 * Parts. They are built in the constructor and taken down in finish() before the bytes are saved.
 * Every file goes through writeFileAtomic(), so a failure at any step leaves no partial file.
 */
#include "paint/paint_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <string>

#include "paint/gui_app.h"
#include "paint/qpainter_canvas.h"
#include "shell/atomic_file.h"

namespace z9 {

namespace {

// Sets `error` when one was given and returns false, so each failing path ends in a single return.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Both sides must lie in 1 .. kMaxPictureSide, e.g. 704 x 480 passes while 0 x 480 and 20001 x 10
// are refused.
bool pictureSizeOk(int width, int height, std::string* error) {
    if (width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide) return true;
    return fail(error, "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is outside 1 .. " + std::to_string(kMaxPictureSide));
}

// Draws into a fresh image; a null image when the size is refused or Qt can't draw.
QImage drawnImage(int width, int height, const DrawRoutine& draw, Color background, std::string* error) {
    // The size is checked before any QGuiApplication is created, so an out-of-range request never
    // starts Qt.
    if (!pictureSizeOk(width, height, error) || !ensureGuiApplication(error)) return {};
    QImage img(width, height, QImage::Format_RGB32);
    // A QImage that Qt could not allocate is null; this is how a very large picture that passed
    // the size check still fails.
    if (img.isNull()) {
        fail(error, "no memory for a " + std::to_string(width) + " x " + std::to_string(height) + " picture");
        return {};
    }
    img.fill(QColor(background.r, background.g, background.b));
    // The canvas owns its painter, which ends when the canvas goes out of scope, so the image is
    // complete by the time it is returned.
    QPainterCanvas canvas(img);
    draw(canvas);
    return img;
}

// Hands the encoded bytes to writeFileAtomic() as a view, without copying them.
bool saveBytes(const std::filesystem::path& file, const QByteArray& bytes, std::string* error) {
    return writeFileAtomic(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

}  // namespace

Image24 renderPicture(int width, int height, const DrawRoutine& draw, Color background, std::string* error) {
    const QImage img = drawnImage(width, height, draw, background, error);
    return img.isNull() ? Image24{} : fromQImage(img);
}

bool writePng(const std::filesystem::path& file, int width, int height, const DrawRoutine& draw, std::string* error,
              Color background) {
    const QImage img = drawnImage(width, height, draw, background, error);
    if (img.isNull()) return false;
    // The PNG is encoded into memory first, so an encoding failure returns before anything touches
    // the file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) return fail(error, "Can't encode " + file.string() + " as PNG");
    return saveBytes(file, bytes, error);
}

// Member order matters: the buffer wraps bytes and the writer writes into the buffer, so
// destruction must run canvas, then writer, then buffer.
struct PdfDocument::Parts {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainterCanvas> canvas;
};

// Each check stops at the first problem it finds and leaves parts_ null, with error_ describing
// that problem.
PdfDocument::PdfDocument(std::filesystem::path file, const PdfSetup& setup) : file_(std::move(file)), setup_(setup) {
    if (setup.dpi < kMinPdfDpi || setup.dpi > kMaxPdfDpi) {
        error_ = "PDF resolution " + std::to_string(setup.dpi) + " dpi is outside " + std::to_string(kMinPdfDpi) +
                 " .. " + std::to_string(kMaxPdfDpi);
        return;
    }
    const auto sideOk = [](double mm) { return mm > 0.0 && mm <= kMaxPageSideMm; };
    if (!sideOk(setup.pageWidthMm) || !sideOk(setup.pageHeightMm)) {
        error_ = "PDF page size is outside 0 .. " + std::to_string(static_cast<int>(kMaxPageSideMm)) + " mm";
        return;
    }
    // The negated test also refuses a NaN margin. On an A4 page (210 x 297 mm), a 105 mm margin is
    // refused because 2 x 105 is not less than 210.
    if (!(setup.marginMm >= 0.0) || 2 * setup.marginMm >= std::min(setup.pageWidthMm, setup.pageHeightMm)) {
        error_ = "PDF margins leave no room on the page";
        return;
    }
    // ensureGuiApplication() may leave error_ empty, so a fallback text keeps ok() false.
    if (!ensureGuiApplication(&error_)) {
        if (error_.empty()) error_ = "no QGuiApplication";
        return;
    }
    parts_ = std::make_unique<Parts>();
    parts_->buffer.open(QIODevice::WriteOnly);
    parts_->writer = std::make_unique<QPdfWriter>(&parts_->buffer);
    QPdfWriter& writer = *parts_->writer;
    writer.setResolution(setup.dpi);
    writer.setTitle(QString::fromStdString(setup.title));
    writer.setCreator(QString::fromStdString(setup.creator));
    const double m = setup.marginMm;
    const QPageLayout layout(QPageSize(QSizeF(setup.pageWidthMm, setup.pageHeightMm), QPageSize::Millimeter),
                             QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    if (!writer.setPageLayout(layout)) {
        error_ = "PDF page layout refused";
        return;
    }
    // The painter begins here on the writer; if it cannot begin, error_ is set and ok() turns
    // false.
    parts_->canvas = std::make_unique<QPainterCanvas>(writer);
    if (!parts_->canvas->active()) error_ = "Can't start a PDF for " + file_.string();
}

PdfDocument::~PdfDocument() = default;

// Only valid while ok(); after a failed setup parts_ may be null.
Canvas& PdfDocument::canvas() { return *parts_->canvas; }

// A second finish() finds no canvas and reports "no PDF document", since the first call already
// reset it.
bool PdfDocument::finish(std::string* error) {
    if (!ok() || !parts_ || !parts_->canvas) return fail(error, error_.empty() ? "no PDF document" : error_);
    // Page failures are read before the canvas is destroyed, because reset() removes the flag.
    const bool pagesOk = parts_->canvas->pagesOk();
    parts_->canvas.reset();  // the painter ends here and the writer completes the document in `bytes`
    parts_->writer.reset();
    // The document is complete at this point, but a refused page still means no file is written.
    if (!pagesOk) return fail(error, "Can't add a page to " + file_.string());
    return saveBytes(file_, parts_->bytes, error);
}

// The one-shot form of PdfDocument: set up, draw every page, finish. A setup failure is reported
// through `error` without drawing.
bool writePdf(const std::filesystem::path& file, const PdfSetup& setup, const DrawRoutine& draw, std::string* error) {
    PdfDocument doc(file, setup);
    if (!doc.ok()) return fail(error, doc.error());
    draw(doc.canvas());
    return doc.finish(error);
}

}  // namespace z9
