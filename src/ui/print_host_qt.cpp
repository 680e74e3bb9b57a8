/*
 * Implements the report printers over Qt printing. Each job owns its QPrinter and a painter canvas
 * opened on it, and a job is only handed out once that canvas is active. choosePrinter runs the
 * print dialog on an A4 report page and writes the chosen page range back into the request.
 * openPrinter opens a named printer on a paper size given in millimetres, without margins.
 * Finishing a job destroys its canvas, which ends the painter and sends the document. The dpi and
 * line-height queries each build a throwaway printer for the named device.
 */
#include "ui/print_host_qt.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "paint/qpainter_canvas.h"

namespace z9::ui {

namespace {

// printer_ is declared before canvas_, so the printer is built first and destroyed last, outliving
// the canvas that paints on it.
class QtPrintJob : public reports::PrintJob {
public:
    explicit QtPrintJob(std::unique_ptr<QPrinter> printer)
        : printer_(std::move(printer)), canvas_(std::make_unique<QPainterCanvas>(*printer_)) {}
    bool active() const { return canvas_->active(); }
    Canvas& canvas() override { return *canvas_; }
    // The printer's resolution in dots per inch over 25.4 mm per inch: at 1200 dpi this is about
    // 47.24 dots per mm.
    double dotsPerMm() const override { return printer_->resolution() / 25.4; }
    bool finish(std::string* error) override {
        // The page result has to be read before the reset, since the canvas is gone afterwards.
        const bool ok = canvas_->pagesOk();
        canvas_.reset();  // ends the painter: the document goes to the printer
        if (!ok && error) *error = "The printer refused a page.";
        return ok;
    }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainterCanvas> canvas_;
};

}  // namespace

void setReportPage(QPrinter& printer) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
}

std::unique_ptr<reports::PrintJob> printJobOn(std::unique_ptr<QPrinter> printer) {
    auto job = std::make_unique<QtPrintJob>(std::move(printer));
    // A printer whose painter could not be opened gives null instead of a job that cannot draw.
    if (!job->active()) return nullptr;
    return job;
}

std::unique_ptr<reports::PrintJob> QtPrintHost::choosePrinter(reports::PrintRequest& request) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setReportPage(*printer);
    printer->setDocName(QString::fromStdString(request.title));
    QPrintDialog dialog(printer.get(), parent_);
    if (request.pageRange) {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // The dialog offers pages 1 to 9999, and the proposed range is raised to at least 1 at
        // each end.
        dialog.setMinMax(1, 9999);
        dialog.setFromTo(std::max(1, request.fromPage), std::max(1, request.toPage));
    } else {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    }
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // Without a page range the request becomes 1 to 9999, the whole span the dialog allows.
    if (request.pageRange && printer->printRange() == QPrinter::PageRange) {
        request.fromPage = printer->fromPage();
        request.toPage = printer->toPage();
    } else {
        request.fromPage = 1;
        request.toPage = 9999;
    }
    printer->setFromTo(0, 0);  // the report emits only the pages of the range itself
    return printJobOn(std::move(printer));
}

std::vector<std::string> QtPrintHost::printerNames() {
    std::vector<std::string> out;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
    return out;
}

std::unique_ptr<reports::PrintJob> QtPrintHost::openPrinter(const std::string& name, double w, double l,
                                                            const std::string& title) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString::fromStdString(name));
    // An unknown printer name gives null before any page setup.
    if (!printer->isValid()) return nullptr;
    printer->setDocName(QString::fromStdString(title));
    // w is the paper width and l its length, both in millimetres, portrait with no margins.
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(w, l), QPageSize::Millimeter), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return printJobOn(std::move(printer));
}

int QtPrintHost::printerDpi(const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(name));
    return printer.resolution();
}

double QtPrintHost::lineHeight(const std::string& name, const Font& font) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(name));
    const QFontMetricsF fm(toQFont(font), &printer);
    // Ascent plus descent in the printer's device units, without the font's leading.
    return fm.ascent() + fm.descent();
}

}  // namespace z9::ui
