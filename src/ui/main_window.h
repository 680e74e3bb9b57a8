#pragma once
// The main window `FormMain`: a fixed-size window with the menus, the page control (live video,
// still picture, measurement data, edit measure, charts), the measurement grid and the ten status-bar
// panels. It owns the program state for the whole run and binds controls to core operations.
//
// Other subsystems hook in through installWindowExtensions() (window_extensions.cpp): they get the
// window, add their panels to its pages, their menus through ensureMenu(), and their start-up and
// shutdown steps to lifecycle() at the places named in shell/startup_sequence.h.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/file_ops.h"
#include "data/grid_model.h"
#include "data/measure_list.h"
#include "shell/ccd_calibration_file.h"
#include "shell/date_texts.h"
#include "shell/home_folder.h"
#include "shell/operator_host.h"
#include "shell/pass_code.h"
#include "shell/startup_sequence.h"
#include "shell/system_config.h"
#include "shell/units.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTabWidget;

namespace z9::ui {

class MeasureGrid;
class QtOperatorHost;
class SystemSetupPanel;
class FormSaveFormat;

struct WindowOptions {
    std::string home;            // --home DIR (empty: $ZETA900_HOME, else ~/.local/share/zeta900)
    bool simulate = false;       // --simulate
    std::string scene;           // --simulate SCENE
    OperatorHost* host = nullptr;  // tests: a scripted host instead of real dialogs
    bool runStartup = true;      // run the creation and show steps in the constructor
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1022;
    static constexpr int kClientHeight = 720;
    static constexpr int kStatusPanels = 10;

    explicit MainWindow(const WindowOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- program state owned by the window ---
    SystemConfig& config() { return config_; }
    DisplayState& display() { return display_; }
    MeasureList& list() { return list_; }
    const HomeFolder& home() const { return home_; }
    CcdCalibrationValues& ccdCalibration() { return ccd_; }
    const DateTexts& dateTexts() const { return dateTexts_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    const WindowOptions& options() const { return options_; }
    OperatorHost& host() { return *host_; }
    void setHost(OperatorHost* host);  // nullptr: back to the window's own dialogs
    bool terminating() const { return host_->terminating(); }

    // --- current file and title ---
    const std::string& currentFileName() const { return fileState_.currentFile; }
    MeasureFileState& fileState() { return fileState_; }
    // Report-format settings and options used by Save and the printed report.
    ReportSettings& reportSettings() { return report_; }
    // What the file loader needs of the camera calibration (mean magnification, lens display factor).
    CalibrationView calibrationView() const;
    // Sets the name and the title "ZETA900 - " + name ("ZETA900 - New File" when empty).
    void setCurrentFileName(const std::string& name);
    // "ZETA900 - New File" while the list is empty (the timer calls this every tick).
    void updateTitle();

    // --- pages ---
    QTabWidget* pages() const { return pages_; }
    QWidget* videoTab() const { return tabVideo_; }          // TabSheetVideo "CCD 影像"
    QWidget* videoArea() const { return videoArea_; }        // 704 × 480 at 3,3 of the video tab
    QWidget* pictureTab() const { return tabBmp_; }          // TabSheetBMP "圖 檔"
    QWidget* dataTab() const { return tabData_; }            // TabSheetMeasureData
    QWidget* editMeasureTab() const { return tabEdit_; }     // TabSheetEditMeasure "編輯量測"
    QWidget* chartTab() const { return tabChart_; }          // TabSheetXRChart
    void showVideoTab();
    void showPictureTab();

    // --- status bar ---
    void setPanel(int index, const QString& text);
    QString panel(int index) const;
    QLabel* panelLabel(int index) const;

    // --- menus ---
    // A top-level menu by object name ("miFile", "miView", "miSystem", …), created with `caption`
    // before the menu `before` (or at the end) when it does not exist yet.
    QMenu* ensureMenu(const QString& objectName, const QString& caption, const QString& before = {});
    QMenu* menu(const QString& objectName) const;
    QAction* action(const QString& objectName) const;
    // Adds a menu item with an object name; returns it.
    QAction* addMenuItem(QMenu* menu, const QString& objectName, const QString& caption);

    // --- grid ---
    MeasureGrid* grid() const { return grid_; }
    GridModel& gridModel() { return *gridModel_; }
    // Rebuilds every row from the records (origin kinds recomputed).
    void refreshGrid();
    // Rebuilds the row of record `position` and selects the row after it.
    void showRecord(int position);
    int selectedRow() const;
    // Grid view mode 0 (positions) or 1 (nominal and tolerances), from the modify dialog: titles,
    // widths and colours change and every row is rebuilt.
    void setGridViewMode(int mode);

    // --- procedure panels ---
    // Panels hidden by closeAllPanels() (the idle state every command starts from).
    void registerProcedurePanel(QWidget* panel);
    void closeAllPanels();
    SystemSetupPanel* systemSetupPanel() const { return setupPanel_; }
    // The access lock (`checkAccess`): the pass-code dialog for the group, with the codes of the
    // configuration. True unless it was cancelled. Tests may replace it through accessCheck.
    bool checkAccess(PassGroup group);
    std::function<bool(PassGroup)> accessCheck;

    // --- unit and decimals (menus miUnit…, miDecimal…) ---
    void setUnit(Unit unit);
    void setDecimals(int decimals);

    // --- handlers bound to the menus ---
    void miNewClick();
    void miOpenClick();
    void miMergeFileClick();
    void miSaveClick(bool saveAs);
    void miDataFormatClick();
    void miSYSDataClick();
    void miExitClick();

    // Runs the first-paint steps once (autosave reload, …); also called at the first paint.
    void firstPaint();
    // The report-format dialog.
    FormSaveFormat* formSaveFormat();

signals:
    // The settings were changed in the setup panel (light bar limits, machine type, …).
    void configChanged();
    // The list was replaced, merged into or cleared from the File menu or the autosave (the CNC
    // standard list is rebuilt from it, …); the grid is already refreshed.
    void listLoaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPages();
    void buildStatusBar();
    void buildMenus();
    void addOwnSteps();
    void onPageChanged(int index);
    void formCreate();
    void formShow();

    WindowOptions options_;
    HomeFolder home_;
    SystemConfig config_;
    DisplayState display_;
    MeasureList list_;
    CcdCalibrationValues ccd_;
    DateTexts dateTexts_;
    Lifecycle lifecycle_;
    MeasureFileState fileState_;
    ReportSettings report_;

    std::unique_ptr<QtOperatorHost> qtHost_;
    OperatorHost* host_ = nullptr;
    std::unique_ptr<GridModel> gridModel_;

    QTabWidget* pages_ = nullptr;
    QWidget* tabVideo_ = nullptr;
    QWidget* videoArea_ = nullptr;
    QWidget* tabBmp_ = nullptr;
    QWidget* tabData_ = nullptr;
    QWidget* tabEdit_ = nullptr;
    QWidget* tabChart_ = nullptr;
    std::array<QLabel*, kStatusPanels> panels_{};
    MeasureGrid* grid_ = nullptr;
    SystemSetupPanel* setupPanel_ = nullptr;
    FormSaveFormat* saveFormat_ = nullptr;
    std::vector<QPointer<QWidget>> procedurePanels_;
    std::array<QAction*, 4> unitItems_{};
    std::array<QAction*, 8> decimalItems_{};
    bool closed_ = false;
    bool paintSeen_ = false;
};

}  // namespace z9::ui
