/*
 * Adds the printing commands to the window's File menu and runs them on the Station's list,
 * picture and settings. Printers come from a PrintHost pointer that falls back to the menu's own
 * Qt host. The basic-data dialog, the desktop opener and the preview are stored functions set here
 * and replaceable from outside. A report print keeps a fixed order: basic-data dialog, printer
 * choice, layout on the job's canvas, printing of the page range, then finish, with a refusal
 * shown as a message. The basic-data form is made on first use, kept, and parented to the window.
 */
#include "ui/print_menu.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QUrl>
#include <cstdio>

#include "data/file_ops.h"
#include "paint/qpainter_canvas.h"
#include "reports/labels.h"
#include "reports/picture_print.h"
#include "reports/spreadsheet.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/form_input_basic_data.h"
#include "ui/main_window.h"
#include "ui/print_host_qt.h"
#include "ui/spc_menu.h"

namespace z9::ui {

namespace {


}  // namespace

PrintMenu::PrintMenu(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station), ownHost_(std::make_unique<QtPrintHost>(&window)) {
    setObjectName(QStringLiteral("PrintMenu"));
    host_ = ownHost_.get();
    runBasicData = [](FormInputBasicData& form) { return form.exec() == QDialog::Accepted; };
    openWithDesktop = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    // Each paintRequested signal lays the document out again on the preview's printer and prints
    // every page from 1 to the count. The document is captured by reference and is only used while
    // exec runs.
    showPreview = [this](reports::PagedDocument& doc, const QString& title) {
        QPrinter printer(QPrinter::HighResolution);
        setReportPage(printer);
        printer.setDocName(title);
        QPrintPreviewDialog dialog(&printer, &window_);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&doc](QPrinter* p) {
            QPainterCanvas canvas(*p);
            if (!canvas.active()) return;
            const int pages = doc.layout(canvas);
            reports::printPages(doc, canvas, {1, pages});
        });
        dialog.exec();
    };
    buildMenu();
}

PrintMenu::~PrintMenu() = default;

// A null host goes back to the menu's own Qt host.
void PrintMenu::setPrintHost(reports::PrintHost* host) { host_ = host ? host : ownHost_.get(); }
reports::PrintHost& PrintMenu::printHost() { return *host_; }

FormInputBasicData& PrintMenu::basicDataForm() {
    // Made once on first use with the window as parent, so Qt deletes it with the window.
    if (!form_) form_ = new FormInputBasicData(&window_, station_.home, station_.host());
    return *form_;
}

void PrintMenu::buildMenu() {
    QMenu* file = window_.menu(QStringLiteral("miFile"));
    if (!file) file = window_.ensureMenu(QStringLiteral("miFile"), caption("miFile"));
    // Before the separator that precedes Exit.
    QAction* exit = window_.action(QStringLiteral("miExit"));
    // addMenuItem appends the item, which is then moved in front of Exit, or in front of the
    // separator just above Exit. Each new item therefore lands after the one added before it. For
    // example, [Open, Save, sep, Exit] gets NPrint and then the items before sep: [Open, Save,
    // NPrint, Print, Preview, …, sep, Exit].
    auto add = [&](const char* name) {
        QAction* a = window_.addMenuItem(file, QString::fromLatin1(name), caption(name));
        if (exit) {
            file->removeAction(a);
            QAction* before = exit;
            const auto actions = file->actions();
            const int at = static_cast<int>(actions.indexOf(exit));
            if (at > 0 && actions[at - 1]->isSeparator()) before = actions[at - 1];
            file->insertAction(before, a);
        }
        return a;
    };
    // The NPrint separator is placed the same way as the items, so it ends up above all of them.
    QAction* separator = new QAction(file);
    separator->setSeparator(true);
    separator->setObjectName(QStringLiteral("NPrint"));
    if (exit) {
        const auto actions = file->actions();
        const int at = static_cast<int>(actions.indexOf(exit));
        file->insertAction(at > 0 && actions[at - 1]->isSeparator() ? actions[at - 1] : exit, separator);
    } else {
        file->addAction(separator);
    }
    connect(add("miPrint"), &QAction::triggered, this, [this] { miPrintClick(); });
    connect(add("miPrintPreview"), &QAction::triggered, this, [this] { miPrintPreviewClick(); });
    connect(add("miTransExcel"), &QAction::triggered, this, [this] { miTransExcelClick(); });
    QAction* labels = add("miLabelPrint");
    labels->setShortcut(QKeySequence(Qt::Key_F8));
    labels->setShortcutContext(Qt::WindowShortcut);
    connect(labels, &QAction::triggered, this, [this] { miLabelPrintClick(); });
    // These two items are added with no handler connected.
    add("miFilmneed");
    add("miDailyRep");
}

// The value type comes from the basic-data form and overrides the station's report option. The
// size summary is on when printRange is nonzero.
std::unique_ptr<reports::MeasurementReport> PrintMenu::measurementReport(double dotsPerMm) {
    reports::MeasurementReportSetup setup;
    setup.format = station_.report.format;
    setup.display = station_.display;
    setup.options = station_.report.options;
    setup.basic = basicDataForm().data();
    setup.options.valueType = setup.basic.showValueType;
    setup.sizeSummary = station_.config.printRange != 0;
    setup.time = reports::PrintTime::now();
    setup.dotsPerMm = dotsPerMm;
    return std::make_unique<reports::MeasurementReport>(station_.list, std::move(setup));
}

// The command depends on the current tab. Any tab other than these four does nothing.
void PrintMenu::miPrintClick() {
    QWidget* tab = window_.pages()->currentWidget();
    if (tab == window_.pictureTab()) printPicture();
    else if (tab == window_.videoTab() || tab == window_.dataTab()) printMeasurementReport();
    else if (tab == window_.chartTab()) {
        // The chart tab prints its chart (nothing while it is empty).
        if (auto* spc = window_.findChild<SpcMenu*>()) spc->printChart();
    }
}

bool PrintMenu::printMeasurementReport() {
    FormInputBasicData& form = basicDataForm();
    // The form is switched to the report's kind for this dialog and put back to its previous kind
    // only when the dialog is cancelled.
    const int previousKind = form.kind();
    form.showForKind(reports::kMeasurementReportKind);
    if (!runBasicData(form)) {
        form.showForKind(previousKind);
        return false;
    }
    reports::PrintRequest request;
    request.title = reports::kJobTitle;
    request.pageRange = true;
    request.fromPage = 1;
    request.toPage = 9999;
    // A null job means the dialog was cancelled or the printer could not be opened. Either way
    // nothing has been printed.
    std::unique_ptr<reports::PrintJob> job = host_->choosePrinter(request);
    if (!job) return false;
    Canvas& canvas = job->canvas();
    // The report is laid out on the job's own canvas with the job's dots per mm, so sizes match
    // the chosen printer.
    std::unique_ptr<reports::MeasurementReport> report = measurementReport(job->dotsPerMm());
    const int pages = report->layout(canvas);
    if (!report->warning().empty()) station_.host().showMessage(report->warning());
    // The range picked in the dialog goes through clampRange, together with the page count that
    // layout returned.
    reports::printPages(*report, canvas, reports::clampRange({request.fromPage, request.toPage}, pages));
    std::string error;
    if (!job->finish(&error)) {
        station_.host().showMessage(error);
        return false;
    }
    return true;
}

bool PrintMenu::printPicture() {
    reports::PrintRequest request;
    request.title = reports::kPictureJobTitle;
    std::unique_ptr<reports::PrintJob> job = host_->choosePrinter(request);
    if (!job) return false;
    // The picture print lays out the grabber's current frame and draws page 1 only.
    reports::PicturePrint picture(station_.grabber.frame);
    picture.layout(job->canvas());
    picture.drawPage(job->canvas(), 1);
    std::string error;
    if (!job->finish(&error)) {
        station_.host().showMessage(error);
        return false;
    }
    return true;
}

void PrintMenu::miPrintPreviewClick() {
    QWidget* tab = window_.pages()->currentWidget();
    if (tab == window_.pictureTab()) {
        reports::PicturePrint picture(station_.grabber.frame);
        showPreview(picture, QString::fromLatin1(reports::kPictureJobTitle));
    } else if (tab == window_.videoTab() || tab == window_.dataTab()) {
        // This printer only supplies a high-resolution dpi, so the report is laid out at the scale
        // of the preview's own high-resolution printer.
        QPrinter probe(QPrinter::HighResolution);
        std::unique_ptr<reports::MeasurementReport> report = measurementReport(probe.resolution() / 25.4);
        showPreview(*report, QString::fromLatin1(reports::kJobTitle));
    }
}

void PrintMenu::miTransExcelClick() {
    OperatorHost& host = station_.host();
    // With an empty list, only a message is shown and no dialog opens.
    if (station_.list.count() == 0) {
        host.showMessage(reports::kNoMeasuredData);
        return;
    }
    std::filesystem::path current = station_.fileState.currentFile;
    // The proposed name keeps the current file's stem under the DATA folder of the home root. For
    // example, a current part7.dat proposes DATA/part7.xlsx, and with no current file the stem is
    // ZETA900.
    const std::string stem = current.empty() ? std::string("ZETA900") : current.stem().string();
    FileDialogRequest r;
    r.title = text(1484);
    r.folder = (station_.home.root() / "DATA").string();
    r.filter = "*.xlsx (*.xlsx)";
    r.defaultName = (station_.home.root() / "DATA" / (stem + ".xlsx")).string();
    r.defaultSuffix = "xlsx";
    const std::optional<std::string> file = host.pickSaveFile(r);
    if (!file) return;
    const reports::SpreadsheetResult result =
        reports::writeSpreadsheet(*file, station_.list, station_.report.format, station_.display, station_.report.options);
    if (!result.ok) {
        host.showMessage(result.error);
        return;
    }
    // The file has been written by this point. A failure here only means no program opened it, and
    // the message names the file.
    if (!openWithDesktop(QString::fromStdString(*file))) {
        host.showMessage(tx(6289).arg(QString::fromStdString(*file)).toStdString());
    }
}

// Labels for the whole list, positions 0 to count − 1.
void PrintMenu::miLabelPrintClick() { printLabelRange(0, station_.list.count() - 1); }

reports::LabelOutcome PrintMenu::printLabelRange(int from, int to) {
    return reports::printLabels(station_.list, station_.display, from, to, *host_, station_.host());
}

}  // namespace z9::ui
