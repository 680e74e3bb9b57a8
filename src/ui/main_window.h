#pragma once
// The main window `FormMain`: a fixed-size window with the menus, the page control (live video,
// still picture, measurement data, edit measure, charts), the measurement grid and the ten status-bar
// panels. It is a view of the Station, which owns the program state for the whole run; the window
// binds controls to core operations and shows what the Station reports through StationView.
//
// The panels of the subsystems are created here, in one place, each with the window and the
// Station: they add their controls to the pages, their menus through ensureMenu(), their keys to
// the key router and their start-up and shutdown steps to lifecycle() at the places named in
// shell/startup_sequence.h.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/grid_model.h"
#include "shell/pass_code.h"
#include "station/station.h"

class QAbstractButton;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTabWidget;

namespace z9::ui {

class MeasureGrid;
class SystemSetupPanel;
class FormSaveFormat;
class KeyRouter;
class VideoPanel;
class MeasureMenu;
class LinkPanel;
class EditCommands;
class GraphicView;

struct WindowOptions {
    bool runStartup = true;  // run the creation and show steps in the constructor
};

class MainWindow : public QMainWindow, private StationView {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1022;
    static constexpr int kClientHeight = 720;
    static constexpr int kStatusPanels = 10;

    explicit MainWindow(Station& station, const WindowOptions& options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- the program state: the Station's ---
    Station& station() { return station_; }
    SystemConfig& config() { return station_.config; }
    DisplayState& display() { return station_.display; }
    MeasureList& list() { return station_.list; }
    const HomeFolder& home() const { return station_.home; }
    const DateTexts& dateTexts() const { return station_.dateTexts; }
    Lifecycle& lifecycle() { return station_.lifecycle; }
    OperatorHost& host() { return station_.host(); }
    bool terminating() { return station_.host().terminating(); }

    // --- the panels of the subsystems ---
    VideoPanel& videoPanel() const { return *videoPanel_; }
    MeasureMenu& measureMenu() const { return *measureMenu_; }
    LinkPanel& linkPanel() const { return *linkPanel_; }
    EditCommands& editCommands() const { return *editCommands_; }
    GraphicView& graphicView() const { return *graphicView_; }
    KeyRouter& keys() const { return *keys_; }

    // --- current file and title ---
    const std::string& currentFileName() const { return station_.fileState.currentFile; }
    MeasureFileState& fileState() { return station_.fileState; }
    // Report-format settings and options used by Save and the printed report.
    ReportSettings& reportSettings() { return station_.report; }
    // Sets the name and the title "ZETA900 - " + name ("ZETA900 - New File" when empty).
    void setCurrentFileName(const std::string& name);
    // "ZETA900 - New File" while the list is empty (the timer calls this every tick).
    void updateTitle() override;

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
    int selectedRow() const override;
    // Grid view mode 0 (positions) or 1 (nominal and tolerances), from the modify dialog: titles,
    // widths and colours change and every row is rebuilt.
    void setGridViewMode(int mode);

    // --- procedure panels ---
    // Panels hidden by closeAllPanels() (the idle state every command starts from).
    void registerProcedurePanel(QWidget* panel);
    // The Go To buttons of the panels (ButtonGoTo, …): disabled while the stage moves.
    void registerGotoButton(QAbstractButton* button);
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

private:
    void buildPages();
    void buildStatusBar();
    void buildMenus();
    void addOwnSteps();
    // The File menu's steps: report format at show, autosave at the first paint, deleted at close.
    void addFileSteps();
    void onPageChanged(int index);
    void formCreate();
    void formShow();

    // StationView.
    bool videoPageActive() const override;
    void refreshView() override;
    void aidChanged() override;
    void recordStored(int position) override;
    void moveScrollMarker() override;
    void showLabelC(const std::string& text) override;
    void linkConnected() override;
    void showPosition(const PositionTexts& t) override;
    void setGotoButtonsEnabled(bool on) override;
    void lightsChanged() override;
    void showVideoPage() override;
    void drawHomingText(const std::string& line1, const std::string& line2) override;
    void redrawOverlay() override;
    void showStatusPanel(int index, const std::string& text) override;

    Station& station_;
    WindowOptions options_;
    std::unique_ptr<GridModel> gridModel_;
    KeyRouter* keys_ = nullptr;
    VideoPanel* videoPanel_ = nullptr;
    MeasureMenu* measureMenu_ = nullptr;
    LinkPanel* linkPanel_ = nullptr;
    EditCommands* editCommands_ = nullptr;
    GraphicView* graphicView_ = nullptr;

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
    std::vector<QPointer<QAbstractButton>> gotoButtons_;
    std::array<QAction*, 4> unitItems_{};
    std::array<QAction*, 8> decimalItems_{};
    bool closed_ = false;
    bool paintSeen_ = false;
};

}  // namespace z9::ui
