/*
 * Adds the CNC items to the main window's menus and runs the import, export, tool-table, tolerance
 * and comparison dialogs against the shared Station. The constructor creates the four forms once.
 * It gives them callbacks for file choice and messages, rebuilds the standards on every
 * listLoaded, and then builds the menus. Each import reads a file, parses it into a fresh
 * MeasureList and passes it to loadList only when the parse succeeds. Dialogs run through
 * runDialog, so tests can answer them.
 */
#include "ui/cnc_menu.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>

#include "programs/cnc_tools.h"
#include "programs/dtr_import.h"
#include "programs/dxf_import.h"
#include "programs/import_common.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/form_cnc.h"
#include "ui/form_data_comparison.h"
#include "shell/atomic_file.h"
#include "ui/main_window.h"

namespace z9::ui {
namespace {


}  // namespace

CncMenu::CncMenu(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("cncMenu"));
    // Default: a real modal exec. Tests assign their own function.
    runDialog = [](QDialog* d) { return d->exec(); };
    formCnc_ = new FormCNC(&window);
    formTools_ = new FormCNCTools(&window);
    formTolerance_ = new FormCNCTolerance(&window);
    formComparison_ = new FormDataComparison(station.display, &window);
    formCnc_->pickFile = [this] {
        FileDialogRequest r{z9::text(1426), station_.home.root().string(), "All file(*.*) (*)", {}, {}};
        // The file name field changes only when a file was picked; a cancel leaves it as it was.
        if (auto f = station_.host().pickOpenFile(r)) formCnc_->editCNCName()->setText(QString::fromStdString(*f));
    };
    formTools_->loadToolFile = [this] {
        FileDialogRequest r{z9::text(1427), station_.home.root().string(),
                            "Tool files (*.too);;All files (*)", {}, "too"};
        const auto f = station_.host().pickOpenFile(r);
        if (!f) return;
        std::string text, why;
        // An unreadable file shows text 6279. A text that loadToolText refuses shows the path, ":"
        // and the reason.
        if (!programs::readImportFile(*f, text, why)) {
            station_.host().showMessage(z9::text(6279));
            return;
        }
        if (!formTools_->loadToolText(text, why)) station_.host().showMessage(*f + ":" + why);
    };
    // The tool dialog's apply reports through applyToolTable's bool whether the table was taken.
    formTools_->apply = [this] { return applyToolTable(); };
    formTolerance_->loadStdFile = [this] {
        FileDialogRequest r{z9::text(1428), station_.home.root().string(), "*.STD (*.STD)", {}, "STD"};
        if (auto f = station_.host().pickOpenFile(r)) loadStdFile(*f);
    };
    formComparison_->pickReportFile = [this] {
        FileDialogRequest r{z9::text(1429), (station_.home.root() / "DATA").string(), "*.REP (*.REP)",
                            {}, "REP"};
        // A cancelled save dialog yields an empty string.
        return station_.host().pickSaveFile(r).value_or(std::string());
    };
    formComparison_->message = [this](const std::string& m) { station_.host().showMessage(m); };
    // The standard list follows every list load.
    connect(&window, &MainWindow::listLoaded, this, [this] { station_.cncStandards.rebuild(station_.list); });
    buildMenus();
}

void CncMenu::buildMenus() {
    QMenu* file = window_.menu(QStringLiteral("miFile"));
    // An existing File menu is reused; it is created only when the window has none.
    if (!file) file = window_.ensureMenu(QStringLiteral("miFile"), caption("miFile"));
    file->addSeparator();
    // Gives each action the table name as its object name and its caption, then binds triggered to
    // the member handler.
    auto item = [this](QMenu* m, const char* name, void (CncMenu::*handler)()) {
        QAction* a = window_.addMenuItem(m, QString::fromLatin1(name), caption(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    item(file, "miLoadCNC", &CncMenu::miLoadCNCClick);
    item(file, "miLoadCNCFileN", &CncMenu::miLoadCNCFileNClick);
    item(file, "miLoadDXF", &CncMenu::miLoadDXFClick);
    item(file, "miLoadDTR", &CncMenu::miLoadDTRClick);
    item(file, "miSaveCNC_STDFile", &CncMenu::miSaveCNC_STDFileClick);
    QMenu* edit = window_.menu(QStringLiteral("miEdit"));
    if (!edit) edit = window_.ensureMenu(QStringLiteral("miEdit"), caption("miEdit"));
    item(edit, "miEditCNC", &CncMenu::miEditCNCClick);
    // Both menus are ensured with "miSystem" as the third argument.
    QMenu* spc = window_.ensureMenu(QStringLiteral("miSPC"), caption("miSPC"), QStringLiteral("miSystem"));
    item(spc, "miCNCTolerance", &CncMenu::miCNCToleranceClick);
    QMenu* cmp = window_.ensureMenu(QStringLiteral("miComparisonMenu"), caption("miComparisonMenu"), QStringLiteral("miSystem"));
    QAction* f9 = item(cmp, "miComparison", &CncMenu::miComparisonClick);
    f9->setShortcut(QKeySequence(Qt::Key_F9));
}

bool CncMenu::readFile(const std::string& path, std::string& text, const std::string& cantOpen) {
    // The reader's own reason is discarded; the caller's cantOpen text is shown instead.
    std::string why;
    if (programs::readImportFile(path, text, why)) return true;
    station_.host().showMessage(cantOpen);
    return false;
}

void CncMenu::refused(const std::string& path, const LineError& e) {
    station_.host().showMessage(programs::refusalText(path, e));
}

void CncMenu::loadList(MeasureList&& fresh) {
    MeasureList& list = station_.list;
    const std::uint64_t before = list.version();
    // The originals, the work record and the current kind are carried over from the old list
    // before the move, so an import does not reset them.
    fresh.originalData = list.originalData;
    fresh.workRecord = list.workRecord;
    fresh.currentKind = list.currentKind;
    list = std::move(fresh);
    // Caches keyed by the version must see a new one.
    while (list.version() <= before) list.touch();
    window_.gridModel().selectRow(1, 4);
    window_.refreshGrid();
    // Listeners run here, including the standards rebuild connected in the constructor.
    emit window_.listLoaded();
}

// The two drill loads differ only in the reader and in whether the reader's notes are shown.
void CncMenu::miLoadCNCClick() { loadDrill(programs::readDrillFile, true); }

void CncMenu::miLoadCNCFileNClick() { loadDrill(programs::readDrillFileN, false); }

// The drill dialog, then its file read by `reader` into a new list that replaces the old one.
template <typename Reader>
void CncMenu::loadDrill(Reader reader, bool showNotes) {
    // The dialog opens with the last settings and file. Once it is accepted they are kept, even if
    // reading the file then fails.
    formCnc_->fill(drill_, drillFile_);
    if (runDialog(formCnc_) != QDialog::Accepted) return;
    drill_ = formCnc_->settings();
    drillFile_ = formCnc_->fileName();
    std::string text;
    // The message is text 6276 with its placeholder replaced by the file path.
    if (!readFile(drillFile_, text, tx(6276).arg(QString::fromStdString(drillFile_)).toStdString())) return;
    MeasureList fresh;
    programs::DrillInfo info;
    // A reader error leaves the current list untouched and shows the refusal.
    if (auto e = reader(text, drill_, fresh, info)) return refused(drillFile_, *e);
    loadList(std::move(fresh));
    if (showNotes)
        for (const std::string& note : info.notes) station_.host().showMessage(drillFile_ + ":" + note);
}

void CncMenu::miLoadDXFClick() {
    FileDialogRequest r{z9::text(1430), station_.home.root().string(), "*.DXF (*.DXF *.dxf)", {}, "DXF"};
    const auto path = station_.host().pickOpenFile(r);
    if (!path) return;
    std::string text;
    if (!readFile(*path, text, z9::text(6280))) return;
    programs::DxfOptions o;
    // The DXF reader gets the configured circle method and the current calibration's X and Y
    // values.
    o.circleMethod = station_.config.circleMeasureMethod;
    o.calX = station_.calibration.current().calX;
    o.calY = station_.calibration.current().calY;
    MeasureList fresh;
    programs::DxfInfo info;
    if (auto e = programs::readDxf(text, o, fresh, info)) return refused(*path, *e);
    loadList(std::move(fresh));
    window_.showVideoTab();
    // Panel 1 shows the skipped summary only when something was skipped. Notes are prefixed with
    // the path and ": ".
    if (info.skipped > 0) window_.setPanel(1, tx(6290).arg(QString::fromStdString(programs::skippedText(info))));
    for (const std::string& note : info.notes) station_.host().showMessage(*path + ": " + note);
}

void CncMenu::miLoadDTRClick() {
    FileDialogRequest r{z9::text(1431), station_.home.root().string(), "*.DTR (*.DTR *.dtr)", {}, "DTR"};
    const auto path = station_.host().pickOpenFile(r);
    if (!path) return;
    std::string text;
    if (!readFile(*path, text, z9::text(6280))) return;
    MeasureList fresh;
    programs::DtrInfo info;
    if (auto e = programs::readDtr(text, fresh, info)) return refused(*path, *e);
    loadList(std::move(fresh));
}

void CncMenu::miSaveCNC_STDFileClick() {
    // The video tab is shown first, even when the dialog is then cancelled.
    window_.showVideoTab();
    FileDialogRequest r{z9::text(1432), (station_.home.root() / "DATA").string(), "*.STD (*.STD)", {}, "STD"};
    // A cancelled dialog writes nothing.
    const auto path = station_.host().pickSaveFile(r);
    if (!path) return;
    // Written from the records as view 0 shows them, whatever the grid shows now; no record changes.
    if (!writeFileAtomic(*path, programs::stdFileText(station_.list, station_.display)))
        station_.host().showMessage(z9::text(6280));
}

void CncMenu::miEditCNCClick() {
    // The dialog opens with the tool rows of the current list and the display's unit name.
    formTools_->fill(programs::toolRowsOf(station_.list), station_.display.unitName());
    runDialog(formTools_);
}

bool CncMenu::applyToolTable() {
    // A returned reason means refusal: it is shown and false is returned. On success the grid is
    // refreshed and the standards are rebuilt from the edited list.
    if (auto why = programs::applyToolTable(formTools_->rows(), station_.display.unitFactor, station_.list)) {
        station_.host().showMessage(*why);
        return false;
    }
    window_.refreshGrid();
    station_.cncStandards.rebuild(station_.list);
    return true;
}

// Loaded into a separate list first, so a refused file leaves the current standards and tolerance
// as they are.
bool CncMenu::loadStdFile(const std::string& path) {
    std::string text;
    if (!readFile(path, text, z9::text(6280))) return false;
    programs::CncStandardList loaded;
    if (auto e = programs::readStdFile(text, loaded)) {
        refused(path, *e);
        return false;
    }
    station_.cncStandards = std::move(loaded);
    // Once replaced, the tolerance takes its tools from the new standards and remembers the path,
    // and the form is refilled to show them.
    station_.cncTolerance.toolsFrom(station_.cncStandards);
    station_.cncTolerance.stdFile = path;
    formTolerance_->fill(station_.cncTolerance, station_.display);
    return true;
}

void CncMenu::miCNCToleranceClick() {
    formTolerance_->fill(station_.cncTolerance, station_.display);
    // Reopens the dialog while OK is pressed but read() refuses the input, showing the reason each
    // time. Cancel leaves the loop.
    while (runDialog(formTolerance_) == QDialog::Accepted) {
        std::string why;
        if (formTolerance_->read(station_.cncTolerance, station_.display, why)) return;
        station_.host().showMessage(why);
    }
}

void CncMenu::miComparisonClick() {
    // Three checks come before the dialog opens: the list is not empty, its count equals the
    // standards' count, and prepare() gives no reason.
    if (station_.list.empty()) {
        station_.host().showMessage(z9::text(6281));
        return;
    }
    if (station_.list.count() != station_.cncStandards.count()) {
        station_.host().showMessage(z9::text(6282));
        return;
    }
    if (auto why = formComparison_->prepare(station_.list, station_.cncStandards, station_.cncTolerance)) {
        station_.host().showMessage(*why);
        return;
    }
    runDialog(formComparison_);
}

}  // namespace z9::ui
