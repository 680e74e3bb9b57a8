/*
 * Serves print jobs as PDF files: each job takes the next queued file name, and what it opened is
 * logged in jobs.
 */
#include "reports/print_host.h"

#include <cstdio>

#include "paint/qpainter_canvas.h"

namespace z9::reports {

std::unique_ptr<PrintJob> PdfPrintHost::choosePrinter(PrintRequest& request) {
    // No name left acts as a cancelled dialog. A file taken for a job whose PDF can't be created
    // is used up without a log line.
    if (files.empty()) return nullptr;
    const std::string file = files.front();
    files.pop_front();
    // The scripted range is given only when the request offers one.
    if (request.pageRange && answerRange) {
        request.fromPage = fromPage;
        request.toPage = toPage;
    }
    PdfSetup setup;
    setup.dpi = dpi;
    setup.marginMm = marginMm;
    setup.title = request.title;
    auto job = std::make_unique<PdfJob>(file, setup);
    if (!job->ok()) return nullptr;
    jobs.push_back("dialog " + file);
    return job;
}

std::unique_ptr<PrintJob> PdfPrintHost::openPrinter(const std::string& name, double w, double l,
                                                    const std::string& title) {
    if (files.empty()) return nullptr;
    const std::string file = files.front();
    files.pop_front();
    PdfSetup setup;
    setup.pageWidthMm = w;
    setup.pageHeightMm = l;
    setup.dpi = dpi;
    setup.title = title;
    auto job = std::make_unique<PdfJob>(file, setup);
    if (!job->ok()) return nullptr;
    char size[64];
    // Paper 80 by 297 mm gives "80.0x297.0".
    std::snprintf(size, sizeof size, "%.1fx%.1f", w, l);
    jobs.push_back("open " + name + " " + size + " " + file);
    return job;
}

// The printer name is ignored: every printer uses the host's dpi.
double PdfPrintHost::lineHeight(const std::string&, const Font& font) { return fontLineHeight(font, dpi); }

}  // namespace z9::reports
