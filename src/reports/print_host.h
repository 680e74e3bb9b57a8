#pragma once
// The printers, as the reports see them. The window's host shows the print dialog and opens real
// printers (ui/print_host_qt.h); PdfPrintHost prints every job into a PDF file named by a script,
// for the tests and the command line.
//
//   PrintRequest request{.title = kJobTitle, .pageRange = true};
//   std::unique_ptr<PrintJob> job = host.choosePrinter(request);   // nothing: cancelled
//   report.layout(job->canvas()); ... job->finish(&error);
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "paint/paint_files.h"

namespace z9::reports {

struct PrintRequest {
    std::string title;       // the job's title
    bool pageRange = false;  // the dialog offers a page range
    int fromPage = 1;        // in and out: the range chosen
    int toPage = 9999;
};

// One document on one printer. The canvas is the printable area in device dots; nothing is printed
// when the job is destroyed without finish().
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual Canvas& canvas() = 0;
    virtual double dotsPerMm() const = 0;
    virtual bool finish(std::string* error = nullptr) = 0;
};

class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The print dialog: A4 portrait with 5 mm margins. Nothing when it is cancelled.
    virtual std::unique_ptr<PrintJob> choosePrinter(PrintRequest& request) = 0;
    // The system's printers in their order.
    virtual std::vector<std::string> printerNames() = 0;
    // Printer `name` on a custom paper (portrait, no margins); nothing when it can't be opened.
    // The printer chosen for other jobs stays as it was.
    virtual std::unique_ptr<PrintJob> openPrinter(const std::string& name, double paperWidthMm, double paperLengthMm,
                                                  const std::string& title) = 0;
    // Resolution of printer `name` in dots per inch.
    virtual int printerDpi(const std::string& name) = 0;
    // Line height of `font` (ascent + descent) on printer `name`, in its dots.
    virtual double lineHeight(const std::string& name, const Font& font) = 0;
};

// Every job a PDF file: the print dialog "returns" the next of `files` (none left: cancelled) with
// the range of `range` when set; the printers are `printers`, each printing at `dpi`.
class PdfPrintHost : public PrintHost {
public:
    std::deque<std::string> files;
    std::vector<std::string> printers{"PDF"};
    int dpi = 600;
    double marginMm = 5.0;
    bool answerRange = false;  // with answerRange, the dialog answers fromPage .. toPage below
    int fromPage = 1, toPage = 9999;

    // What happened: one line per job, "dialog <file>" or "open <printer> <w>x<l> <file>".
    std::vector<std::string> jobs;

    std::unique_ptr<PrintJob> choosePrinter(PrintRequest& request) override;
    std::vector<std::string> printerNames() override { return printers; }
    std::unique_ptr<PrintJob> openPrinter(const std::string& name, double paperWidthMm, double paperLengthMm,
                                          const std::string& title) override;
    int printerDpi(const std::string&) override { return dpi; }
    double lineHeight(const std::string& name, const Font& font) override;
};

// A PDF print job (used by PdfPrintHost and the command line).
class PdfJob : public PrintJob {
public:
    PdfJob(const std::string& file, const PdfSetup& setup) : doc_(file, setup) {}
    bool ok() const { return doc_.ok(); }
    const std::string& error() const { return doc_.error(); }
    Canvas& canvas() override { return doc_.canvas(); }
    double dotsPerMm() const override { return doc_.dotsPerMm(); }
    bool finish(std::string* error = nullptr) override { return doc_.finish(error); }

private:
    PdfDocument doc_;
};

}  // namespace z9::reports
