/*
 * Binds the laser-thickness sessions to the window: the Laser menu, a gauge toggle on the video
 * tab, a teach-and-measure panel, a four-base-point panel and the basic-data dialog. The
 * constructor builds a gauge link, a laser machine over that link and gauge, and two sessions that
 * share one `basic_` record. Button and menu handlers call into the sessions. The sessions report
 * back through `changed` callbacks, which redraw the two grids. All file dialogs open in the
 * station home root. Saves and loads go through `saveFile`/`openFile`, which pass the chosen path
 * to a session callback.
 */
#include "ui/laser_panel.h"

#include <QAction>
#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "laser/laser_print.h"
#include "laser/laser_files.h"
#include "laser/laser_texts.h"
#include "shell/startup_sequence.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/tool_panel.h"

namespace z9::ui {

namespace {

// Converts a UTF-8 `std::string` for display.
QString u8(const std::string& s) { return QString::fromStdString(s); }

// A button captioned from the caption table by its object name.
QPushButton* button(QWidget* parent, const char* name, int x, int y, int w = 70, int h = 26) {
    // The caption is looked up under the same name that becomes the object name, so the caption
    // table can find and re-caption the button later.
    auto* b = new QPushButton(caption(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    return b;
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles, int y, int h) {
    // The grid starts with a single row. Only the first four columns get fixed widths; layer
    // columns added later keep Qt's default width.
    auto* g = new QTableWidget(1, titles.size(), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(2, y, 300, h);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {56, 76, 76, 72};
    for (int c = 0; c < 4 && c < titles.size(); ++c) g->setColumnWidth(c, widths[c]);
    return g;
}

// Texts of the panels and dialogs (captions of named controls are in the caption table).
constexpr int kTextSaveTeaching = 1650, kTextLoadTeaching = 1651, kTextSaveMeasure = 1652, kTextLoadMeasure = 1653,
              kTextSaveCoa = 1654, kTextLoadMeasured = 1655, kTextSaveMultiCoa = 1656, kTextSaveLayers = 1657,
              kTextLoadLayers = 1658, kTextTeachingFiles = 1659, kTextMeasureFiles = 1660, kTextCoaFiles = 1661,
              kTextLayerFiles = 1662, kTextNotNegative = 1663, kTextNotANumber = 1664, kTextGaugeOn = 1665,
              kTextGaugeOff = 1666, kTextBaseNumbered = 1667, kTextPoint = 1668, kTextX = 1669, kTextY = 1670,
              kTextThickness = 1671;

// The titles of the teaching grid, or of the four-base-point grid.
QStringList gridTitles(bool fourBase) {
    // In the four-base grid the position titles are fixed strings and do not change with the
    // language.
    if (fourBase) return {tx(kTextPoint), QStringLiteral("POS-X"), QStringLiteral("POS-Y"), tx(kTextThickness)};
    return {tx(kTextPoint), tx(kTextX), tx(kTextY), tx(kTextThickness)};
}

void setCell(QTableWidget* g, int row, int column, const std::string& text) {
    auto* item = g->item(row, column);
    // `item()` is null for a cell never filled, for example a row just added by `setRowCount`, so
    // the item is created on first use.
    if (!item) g->setItem(row, column, item = new QTableWidgetItem);
    item->setText(u8(text));
}

// One basic-data field in the dialog: its edit's object name, its label's object name, the
// `BasicData` member it edits, and whether the strict parse also refuses negative numbers.
struct BasicField {
    const char* name;
    const char* label;  // object name of its label in the caption table
    double laser::BasicData::*field;
    bool nonNegative;
};
// The order here sets the dialog's row order and the index into `edits_`, and the count sets the
// dialog height.
const BasicField kFields[] = {
    {"EditBase", "LabelEditBase", &laser::BasicData::base, false},
    {"EditSoild", "LabelEditSoild", &laser::BasicData::soild, true},
    {"EditTolerance", "LabelEditTolerance", &laser::BasicData::tolerance, true},
    {"EditLaserCompensationHigh", "LabelEditLaserCompensationHigh", &laser::BasicData::compensationHigh, false},
    {"EditLaserCompensation", "LabelEditLaserCompensation", &laser::BasicData::compensation, false},
    {"EditLaserSetVar", "LabelEditLaserSetVar", &laser::BasicData::setVar, false},
};

}  // namespace

LaserPanel::LaserPanel(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("LaserPanel"));
    // Creation order matters: the machine takes the gauge, and both sessions take the machine and
    // `basic_`. Each object must exist before the next one is built.
    gauge_ = std::make_unique<GaugeLink>(station_.link);
    machine_ = std::make_unique<laser::LinkLaserMachine>(station_.link, *gauge_);
    session_ = std::make_unique<laser::LaserSession>(station_.host(), *machine_, basic_, station_.home.root());
    fourBase_ = std::make_unique<laser::FourBaseSession>(station_.host(), *machine_, basic_);
    buildPanel();
    buildFourBasePanel();
    buildDialog();
    buildMenu();
    addSteps();

    // SpeedButtonLaser on the main panel.
    speedButtonLaser_ = button(window_.videoTab(), "SpeedButtonLaser", 950, 26, 60, 26);
    speedButtonLaser_->setText(tx(kTextGaugeOff));
    speedButtonLaser_->setCheckable(true);
    // `clicked` carries the button's new checked state, so pressing down switches the gauge on and
    // releasing switches it off.
    connect(speedButtonLaser_, &QPushButton::clicked, this, [this](bool down) {
        if (down) gauge_->switchOn();
        else gauge_->switchOff();
    });
    // The button follows the state the gauge reports, not the click alone.
    gauge_->onSwitched = [this](bool on) {
        speedButtonLaser_->setChecked(on);
        speedButtonLaser_->setText(tx(on ? kTextGaugeOn : kTextGaugeOff));
    };
    // On a read failure the run is stopped and Auto Measure is released. Unchecking it emits
    // `toggled(false)`, which asks for a stop once more.
    gauge_->onReadFailed = [this] {
        session_->requestStop();
        autoMeasure_->setChecked(false);
    };
    // TabSheetVideoHide: leaving the video tab switches the gauge link off.
    connect(window_.pages(), &QTabWidget::currentChanged, this, [this](int) {
        if (window_.pages()->currentWidget() != window_.videoTab()) gauge_->switchOff();
    });
    session_->changed = [this] { showRows(); };
    fourBase_->changed = [this] { showFourBaseRows(); };
    // The caption table re-captions the named controls; the grid titles, the numbered base button
    // and the gauge button's state are this panel's own.
    if (auto* lang = window_.findChild<LanguageMenu*>())
        connect(lang, &LanguageMenu::languageChanged, this, [this] {
            speedButtonLaser_->setText(tx(speedButtonLaser_->isChecked() ? kTextGaugeOn : kTextGaugeOff));
            grid_->setHorizontalHeaderLabels(gridTitles(false));
            showRows();
            grid4_->setHorizontalHeaderLabels(gridTitles(true));
            showFourBaseRows();
        });
}

// The callbacks capture `this` and reach this panel's widgets, so they are cleared before the
// panel goes away.
LaserPanel::~LaserPanel() {
    session_->changed = nullptr;
    fourBase_->changed = nullptr;
    gauge_->onSwitched = nullptr;
    gauge_->onReadFailed = nullptr;
}

void LaserPanel::addSteps() {
    auto& c = window_.lifecycle().formCreate;
    c.add(create_step::ResetDisplay, "laser values", [this] {
        // Resetting the display restores default basic data but keeps the delay, which comes from
        // the delay edit and not from the file.
        const int delay = basic_.delayMs;
        basic_ = laser::BasicData{};
        basic_.delayMs = delay;
        return StepResult::Continue;
    });
    c.add(create_step::LaserBasicData, "laser basic data", [this] {
        std::string error;
        if (!laser::readBasicData(station_.home.file(laser::kBasicDataFileName), basic_, &error))
            station_.host().showMessage(error);
        return StepResult::Continue;
    });
}

void LaserPanel::buildMenu() {
    QMenu* m = window_.ensureMenu(QStringLiteral("Laser"), caption("Laser"));
    // Adds a menu item whose object name and caption both come from `name`, and runs `handler`
    // when it is triggered.
    auto item = [&](QMenu* menu, const char* name, auto handler) {
        QAction* a = window_.addMenuItem(menu, QString::fromLatin1(name), caption(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item(m, "LaserTeaching", [this] { laserTeachingClick(); });
    item(m, "SaveTeaching", [this] {
        saveFile(kTextSaveTeaching, kTextTeachingFiles, "LTD", {},
                 [this](const std::string& p) { return session_->saveTeaching(p); });
    });
    item(m, "OpenTeaching", [this] {
        // Opening a teaching file is refused during a run. Before loading, the teaching panel is
        // shown if it is hidden.
        if (session_->running()) return;
        openFile(kTextLoadTeaching, kTextTeachingFiles, [this](const std::string& p) {
            if (!panel_->isVisible()) laserTeachingClick();
            return session_->openTeaching(p);
        });
    });
    item(m, "SaveLaserMeasure", [this] {
        // A teaching file name of four characters or fewer counts as no teaching file, so
        // measurement saving is refused.
        if (session_->teachingFile().size() <= 4) {
            station_.host().showMessage(text(laser::kTextNeedTeachingFile));
            return;
        }
        saveFile(kTextSaveMeasure, kTextMeasureFiles, "LMD",
                 session_->proposedMeasureName(window_.dateTexts().compact),
                 [this](const std::string& p) { return session_->saveMeasure(p); });
    });
    item(m, "OpenLaserMeasure", [this] {
        openFile(kTextLoadMeasure, kTextMeasureFiles, [this](const std::string& p) {
            if (!panel_->isVisible()) laserTeachingClick();
            return session_->openMeasure(p);
        });
    });
    item(m, "SaveToCOA", [this] {
        saveFile(kTextSaveCoa, kTextCoaFiles, "COA", {},
                 [this](const std::string& p) { return session_->saveCoa(p); });
    });
    item(m, "MultSaveCOA", [this] {
        std::vector<std::filesystem::path> files;
        FileDialogRequest r;
        r.title = text(kTextLoadMeasured);
        r.filter = text(kTextMeasureFiles);
        r.folder = station_.home.root().string();
        while (auto f = station_.host().pickOpenFile(r)) files.emplace_back(*f);  // one per pick
        if (files.empty()) return;
        QStringList names;
        for (const auto& f : files) names << QString::fromStdString(f.string());
        memo_->setPlainText(names.join(QLatin1Char('\n')));
        // An empty result stops here without a save dialog. The result is copied into the save
        // callback.
        const auto coa = laser::collectMultiCoa(station_.host(), files);
        if (!coa) return;
        saveFile(kTextSaveMultiCoa, kTextCoaFiles, "COA", {},
                 [this, coa](const std::string& p) { return laser::saveMultiCoa(station_.host(), *coa, p); });
    });
    item(m, "LaserBasicData", [this] { laserBasicDataClick(); });
    QMenu* layers = m->addMenu(caption("LaserMultiLayer"));
    layers->setObjectName(QStringLiteral("LaserMultiLayer"));
    item(layers, "LaserMultiLayerNew", [this] {
        // A new layer needs the teaching panel to be open; saving layers also needs at least one
        // row.
        if (!panel_->isVisible()) {
            station_.host().showMessage(text(laser::kTextNeedMeasuredRows));
            return;
        }
        session_->newLayer();
    });
    item(layers, "LaserMultiLayerSave", [this] {
        if (!panel_->isVisible() || session_->rows().empty()) {
            station_.host().showMessage(text(laser::kTextNeedMeasuredRows));
            return;
        }
        saveFile(kTextSaveLayers, kTextLayerFiles, "LMM", {},
                 [this](const std::string& p) { return session_->saveLayers(p); });
    });
    item(layers, "LaserMultiLayerLoad", [this] {
        openFile(kTextLoadLayers, kTextLayerFiles, [this](const std::string& p) {
            if (!panel_->isVisible()) laserTeachingClick();
            return session_->openLayers(p);
        });
    });
    item(m, "LaserPrint", [this] { print(false); });
    item(m, "LaserHighOn4Point", [this] { laserHighOn4PointClick(); });
}

void LaserPanel::buildPanel() {
    panel_ = makeToolPanel(window_.videoTab(), "PanelLaser");
    grid_ = grid(panel_, "StringGridLaser", gridTitles(false), 2, 260);
    teaching_ = button(panel_, "ButtonTeaching", 4, 268);
    // The teaching and base buttons share one position. Teaching hides itself when base and
    // measure appear.
    base_ = button(panel_, "ButtonLaserBase", 4, 268);
    measure_ = button(panel_, "ButtonLaserMeasure", 78, 268);
    goTo_ = button(panel_, "ButtonGoTo", 152, 268);
    auto* close = button(panel_, "ButtonLaserClose", 226, 268);
    autoMeasure_ = button(panel_, "SpeedButtonLaserAutoMeasure", 4, 300, 144);
    autoMeasure_->setCheckable(true);
    auto* delayLabel = new QLabel(caption("LabelDelayTime"), panel_);
    delayLabel->setObjectName(QStringLiteral("LabelDelayTime"));
    delayLabel->setGeometry(4, 334, 140, 22);
    // The edit starts at 4000, the same value given to `basic_.delayMs` below.
    delay_ = new QLineEdit(QStringLiteral("4000"), panel_);
    delay_->setObjectName(QStringLiteral("EditDelayTime"));
    delay_->setGeometry(150, 334, 80, 22);
    connect(delay_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int v = delay_->text().toInt(&ok);
        // Text that is not a number passes 0 to `delayFromEdit`. Any non-number or value below 1
        // resets the edit to 1000. For example, "abc" calls `delayFromEdit(0)` and "-5" calls
        // `delayFromEdit(-5)`, and the edit shows 1000 in both cases.
        basic_.delayMs = laser::BasicData::delayFromEdit(ok ? v : 0);
        if (!ok || v < 1) delay_->setText(QStringLiteral("1000"));
    });
    basic_.delayMs = 4000;
    memo_ = new QPlainTextEdit(panel_);
    memo_->setObjectName(QStringLiteral("MemoMultiAverage"));
    memo_->setGeometry(4, 360, 296, 30);
    memo_->setReadOnly(true);
    window_.registerGotoButton(goTo_);
    window_.registerProcedurePanel(panel_);

    connect(teaching_, &QPushButton::clicked, this, [this] {
        if (session_->running()) return;
        teaching_->hide();
        base_->show();
        measure_->show();
        session_->startTeaching();
    });
    connect(base_, &QPushButton::clicked, this, [this] { session_->takeBase(); });
    connect(measure_, &QPushButton::clicked, this, [this] { session_->takeMeasure(); });
    connect(goTo_, &QPushButton::clicked, this, [this] { session_->goTo(); });
    connect(close, &QPushButton::clicked, this, [this] {
        session_->requestStop();
        panel_->hide();
    });
    connect(autoMeasure_, &QPushButton::toggled, this, [this](bool down) { autoMeasureToggled(down); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Row -1, when there is no current cell, is ignored. An unchanged row is not sent back to
        // the session.
        if (row >= 0 && row != session_->currentRow()) session_->setCurrentRow(row);
    });
}

void LaserPanel::autoMeasureToggled(bool down) {
    if (!down) {
        session_->requestStop();
        return;
    }
    // A press during a run is ignored. A press with Go To disabled or no rows is undone at once.
    if (session_->running()) return;
    if (!goTo_->isEnabled() || session_->rows().empty()) {
        autoMeasure_->setChecked(false);
        return;
    }
    base_->show();
    measure_->show();
    teaching_->hide();
    // `autoRun` finishes inside this call, so the run flag is raised only for the length of the
    // run.
    station_.run.laserRun = true;
    session_->autoRun();
    station_.run.laserRun = false;
    // Blocking signals keeps the release after the run from re-entering with `down` false and
    // asking for a stop.
    const QSignalBlocker block(autoMeasure_);
    autoMeasure_->setChecked(false);
}

void LaserPanel::showRows() {
    const auto& rows = session_->rows();
    const int layers = session_->layers();
    const QSignalBlocker block(grid_);
    // Columns are name, X, Y, then one per layer. One layer gives four columns with the thickness
    // title. Three layers give columns 3 to 5, titled "0 T", "1 T" and "2 T".
    grid_->setColumnCount(3 + layers);
    if (layers > 1)
        for (int k = 0; k < layers; ++k)
            grid_->setHorizontalHeaderItem(3 + k, new QTableWidgetItem(QStringLiteral("%1 T").arg(k)));
    else
        grid_->setHorizontalHeaderItem(3, new QTableWidgetItem(tx(kTextThickness)));
    // One row more than the data leaves an empty last row, which is cleared below.
    grid_->setRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        setCell(grid_, r, 0, row.name);
        setCell(grid_, r, 1, laser::positionCell(row.xUm));
        setCell(grid_, r, 2, laser::positionCell(row.yUm));
        for (int k = 0; k < layers; ++k) {
            const auto& v = row.values[static_cast<std::size_t>(k)];
            // A row with no value for a layer shows an empty cell.
            setCell(grid_, r, 3 + k, v ? laser::valueCell(*v) : std::string());
        }
    }
    for (int c = 0; c < 3 + layers; ++c) setCell(grid_, static_cast<int>(rows.size()), c, {});
    // Grid signals are blocked above, so this does not send the row back to the session.
    grid_->setCurrentCell(session_->currentRow(), 0);
}

void LaserPanel::laserTeachingClick() {
    window_.showVideoTab();
    window_.closeAllPanels();
    panel_->show();
    panel_->raise();
    teaching_->show();
    base_->hide();
    measure_->hide();
    showRows();
}

void LaserPanel::buildFourBasePanel() {
    panel4_ = makeToolPanel(window_.videoTab(), "PanelLaserHighOn4Point");
    grid4_ = grid(panel4_, "StringGridLaserHighOn4Point", gridTitles(true), 2, 260);
    // This caption is built from a text id plus the base number, not from the caption table, so
    // `showFourBaseRows` rewrites it.
    base4_ = new QPushButton(tx(kTextBaseNumbered) + QStringLiteral("1"), panel4_);
    base4_->setObjectName(QStringLiteral("ButtonLaserHighOn4Point"));
    base4_->setGeometry(4, 268, 100, 26);
    measure4_ = button(panel4_, "ButtonLaserHighOn4PointMeasure", 108, 268);
    auto* del = button(panel4_, "ButtonLaserHighOn4PointDelete", 182, 268);
    save4_ = button(panel4_, "ButtonLaserHighOn4PointSave", 4, 300);
    print4_ = button(panel4_, "ButtonLaserHighOn4PointPrint", 78, 300);
    auto* close = button(panel4_, "ButtonLaserHighOn4PointClose", 152, 300);
    window_.registerProcedurePanel(panel4_);
    connect(base4_, &QPushButton::clicked, this, [this] { fourBase_->takeBase(); });
    connect(measure4_, &QPushButton::clicked, this, [this] { fourBase_->takeMeasure(); });
    connect(del, &QPushButton::clicked, this, [this] { fourBase_->deleteRow(grid4_->currentRow()); });
    connect(save4_, &QPushButton::clicked, this, [this] {
        saveFile(kTextSaveMeasure, kTextMeasureFiles, "LMD", {},
                 [this](const std::string& p) { return fourBase_->save(p); });
    });
    connect(print4_, &QPushButton::clicked, this, [this] { print(true); });
    connect(close, &QPushButton::clicked, panel4_, &QWidget::hide);
}

void LaserPanel::showFourBaseRows() {
    const auto& rows = fourBase_->rows();
    const QSignalBlocker block(grid4_);
    grid4_->setRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        setCell(grid4_, r, 0, row.name);
        setCell(grid4_, r, 1, laser::positionCell(row.xUm));
        setCell(grid4_, r, 2, laser::positionCell(row.yUm));
        setCell(grid4_, r, 3, row.valueUm ? laser::valueCell(*row.valueUm) : std::string());
    }
    for (int c = 0; c < 4; ++c) setCell(grid4_, static_cast<int>(rows.size()), c, {});
    const int next = fourBase_->nextBase();
    // The base button is enabled while the next base is 4 or lower, and its number is capped at 4.
    // For example, `nextBase()` 5 gives a disabled button labelled with 4.
    base4_->setEnabled(next <= 4);
    base4_->setText(tx(kTextBaseNumbered) + QString::number(std::min(next, 4)));
    measure4_->setEnabled(fourBase_->measuring());
    // Save and Print are enabled only when there are five or more rows.
    const bool measured = rows.size() > 4;
    save4_->setEnabled(measured);
    print4_->setEnabled(measured);
}

void LaserPanel::laserHighOn4PointClick() {
    window_.showVideoTab();
    window_.closeAllPanels();
    // The session is opened before the panel is shown, so the first redraw reads the opened state.
    fourBase_->open();
    panel4_->show();
    panel4_->raise();
    showFourBaseRows();
}

void LaserPanel::buildDialog() {
    dialog_ = new QDialog(&window_);
    dialog_->setObjectName(QStringLiteral("LaserBasicData"));
    dialog_->setWindowTitle(caption("LaserBasicData"));
    // Six fields give 40 + 180 + 40 = 260 pixels.
    dialog_->setFixedSize(400, 40 + 30 * static_cast<int>(std::size(kFields)) + 40);
    int y = 20;
    for (const auto& f : kFields) {
        auto* l = new QLabel(caption(f.label), dialog_);
        l->setObjectName(QString::fromLatin1(f.label));
        l->setGeometry(12, y, 240, 24);
        auto* e = new QLineEdit(dialog_);
        e->setObjectName(QString::fromLatin1(f.name));
        e->setGeometry(256, y, 130, 24);
        edits_.push_back(e);
        y += 30;
    }
    // After six fields `y` is 200, so OK sits at y 206.
    auto* ok = button(dialog_, "ButtonLaseBasicDataOK", 165, y + 6);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog stays open while any field is refused or the write fails.
        if (basicDataOk()) dialog_->accept();
    });
}

void LaserPanel::laserBasicDataClick() {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        edits_[i]->setText(QString::number(basic_.*kFields[i].field, 'f', 4));
    dialog_->open();
}

bool LaserPanel::basicDataOk() {
    // Edits are parsed into a copy, so `basic_` is left as it was if any field is refused. The
    // first bad field gets the message (label caption plus rule text) and the focus.
    laser::BasicData edited = basic_;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto v = laser::parseStrictNumber(edits_[i]->text().trimmed().toStdString(), kFields[i].nonNegative);
        if (!v) {
            station_.host().showMessage(caption(kFields[i].label).toStdString() +
                                        text(kFields[i].nonNegative ? kTextNotNegative : kTextNotANumber));
            edits_[i]->setFocus();
            return false;
        }
        edited.*kFields[i].field = *v;
    }
    // The new values are held in memory before the write. A failed write keeps them but returns
    // false, so the dialog stays open.
    basic_ = edited;
    std::string error;
    if (!laser::writeBasicData(station_.home.file(laser::kBasicDataFileName), basic_, &error)) {
        station_.host().showMessage(error);
        return false;
    }
    return true;
}

void LaserPanel::openFile(int title, int filter, const std::function<bool(const std::string&)>& load) {
    FileDialogRequest r;
    r.title = text(title);
    r.filter = text(filter);
    r.folder = station_.home.root().string();
    // A cancelled dialog does nothing. The load result is not checked here.
    if (const auto f = station_.host().pickOpenFile(r)) load(*f);
}

void LaserPanel::saveFile(int title, int filter, const char* suffix, const std::string& proposed,
                          const std::function<bool(const std::string&)>& save) {
    FileDialogRequest r;
    r.title = text(title);
    r.filter = text(filter);
    r.defaultSuffix = suffix;
    r.defaultName = proposed;
    r.folder = station_.home.root().string();
    if (const auto f = station_.host().pickSaveFile(r)) save(*f);
}

void LaserPanel::print(bool fourBase) {
    QPrinter printer;
    QPrintDialog dlg(&printer, &window_);
    if (dlg.exec() != QDialog::Accepted) return;
    QPainter p(&printer);
    QFont font(QStringLiteral("Noto Sans Mono CJK TC"), 10);
    font.setStyleHint(QFont::Monospace);
    p.setFont(font);
    const std::vector<std::string> lines = fourBase ? laser::fourBasePrintLines(fourBase_->rows())
                                                    : laser::laserPrintLines(session_->rows());
    // Each line takes the font height plus 2 pixels.
    const int lineH = p.fontMetrics().height() + 2;
    // Four line heights are set aside from the printable height. For example, a 1000-pixel page
    // with 20-pixel lines gives (1000 − 80) / 20 = 46 lines. Very small pages still get 1.
    const int perPage = std::max(1, (printer.pageLayout().paintRectPixels(printer.resolution()).height() - 4 * lineH) / lineH);
    const std::vector<laser::PrintPage> pages = laser::printPages(lines, perPage);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // Every page but the first starts with `newPage`, since the printer already holds a blank
        // first page.
        if (page > 0) printer.newPage();
        int y = lineH;
        for (const std::string& line : pages[page].lines) {
            p.drawText(0, y, u8(line));
            y += lineH;
        }
        // The footer is printed one blank line below the page's last line.
        p.drawText(0, y + lineH, u8(pages[page].footer));
    }
}

}  // namespace z9::ui
