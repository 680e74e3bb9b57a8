#pragma once
// The drill, DXF and DTR imports and the CNC standards in the window: File menu items miLoadCNC,
// miLoadCNCFileN, miLoadDXF, miLoadDTR and miSaveCNC_STDFile; Edit menu miEditCNC (the tool table);
// SPC menu miCNCTolerance; the menu miComparison (F9, the comparison dialog).
//
// Every import reads into a new list and swaps it in only when the whole file was read; then the grid
// is refreshed and the window's listLoaded is raised, on which the CNC standard list is rebuilt (as
// after every other list load).
//
//   auto* cnc = window.findChild<CncMenu*>();
//   cnc->runDialog = [](QDialog* d) { ...; return QDialog::Accepted; };   // tests answer the dialogs
//   cnc->miLoadCNCClick();
#include <QObject>
#include <functional>
#include <string>

#include "programs/cnc_standard.h"
#include "programs/drill_import.h"
#include "station/station.h"

class QDialog;

namespace z9::ui {

class MainWindow;
class FormCNC;
class FormCNCTools;
class FormCNCTolerance;
class FormDataComparison;

class CncMenu : public QObject {
    Q_OBJECT
public:
    CncMenu(MainWindow& window, Station& station);

    // --- handlers ---
    void miLoadCNCClick();
    void miLoadCNCFileNClick();
    void miLoadDXFClick();
    void miLoadDTRClick();
    void miSaveCNC_STDFileClick();
    void miEditCNCClick();
    void miCNCToleranceClick();
    void miComparisonClick();

    // Swaps `fresh` in as the measurement list (originals and the work record stay), refreshes the grid
    // and raises listLoaded.
    void loadList(MeasureList&& fresh);
    // EditSTDFileDblClick's load: false (with the message shown) when the file is refused.
    bool loadStdFile(const std::string& path);

    programs::DrillSettings& drillSettings() { return drill_; }
    programs::CncStandardList& standards() { return station_.cncStandards; }
    programs::CncTolerance& tolerance() { return station_.cncTolerance; }
    FormCNC* formCNC() const { return formCnc_; }
    FormCNCTools* formCNCTools() const { return formTools_; }
    FormCNCTolerance* formCNCTolerance() const { return formTolerance_; }
    FormDataComparison* formDataComparison() const { return formComparison_; }

    // Runs a modal dialog; tests replace it.
    std::function<int(QDialog*)> runDialog;

private:
    void buildMenus();
    bool readFile(const std::string& path, std::string& text, const std::string& cantOpen);
    void refused(const std::string& path, const LineError& e);
    bool applyToolTable();
    template <typename Reader>
    void loadDrill(Reader reader, bool showNotes);

    MainWindow& window_;
    Station& station_;
    programs::DrillSettings drill_;
    std::string drillFile_;
    FormCNC* formCnc_ = nullptr;
    FormCNCTools* formTools_ = nullptr;
    FormCNCTolerance* formTolerance_ = nullptr;
    FormDataComparison* formComparison_ = nullptr;
};

}  // namespace z9::ui
