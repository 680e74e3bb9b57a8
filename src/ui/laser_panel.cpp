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
#include "ui/main_window.h"

namespace z9::ui {

namespace {

QString u8(const std::string& s) { return QString::fromStdString(s); }

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 70, int h = 26) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    return b;
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles, int y, int h) {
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

void setCell(QTableWidget* g, int row, int column, const std::string& text) {
    auto* item = g->item(row, column);
    if (!item) g->setItem(row, column, item = new QTableWidgetItem);
    item->setText(u8(text));
}

struct BasicField {
    const char* name;
    const char* caption;
    double laser::BasicData::*field;
    bool nonNegative;
};
const BasicField kFields[] = {
    {"EditBase", "銅板厚度 (µm)", &laser::BasicData::base, false},
    {"EditSoild", "錫膏標準厚度 (mm)", &laser::BasicData::soild, true},
    {"EditTolerance", "錫膏厚度公差 (mm)", &laser::BasicData::tolerance, true},
    {"EditLaserCompensationHigh", "厚度 (µm)", &laser::BasicData::compensationHigh, false},
    {"EditLaserCompensation", "補償值 (µm)", &laser::BasicData::compensation, false},
    {"EditLaserSetVar", "光源反射補償值 (µm)", &laser::BasicData::setVar, false},
};

}  // namespace

LaserPanel::LaserPanel(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("LaserPanel"));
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
    speedButtonLaser_ = button(window_.videoTab(), "SpeedButtonLaser", "OFF", 950, 26, 60, 26);
    speedButtonLaser_->setCheckable(true);
    connect(speedButtonLaser_, &QPushButton::clicked, this, [this](bool down) {
        if (down) gauge_->switchOn();
        else gauge_->switchOff();
    });
    gauge_->onSwitched = [this](bool on) {
        speedButtonLaser_->setChecked(on);
        speedButtonLaser_->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    };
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
}

LaserPanel::~LaserPanel() {
    session_->changed = nullptr;
    fourBase_->changed = nullptr;
    gauge_->onSwitched = nullptr;
    gauge_->onReadFailed = nullptr;
}

void LaserPanel::addSteps() {
    auto& c = window_.lifecycle().formCreate;
    c.add(create_step::ResetDisplay, "laser values", [this] {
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
    QMenu* m = window_.ensureMenu(QStringLiteral("Laser"), QString::fromUtf8("雷射測厚(&L)"));
    auto item = [&](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* a = window_.addMenuItem(menu, QString::fromLatin1(name), QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item(m, "LaserTeaching", "教導及自動量測", [this] { laserTeachingClick(); });
    item(m, "SaveTeaching", "儲存教導檔", [this] {
        saveFile("Save Laser teaching file", "Laser teaching files (*.LTD)", "LTD", {},
                 [this](const std::string& p) { return session_->saveTeaching(p); });
    });
    item(m, "OpenTeaching", "讀取教導檔", [this] {
        if (session_->running()) return;
        openFile("Load laser teaching file", "Laser teaching files (*.LTD)", [this](const std::string& p) {
            if (!panel_->isVisible()) laserTeachingClick();
            return session_->openTeaching(p);
        });
    });
    item(m, "SaveLaserMeasure", "儲存量測檔", [this] {
        if (session_->teachingFile().size() <= 4) {
            station_.host().showMessage(text(laser::kTextNeedTeachingFile));
            return;
        }
        saveFile("Save laser measure file", "Laser measure files (*.LMD)", "LMD",
                 session_->proposedMeasureName(window_.dateTexts().compact),
                 [this](const std::string& p) { return session_->saveMeasure(p); });
    });
    item(m, "OpenLaserMeasure", "讀取量測檔", [this] {
        openFile("Load laser measure file", "Laser measure files (*.LMD)", [this](const std::string& p) {
            if (!panel_->isVisible()) laserTeachingClick();
            return session_->openMeasure(p);
        });
    });
    item(m, "SaveToCOA", "存成 COA 檔", [this] {
        saveFile("Save laser measured data to COA file", "COA files (*.COA)", "COA", {},
                 [this](const std::string& p) { return session_->saveCoa(p); });
    });
    item(m, "MultSaveCOA", "合併多檔另存COA檔", [this] {
        std::vector<std::filesystem::path> files;
        FileDialogRequest r;
        r.title = "Load laser measured file";
        r.filter = "Laser measure files (*.LMD)";
        r.folder = station_.home.root().string();
        while (auto f = station_.host().pickOpenFile(r)) files.emplace_back(*f);  // one per pick
        if (files.empty()) return;
        QStringList names;
        for (const auto& f : files) names << QString::fromStdString(f.string());
        memo_->setPlainText(names.join(QLatin1Char('\n')));
        const auto coa = laser::collectMultiCoa(station_.host(), files);
        if (!coa) return;
        saveFile("Save laser data to COA file", "COA files (*.COA)", "COA", {},
                 [this, coa](const std::string& p) { return laser::saveMultiCoa(station_.host(), *coa, p); });
    });
    item(m, "LaserBasicData", "雷射測厚基本資料", [this] { laserBasicDataClick(); });
    QMenu* layers = m->addMenu(QString::fromUtf8("多層量測"));
    layers->setObjectName(QStringLiteral("LaserMultiLayer"));
    item(layers, "LaserMultiLayerNew", "新增一層", [this] {
        if (!panel_->isVisible()) {
            station_.host().showMessage(text(laser::kTextNeedMeasuredRows));
            return;
        }
        session_->newLayer();
    });
    item(layers, "LaserMultiLayerSave", "存檔", [this] {
        if (!panel_->isVisible() || session_->rows().empty()) {
            station_.host().showMessage(text(laser::kTextNeedMeasuredRows));
            return;
        }
        saveFile("Save laser multi file", "Laser multi-layer files (*.LMM)", "LMM", {},
                 [this](const std::string& p) { return session_->saveLayers(p); });
    });
    item(layers, "LaserMultiLayerLoad", "讀檔", [this] {
        openFile("Load laser multi file", "Laser multi-layer files (*.LMM)", [this](const std::string& p) {
            if (!panel_->isVisible()) laserTeachingClick();
            return session_->openLayers(p);
        });
    });
    item(m, "LaserPrint", "列印目前資料", [this] { print(false); });
    item(m, "LaserHighOn4Point", "量測厚度(4 基點)", [this] { laserHighOn4PointClick(); });
}

void LaserPanel::buildPanel() {
    panel_ = new QWidget(window_.videoTab());
    panel_->setObjectName(QStringLiteral("PanelLaser"));
    panel_->setGeometry(712, 56, 304, 392);
    panel_->setAutoFillBackground(true);
    grid_ = grid(panel_, "StringGridLaser", {QString::fromUtf8("點別"), QString::fromUtf8("Ｘ值"), QString::fromUtf8("Ｙ值"),
                                            QString::fromUtf8("厚度")},
                 2, 260);
    teaching_ = button(panel_, "ButtonTeaching", "教導", 4, 268);
    base_ = button(panel_, "ButtonLaserBase", "基準點", 4, 268);
    measure_ = button(panel_, "ButtonLaserMeasure", "量測點", 78, 268);
    goTo_ = button(panel_, "ButtonGoTo", "GoTo", 152, 268);
    auto* close = button(panel_, "ButtonLaserClose", "結束", 226, 268);
    autoMeasure_ = button(panel_, "SpeedButtonLaserAutoMeasure", "自動量測", 4, 300, 144);
    autoMeasure_->setCheckable(true);
    auto* delayLabel = new QLabel(QString::fromUtf8("測厚延遲時間 (ms)"), panel_);
    delayLabel->setGeometry(4, 334, 140, 22);
    delay_ = new QLineEdit(QStringLiteral("4000"), panel_);
    delay_->setObjectName(QStringLiteral("EditDelayTime"));
    delay_->setGeometry(150, 334, 80, 22);
    connect(delay_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int v = delay_->text().toInt(&ok);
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
    panel_->hide();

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
        if (row >= 0 && row != session_->currentRow()) session_->setCurrentRow(row);
    });
}

void LaserPanel::autoMeasureToggled(bool down) {
    if (!down) {
        session_->requestStop();
        return;
    }
    if (session_->running()) return;
    if (!goTo_->isEnabled() || session_->rows().empty()) {
        autoMeasure_->setChecked(false);
        return;
    }
    base_->show();
    measure_->show();
    teaching_->hide();
    station_.run.laserRun = true;
    session_->autoRun();
    station_.run.laserRun = false;
    const QSignalBlocker block(autoMeasure_);
    autoMeasure_->setChecked(false);
}

void LaserPanel::showRows() {
    const auto& rows = session_->rows();
    const int layers = session_->layers();
    const QSignalBlocker block(grid_);
    grid_->setColumnCount(3 + layers);
    if (layers > 1)
        for (int k = 0; k < layers; ++k)
            grid_->setHorizontalHeaderItem(3 + k, new QTableWidgetItem(QStringLiteral("%1 T").arg(k)));
    else
        grid_->setHorizontalHeaderItem(3, new QTableWidgetItem(QString::fromUtf8("厚度")));
    grid_->setRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        setCell(grid_, r, 0, row.name);
        setCell(grid_, r, 1, laser::positionCell(row.xUm));
        setCell(grid_, r, 2, laser::positionCell(row.yUm));
        for (int k = 0; k < layers; ++k) {
            const auto& v = row.values[static_cast<std::size_t>(k)];
            setCell(grid_, r, 3 + k, v ? laser::valueCell(*v) : std::string());
        }
    }
    for (int c = 0; c < 3 + layers; ++c) setCell(grid_, static_cast<int>(rows.size()), c, {});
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
    panel4_ = new QWidget(window_.videoTab());
    panel4_->setObjectName(QStringLiteral("PanelLaserHighOn4Point"));
    panel4_->setGeometry(712, 56, 304, 392);
    panel4_->setAutoFillBackground(true);
    grid4_ = grid(panel4_, "StringGridLaserHighOn4Point",
                  {QString::fromUtf8("點別"), QStringLiteral("POS-X"), QStringLiteral("POS-Y"), QString::fromUtf8("厚度")}, 2, 260);
    base4_ = button(panel4_, "ButtonLaserHighOn4Point", "基準點-1", 4, 268, 100);
    measure4_ = button(panel4_, "ButtonLaserHighOn4PointMeasure", "量測", 108, 268);
    auto* del = button(panel4_, "ButtonLaserHighOn4PointDelete", "刪除", 182, 268);
    save4_ = button(panel4_, "ButtonLaserHighOn4PointSave", "儲存", 4, 300);
    print4_ = button(panel4_, "ButtonLaserHighOn4PointPrint", "列印", 78, 300);
    auto* close = button(panel4_, "ButtonLaserHighOn4PointClose", "結束", 152, 300);
    window_.registerProcedurePanel(panel4_);
    panel4_->hide();
    connect(base4_, &QPushButton::clicked, this, [this] { fourBase_->takeBase(); });
    connect(measure4_, &QPushButton::clicked, this, [this] { fourBase_->takeMeasure(); });
    connect(del, &QPushButton::clicked, this, [this] { fourBase_->deleteRow(grid4_->currentRow()); });
    connect(save4_, &QPushButton::clicked, this, [this] {
        saveFile("Save laser measure file", "Laser measure files (*.LMD)", "LMD", {},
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
    base4_->setEnabled(next <= 4);
    base4_->setText(QString::fromUtf8("基準點-%1").arg(std::min(next, 4)));
    measure4_->setEnabled(fourBase_->measuring());
    const bool measured = rows.size() > 4;
    save4_->setEnabled(measured);
    print4_->setEnabled(measured);
}

void LaserPanel::laserHighOn4PointClick() {
    window_.showVideoTab();
    window_.closeAllPanels();
    fourBase_->open();
    panel4_->show();
    panel4_->raise();
    showFourBaseRows();
}

void LaserPanel::buildDialog() {
    dialog_ = new QDialog(&window_);
    dialog_->setObjectName(QStringLiteral("LaserBasicData"));
    dialog_->setWindowTitle(QString::fromUtf8("雷射測厚基本資料"));
    dialog_->setFixedSize(330, 40 + 30 * static_cast<int>(std::size(kFields)) + 40);
    int y = 20;
    for (const auto& f : kFields) {
        auto* l = new QLabel(QString::fromUtf8(f.caption), dialog_);
        l->setGeometry(12, y, 180, 24);
        auto* e = new QLineEdit(dialog_);
        e->setObjectName(QString::fromLatin1(f.name));
        e->setGeometry(196, y, 120, 24);
        edits_.push_back(e);
        y += 30;
    }
    auto* ok = button(dialog_, "ButtonLaseBasicDataOK", "OK", 130, y + 6);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (basicDataOk()) dialog_->accept();
    });
}

void LaserPanel::laserBasicDataClick() {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        edits_[i]->setText(QString::number(basic_.*kFields[i].field, 'f', 4));
    dialog_->open();
}

bool LaserPanel::basicDataOk() {
    laser::BasicData edited = basic_;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto v = laser::parseStrictNumber(edits_[i]->text().trimmed().toStdString(), kFields[i].nonNegative);
        if (!v) {
            station_.host().showMessage(std::string(kFields[i].caption) +
                                        (kFields[i].nonNegative ? ": a number, not negative" : ": a number"));
            edits_[i]->setFocus();
            return false;
        }
        edited.*kFields[i].field = *v;
    }
    basic_ = edited;
    std::string error;
    if (!laser::writeBasicData(station_.home.file(laser::kBasicDataFileName), basic_, &error)) {
        station_.host().showMessage(error);
        return false;
    }
    return true;
}

void LaserPanel::openFile(const char* title, const char* filter, const std::function<bool(const std::string&)>& load) {
    FileDialogRequest r;
    r.title = title;
    r.filter = filter;
    r.folder = station_.home.root().string();
    if (const auto f = station_.host().pickOpenFile(r)) load(*f);
}

void LaserPanel::saveFile(const char* title, const char* filter, const char* suffix, const std::string& proposed,
                          const std::function<bool(const std::string&)>& save) {
    FileDialogRequest r;
    r.title = title;
    r.filter = filter;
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
    const int lineH = p.fontMetrics().height() + 2;
    const int perPage = std::max(1, (printer.pageLayout().paintRectPixels(printer.resolution()).height() - 4 * lineH) / lineH);
    const std::vector<laser::PrintPage> pages = laser::printPages(lines, perPage);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0) printer.newPage();
        int y = lineH;
        for (const std::string& line : pages[page].lines) {
            p.drawText(0, y, u8(line));
            y += lineH;
        }
        p.drawText(0, y + lineH, u8(pages[page].footer));
    }
}

}  // namespace z9::ui
