#pragma once
// The printers of the window: the print dialog (QPrintDialog) and the system's printers (QPrinter),
// behind the reports' PrintHost. Each job has a QPrinter of its own, so opening the label printer
// never changes the printer the print dialog offers next.
#include <QPointer>
#include <QWidget>

#include "reports/print_host.h"

class QPrinter;

namespace z9::ui {

class QtPrintHost : public reports::PrintHost {
public:
    explicit QtPrintHost(QWidget* parent = nullptr) : parent_(parent) {}

    std::unique_ptr<reports::PrintJob> choosePrinter(reports::PrintRequest& request) override;
    std::vector<std::string> printerNames() override;
    std::unique_ptr<reports::PrintJob> openPrinter(const std::string& name, double paperWidthMm, double paperLengthMm,
                                                   const std::string& title) override;
    int printerDpi(const std::string& name) override;
    double lineHeight(const std::string& name, const Font& font) override;

private:
    QPointer<QWidget> parent_;
};

// A print job on a QPrinter (the canvas is the printable area in device dots).
std::unique_ptr<reports::PrintJob> printJobOn(std::unique_ptr<QPrinter> printer);

// The report's page setup on `printer`: A4 portrait, 5 mm margins, high resolution.
void setReportPage(QPrinter& printer);

}  // namespace z9::ui
