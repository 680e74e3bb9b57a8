/*
 * Builds the fixed-size main window with its tab pages, status bar and core menus, then creates
 * the feature panels, each of which adds its own menus, controls and life-cycle steps to the
 * window and the Station. The window registers itself as the Station's view, and the Station's
 * notifications arrive in the methods at the end, which mostly hand them to the grid, the video
 * panel or the link panel. Start-up, show, first paint and close run as step sequences held by the
 * Station's lifecycle; this file adds its own steps and runs create and show from the constructor
 * when runStartup is set. Menus are found and extended by object name, so panels created later can
 * add items to the menus built here.
 */
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <filesystem>

#include "shell/texts.h"
#include "ui/acs_panels.h"
#include "ui/calibration_panels.h"
#include "ui/caption_table.h"
#include "ui/cnc_menu.h"
#include "ui/edit_commands.h"
#include "ui/form_pass.h"
#include "ui/graphic_view.h"
#include "ui/key_router.h"
#include "ui/language_menu.h"
#include "ui/laser_panel.h"
#include "ui/link_panel.h"
#include "ui/measure_grid.h"
#include "ui/measure_menu.h"
#include "ui/print_menu.h"
#include "ui/recheck_panel.h"
#include "ui/spc_menu.h"
#include "ui/system_setup_panel.h"
#include "ui/tool_bar.h"
#include "ui/video_panel.h"
#include "ui/window_keys.h"

namespace z9::ui {

namespace {

constexpr int kTextNewFileTitle = 1696;  // "ZETA900 - New File"

QString u8(const char* s) { return QString::fromUtf8(s); }

// Status-bar panels: initial text (panels 0 and 2 by the caption table) and width.
struct PanelSpec {
    const char* text;
    int width;
};
// A null text takes the caption-table entry named StatusPanel plus the index; the listed widths
// add up to 1010 px.
constexpr PanelSpec kPanels[MainWindow::kStatusPanels] = {
    {nullptr, 90}, {"(0.000,0.000)", 150}, {nullptr, 100}, {"(0.000,0.000)", 150}, {"X=123.00", 100},
    {"Y=123.00", 100}, {"", 240},          {"X", 30},      {"Y", 30},             {"A", 20},
};

}  // namespace

MainWindow::MainWindow(Station& station, const WindowOptions& options, QWidget* parent)
    : QMainWindow(parent), station_(station), options_(options) {
    setObjectName(QStringLiteral("FormMain"));
    // The model must exist before buildPages, because the MeasureGrid is built on it.
    gridModel_ = std::make_unique<GridModel>(station_.list, station_.display);

    setWindowTitle(tx(kTextNewFileTitle));
    setFixedSize(kClientWidth, kClientHeight);  // the window cannot be resized; minimising works
    // The flags allow a title bar, system menu, minimise and close buttons but no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f = font();
    f.setFamilies({QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")});
    f.setPointSize(9);
    setFont(f);
    // The machine program's quiet gray face; the grid and the edits keep their own colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE4, 0xE2, 0xDD));
    pal.setColor(QPalette::Button, QColor(0xE4, 0xE2, 0xDD));
    setPalette(pal);

    // Pages, status bar and menus come before the panels, because the panels use videoTab and
    // extend menus through ensureMenu; the setup panel needs the central widget made by
    // buildPages.
    buildPages();
    buildStatusBar();
    buildMenus();
    setupPanel_ = new SystemSetupPanel(this, centralWidget());
    registerProcedurePanel(setupPanel_);
    // Any configChanged emission makes the Station apply its configuration again.
    connect(this, &MainWindow::configChanged, this, [this] { station_.applyConfig(); });
    addOwnSteps();
    keys_ = new KeyRouter(*this);
    // Created before LinkPanel, whose findChild lookup relies on this object already existing.
    new LanguageMenu(*this, station_);  // miLanguage, switching the language (step 9)
    new MainToolBar(*this, station_);   // ToolBar, ToolButton.TXT, FormToolBar (step 8)
    new WindowKeys(*this, station_);    // F1, Page Up/Down, Up/Down, F12, light keys
    // The panels, in the order of the start-up steps they add.
    videoPanel_ = new VideoPanel(*this, station_);      // live video, overlay, aid, still picture
    measureMenu_ = new MeasureMenu(*this, station_);    // Measure menu, measuring panel, measuring keys
    linkPanel_ = new LinkPanel(*this, station_);        // position labels, light panel, Go buttons, main timer
    editCommands_ = new EditCommands(*this, station_);  // Edit menus, dialogs, btchange, Delete key
    graphicView_ = new GraphicView(*this, station_);    // graphic view tab, its menu, DXF export
    new CncMenu(*this, station_);                       // drill, DXF, DTR imports, CNC standards, comparison (F9)
    new LaserPanel(*this, station_);                    // Laser menu, laser panels, SpeedButtonLaser
    new CalibrationPanels(*this, station_);             // magnification, zoom table, origin and alignment
    new PrintMenu(*this, station_);                     // Print, Excel export, labels (F8), basic data
    new SpcMenu(*this, station_);                       // SPC menu, chart tab, hole reports and charts
    new RecheckPanel(*this, station_);                  // re-check run, Auto Measure, Go To (keys A Z G R S X)
    new AcsPanels(*this, station_);                     // stage compensation runs, squareness, precision report
    // The view is set only after every panel exists, so notifications that reach linkPanel_ or
    // videoPanel_ find them assigned.
    station_.setView(this);
    // With runStartup off, the steps are registered but not run; formCreate and formShow can be
    // called later.
    if (options_.runStartup) {
        formCreate();
        formShow();
    }
}

MainWindow::~MainWindow() {
    // Destroy steps run while the Station still has this view; LinkPanel's step stops the clock
    // here before the lights go off.
    station_.lifecycle.formDestroy.run();
    // Unregisters the view so the Station no longer calls into this window while it is being
    // destroyed.
    station_.setView(nullptr);
    // The widgets go first: while they are torn down they may still ask the state held here.
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Deleting the widgets here, before the members are destroyed, keeps gridModel_ alive while
    // the MeasureGrid that refers to it is torn down.
    for (QWidget* w : children) delete w;
}

// ---------------------------------------------------------------- pages

void MainWindow::buildPages() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto* layout = new QVBoxLayout(central);
    // Zero margins let the page tabs fill the whole central widget.
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QTabWidget(central);
    pages_->setObjectName(QStringLiteral("PageControlMain"));
    pages_->setDocumentMode(false);
    layout->addWidget(pages_);
    setCentralWidget(central);

    auto makePage = [this](const char* name) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        // Each tab caption comes from the caption table, keyed by the page's object name.
        pages_->addTab(page, caption(name));
        return page;
    };
    tabVideo_ = makePage("TabSheetVideo");
    tabBmp_ = makePage("TabSheetBMP");
    tabData_ = makePage("TabSheetMeasureData");
    tabEdit_ = makePage("TabSheetEditMeasure");
    tabChart_ = makePage("TabSheetXRChart");

    // The live picture: the video subsystem puts its widget here.
    videoArea_ = new QWidget(tabVideo_);
    videoArea_->setObjectName(QStringLiteral("CapVideo"));
    // The area covers 704 × 480 px from (3, 3), so its right edge is at 707, just left of
    // LinkPanel's box at x 712.
    videoArea_->setGeometry(3, 3, 704, 480);
    videoArea_->setAutoFillBackground(true);
    QPalette p = videoArea_->palette();
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    videoArea_->setPalette(p);

    grid_ = new MeasureGrid(*gridModel_, tabVideo_);
    grid_->place(tabVideo_, MeasureGrid::Placement::BelowVideo);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) { onPageChanged(i); });
}

void MainWindow::onPageChanged(int index) {
    QWidget* page = pages_->widget(index);
    if (page == tabData_) {
        // One grid widget is shared between pages: it is reparented into the data page or the
        // video page when either one is shown, and stays where it was for the other pages.
        grid_->place(tabData_, MeasureGrid::Placement::DataTab);  // TabSheetMeasureDataShow
    } else if (page == tabVideo_) {
        grid_->place(tabVideo_, MeasureGrid::Placement::BelowVideo);  // TabSheetVideoShow
    }
}

void MainWindow::showVideoTab() { pages_->setCurrentWidget(tabVideo_); }
void MainWindow::showPictureTab() { pages_->setCurrentWidget(tabBmp_); }

// ---------------------------------------------------------------- status bar

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < kStatusPanels; ++i) {
        const QString name = QStringLiteral("StatusPanel%1").arg(i);
        auto* label = new QLabel(kPanels[i].text ? u8(kPanels[i].text) : caption(name.toStdString()), bar);
        label->setObjectName(name);
        // Fixed widths keep panels from resizing as their texts change.
        label->setFixedWidth(kPanels[i].width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        bar->addWidget(label);
        panels_[static_cast<std::size_t>(i)] = label;
    }
}

void MainWindow::setPanel(int index, const QString& text) {
    // An out-of-range index is ignored here; panel returns an empty string for it and panelLabel
    // returns null.
    if (index < 0 || index >= kStatusPanels) return;
    panels_[static_cast<std::size_t>(index)]->setText(text);
}

QString MainWindow::panel(int index) const {
    if (index < 0 || index >= kStatusPanels) return {};
    return panels_[static_cast<std::size_t>(index)]->text();
}

QLabel* MainWindow::panelLabel(int index) const {
    if (index < 0 || index >= kStatusPanels) return nullptr;
    return panels_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- menus

QMenu* MainWindow::menu(const QString& objectName) const {
    return menuBar()->findChild<QMenu*>(objectName);
}

QAction* MainWindow::action(const QString& objectName) const {
    return menuBar()->findChild<QAction*>(objectName);
}

QMenu* MainWindow::ensureMenu(const QString& objectName, const QString& caption, const QString& before) {
    // An existing menu with the name is returned unchanged, so a second call's caption and before
    // arguments have no effect.
    if (QMenu* m = menu(objectName)) return m;
    auto* m = new QMenu(caption, menuBar());
    m->setObjectName(objectName);
    m->menuAction()->setObjectName(objectName + QStringLiteral("Item"));
    // The new menu goes in front of the menu named before when that menu exists, otherwise at the
    // end of the bar.
    QMenu* next = before.isEmpty() ? nullptr : menu(before);
    if (next) menuBar()->insertMenu(next->menuAction(), m);
    else menuBar()->addMenu(m);
    return m;
}

QAction* MainWindow::addMenuItem(QMenu* m, const QString& objectName, const QString& caption) {
    // The action is owned by the menu it is added to.
    auto* a = new QAction(caption, m);
    a->setObjectName(objectName);
    m->addAction(a);
    return a;
}

void MainWindow::buildMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = ensureMenu(QStringLiteral("miFile"), caption("miFile"));
    connect(addMenuItem(file, QStringLiteral("miNew"), caption("miNew")), &QAction::triggered, this, [this] { miNewClick(); });
    connect(addMenuItem(file, QStringLiteral("miOpen"), caption("miOpen")), &QAction::triggered, this, [this] { miOpenClick(); });
    connect(addMenuItem(file, QStringLiteral("miMergeFile"), caption("miMergeFile")), &QAction::triggered, this,
            [this] { miMergeFileClick(); });
    // The separators get names so they can be found with action lookups by name.
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    connect(addMenuItem(file, QStringLiteral("miSave"), caption("miSave")), &QAction::triggered, this,
            [this] { miSaveClick(false); });
    connect(addMenuItem(file, QStringLiteral("miSaveAs"), caption("miSaveAs")), &QAction::triggered, this,
            [this] { miSaveClick(true); });
    connect(addMenuItem(file, QStringLiteral("miDataFormat"), caption("miDataFormat")), &QAction::triggered, this,
            [this] { miDataFormatClick(); });
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    connect(addMenuItem(file, QStringLiteral("miExit"), caption("miExit")), &QAction::triggered, this, [this] { miExitClick(); });

    QMenu* view = ensureMenu(QStringLiteral("miView"), caption("miView"));
    QMenu* unit = view->addMenu(caption("miUnit"));
    unit->setObjectName(QStringLiteral("miUnit"));
    unit->menuAction()->setObjectName(QStringLiteral("miUnitItem"));
    const struct {
        const char* name;
        const char* caption;
        Unit unit;
    } units[] = {{"miUnitmm", "mm", Unit::Millimetre},
                 {"miUnitum", "um", Unit::Micrometre},
                 {"miUnitinch", "inch", Unit::Inch},
                 {"miUnitmil", "mil", Unit::Mil}};
    // The table order (mm, um, inch, mil) must match the order array in setUnit, because both
    // index unitItems_.
    for (std::size_t i = 0; i < 4; ++i) {
        QAction* a = addMenuItem(unit, QString::fromLatin1(units[i].name), QString::fromLatin1(units[i].caption));
        a->setCheckable(true);
        const Unit u = units[i].unit;
        connect(a, &QAction::triggered, this, [this, u] { setUnit(u); });
        unitItems_[i] = a;
    }
    QMenu* decimals = view->addMenu(caption("miDecimal"));
    decimals->setObjectName(QStringLiteral("miDecimal"));
    decimals->menuAction()->setObjectName(QStringLiteral("miDecimalItem"));
    for (int d = 0; d < 8; ++d) {
        QAction* a = addMenuItem(decimals, QStringLiteral("miDecimal%1").arg(d), QString::number(d));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, d] { setDecimals(d); });
        decimalItems_[static_cast<std::size_t>(d)] = a;
    }
    // Only the check marks are set here; the display state itself is not changed, and the
    // ResetDisplay start-up step sets the same marks again.
    unitItems_[0]->setChecked(true);
    decimalItems_[3]->setChecked(true);

    QMenu* system = ensureMenu(QStringLiteral("miSystem"), caption("miSystem"));
    connect(addMenuItem(system, QStringLiteral("miSYSData"), caption("miSYSData")), &QAction::triggered, this,
            [this] { miSYSDataClick(); });
}

// ---------------------------------------------------------------- unit and decimals

void MainWindow::setUnit(Unit unit) {
    const Unit order[4] = {Unit::Millimetre, Unit::Micrometre, Unit::Inch, Unit::Mil};
    // Exactly one item ends up checked, or none if the unit is not among the four.
    for (std::size_t i = 0; i < 4; ++i) unitItems_[i]->setChecked(order[i] == unit);
    station_.display.setUnit(unit);
    grid_->setUnitText(QString::fromStdString(station_.display.unitName()));
    refreshGrid();
}

void MainWindow::setDecimals(int decimals) {
    // The allowed range 0 to 7 matches the eight menu items; an out-of-range value changes
    // nothing.
    if (decimals < 0 || decimals > 7) return;
    for (int d = 0; d < 8; ++d) decimalItems_[static_cast<std::size_t>(d)]->setChecked(d == decimals);
    station_.display.decimals = decimals;
    refreshGrid();
}

// ---------------------------------------------------------------- grid

void MainWindow::refreshGrid() { grid_->refresh(); }

void MainWindow::showRecord(int position) {
    gridModel_->showRecord(position);
    // The grid is given position + 1, so record 0 maps to grid row 1.
    grid_->rowChanged(position + 1);
}

int MainWindow::selectedRow() const { return grid_->selectedRow(); }

void MainWindow::setGridViewMode(int mode) {
    gridModel_->setViewMode(station_.display, mode);
    refreshGrid();
}

// ---------------------------------------------------------------- title and file name

void MainWindow::setCurrentFileName(const std::string& name) {
    station_.fileState.currentFile = name;
    // An empty name brings back the new-file title; any other name is shown after the fixed
    // prefix.
    setWindowTitle(name.empty() ? tx(kTextNewFileTitle)
                                : QStringLiteral("ZETA900 - ") + QString::fromStdString(name));
}

void MainWindow::updateTitle() {
    // The title is reset only when the list is empty; a non-empty list keeps the title it has.
    if (station_.list.empty()) setWindowTitle(tx(kTextNewFileTitle));
}

// ---------------------------------------------------------------- panels

void MainWindow::registerProcedurePanel(QWidget* panel) { procedurePanels_.emplace_back(panel); }

void MainWindow::closeAllPanels() {
    for (auto& p : procedurePanels_)
        if (p) p->hide();
}

bool MainWindow::checkAccess(PassGroup group) {
    // When accessCheck is set it replaces the default password check completely.
    if (accessCheck) return accessCheck(group);
    return z9::ui::checkAccess(group, station_.home.root(), station_.config.passDefaultCode, station_.config.passMasterCode, &station_.host(), this);
}

void MainWindow::miSYSDataClick() {
    // If unlock fails, the panel is left as it was; fill runs before show so the panel opens with
    // current values.
    if (!setupPanel_->unlock()) return;
    setupPanel_->fill();
    setupPanel_->show();
    setupPanel_->raise();
}

// close() goes through closeEvent, so unsaved records are offered for saving before the close
// steps run.
void MainWindow::miExitClick() { close(); }

// ---------------------------------------------------------------- life cycle

void MainWindow::addOwnSteps() {
    using namespace create_step;
    StepSequence& c = station_.lifecycle.formCreate;
    // The first argument gives the step's place in the sequence, as with LinkPanel's destroy step,
    // so panels can slot their own steps in between.
    c.add(PlaceWindow, "place window", [this] {
        move(0, 0);
        return StepResult::Continue;
    });
    c.add(ClearFileName, "clear file name", [this] {
        setCurrentFileName({});
        return StepResult::Continue;
    });
    c.add(ScreenResolution, "screen resolution", [this] {
        // Large system fonts squeeze the fixed layout; the operator is told, start-up goes on.
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        // A screen reporting more than 100 logical dpi gets the message, for example 120 dpi at
        // 125 % scaling; the usual 96 does not.
        if (s && s->logicalDotsPerInch() > 100.0) station_.host().showMessage(text(6001));
        return StepResult::Continue;
    });
    c.add(ResetDisplay, "unit and decimal menus", [this] {
        unitItems_[0]->setChecked(true);
        // The menus show mm and 3 decimals, and the grid's unit caption is read back from the
        // display settings.
        for (int d = 0; d < 8; ++d) decimalItems_[static_cast<std::size_t>(d)]->setChecked(d == 3);
        grid_->setUnitText(QString::fromStdString(station_.display.unitName()));
        return StepResult::Continue;
    });
    c.add(ShowVideoTab, "show video tab", [this] {
        showVideoTab();
        return StepResult::Continue;
    });
    c.add(GridTitles, "grid titles", [this] {
        gridModel_->selectRow(1, 4);
        refreshGrid();
        return StepResult::Continue;
    });
    c.add(ClosePanels, "close panels", [this] {
        closeAllPanels();
        return StepResult::Continue;
    });
    station_.lifecycle.formShow.add(show_step::ScrollMarker, "scroll marker", [this] {
        grid_->moveMarker(true);
        return StepResult::Continue;
    });
    station_.lifecycle.firstPaint.add(paint_step::ScrollMarker, "scroll marker", [this] {
        grid_->moveMarker(true);
        return StepResult::Continue;
    });

    using namespace close_step;
    // This step sits at the StopVideo place of the close sequence and switches to the picture tab.
    station_.lifecycle.formClose.add(StopVideo, "picture tab", [this] {
        showPictureTab();
        return StepResult::Continue;
    });
    addFileSteps();
}

void MainWindow::formCreate() { station_.lifecycle.formCreate.run(); }
void MainWindow::formShow() { station_.lifecycle.formShow.run(); }

void MainWindow::firstPaint() { station_.lifecycle.runFirstPaintOnce(); }

bool MainWindow::event(QEvent* e) {
    // paintSeen_ makes this fire on the first paint event only; the zero-delay timer runs the
    // first-paint steps from the event loop after that paint is over.
    if (e->type() == QEvent::Paint && !paintSeen_) {
        paintSeen_ = true;
        // Messages and questions of the first paint must not run inside the paint itself.
        QTimer::singleShot(0, this, [this] { firstPaint(); });
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // closed_ makes the close steps run once; any later close event is simply accepted.
    if (!closed_) {
        // The close steps delete the autosave: a list not saved to a file is offered for saving first.
        const bool goOn = confirmCloseWithUnsavedRecords(station_.fileState, station_.list, station_.host(), [this] {
            miSaveClick(false);
            // The callback saves, then reports success only if no unsaved records remain; a
            // cancelled save therefore returns false and the window stays open.
            return !hasUnsavedRecords(station_.fileState, station_.list);
        });
        if (!goOn) {
            e->ignore();
            return;
        }
        closed_ = true;
        station_.lifecycle.formClose.run();
    }
    e->accept();
}

// ---------------------------------------------------------------- what the Station shows

bool MainWindow::videoPageActive() const { return pages_->currentWidget() == tabVideo_; }
void MainWindow::refreshView() { videoPanel_->refreshView(); }
void MainWindow::aidChanged() { videoPanel_->showAidSettings(); }

void MainWindow::recordStored(int position) {
    // Storing at the last position only needs that row updated; any other position means an
    // insert, so the whole grid is redrawn.
    if (position != station_.list.count() - 1) refreshGrid();  // inserted: every row below moved down
    showRecord(position);
}

void MainWindow::moveScrollMarker() { grid_->moveMarker(); }
void MainWindow::showLabelC(const std::string& t) { linkPanel_->showLabelC(t); }
void MainWindow::linkConnected() { linkPanel_->startClock(); }

void MainWindow::showPosition(const PositionTexts& t) {
    linkPanel_->showPosition(t);
    // Status panel 3 starts as "(0.000,0.000)" and from then on shows the panel3 text of each
    // position update.
    setPanel(3, QString::fromStdString(t.panel3));
}

void MainWindow::setGotoButtonsEnabled(bool on) {
    for (QAbstractButton* b : gotoButtons_)
        if (b) b->setEnabled(on);
}

void MainWindow::registerGotoButton(QAbstractButton* button) { gotoButtons_.emplace_back(button); }

void MainWindow::lightsChanged() { linkPanel_->showLights(); }
void MainWindow::showVideoPage() { showVideoTab(); }
void MainWindow::drawHomingText(const std::string& a, const std::string& b) { linkPanel_->drawHomingText(a, b); }

void MainWindow::redrawOverlay() {
    // Hiding the homing text lets the next drawHomingText call set new text.
    linkPanel_->hideHomingText();
    videoPanel_->refreshView();
}

void MainWindow::showStatusPanel(int index, const std::string& text) { setPanel(index, QString::fromStdString(text)); }

}  // namespace z9::ui
