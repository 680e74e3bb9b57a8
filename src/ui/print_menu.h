#pragma once
// The File menu's printing commands: 列印(&P) (`miPrint`, also the print tool button) prints what the
// active tab shows, 預覽列印 (`miPrintPreview`) shows the same pages in a print preview, 轉出 Excel
// (`miTransExcel`) writes the list as a spreadsheet and opens it, "Label Printer" (`miLabelPrint`,
// F8) prints a label per record; "Film need" and "Film Daily Report" have no action.
//
// The printers come from a reports::PrintHost: the Qt one by default, a PdfPrintHost in the tests
// (setPrintHost), so a test prints to PDF files without a dialog.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "reports/labels.h"
#include "reports/measurement_report.h"
#include "reports/print_host.h"
#include "station/station.h"

namespace z9::ui {

class MainWindow;
class FormInputBasicData;

class PrintMenu : public QObject {
    Q_OBJECT
public:
    PrintMenu(MainWindow& window, Station& station);
    ~PrintMenu() override;

    // Printers (not owned); nullptr returns to the window's own.
    void setPrintHost(reports::PrintHost* host);
    reports::PrintHost& printHost();
    // Runs the basic-data dialog modally; true for O.K. Tests replace it to answer without a loop.
    std::function<bool(FormInputBasicData&)> runBasicData;
    // Opens a saved file with the desktop's program; false when none could. Tests replace it.
    std::function<bool(const QString&)> openWithDesktop;
    // Shows a document in a print preview (QPrintPreviewDialog). Tests replace it.
    std::function<void(reports::PagedDocument&, const QString& title)> showPreview;

    FormInputBasicData& basicDataForm();

    // The handlers of the menu items.
    void miPrintClick();
    void miPrintPreviewClick();
    void miTransExcelClick();
    void miLabelPrintClick();
    // The measurement report (video and data tabs) and the picture print (picture tab).
    bool printMeasurementReport();
    bool printPicture();
    // The range label print of the re-check run (record indexes, clamped into the list).
    reports::LabelOutcome printLabelRange(int from, int to);

private:
    void buildMenu();
    // The report of the measurement list with the basic data of the dialog as it stands.
    std::unique_ptr<reports::MeasurementReport> measurementReport(double dotsPerMm);

    MainWindow& window_;
    Station& station_;
    std::unique_ptr<reports::PrintHost> ownHost_;
    reports::PrintHost* host_ = nullptr;
    FormInputBasicData* form_ = nullptr;
};

}  // namespace z9::ui
