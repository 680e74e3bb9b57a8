/*
 * Builds the SPC menu, the chart tab and the standard-table dialog of the main window. Each menu
 * item sets kind_, runs PrintMenu's basic-data form and the chart checks, then shows the chart
 * tab. repaintChart renders page 1 of the kind's document into an image for ChartPaintBox, cached
 * on the list version, the kind and the control settings. printChart builds the same request at
 * the printer's resolution and prints it. FormSPCSTD edits Station::spcStandards in display units,
 * converting by the unit factor except for angle names, and saves or loads them as .std files.
 */
#include "ui/spc_menu.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "paint/qpainter_canvas.h"
#include "reports/chart_documents.h"
#include "reports/hole_reports.h"
#include "reports/measurement_report.h"
#include "reports/print_host.h"
#include "reports/spc_chart.h"
#include "reports/spc_std_file.h"
#include "shell/atomic_file.h"
#include "shell/line_reader.h"
#include "shell/texts.h"
#include "ui/cnc_menu.h"
#include "ui/form_data_comparison.h"
#include "ui/caption_table.h"
#include "ui/form_input_basic_data.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/print_menu.h"

namespace z9::ui {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }


// One radar ring edit: its object name, starting text and style sheet.
struct RingEdit {
    const char* name;
    const char* text;
    const char* style;
};
// buildTab creates rings_ in this order, so index i here is ring i in rings() and in
// normaliseRings.
constexpr std::array<RingEdit, 6> kRingEdits{{
    {"EditRadarBK", "0.025", "background:#000000;color:#ffffff"},
    {"EditRadarBL", "0.050", "background:#0000ff;color:#ffffff"},
    {"EditRadarRD", "0.075", "background:#ff0000;color:#ffffff"},
    {"EditRadarPP", "0.10", "background:#800080;color:#ffffff"},
    {"EditRadarGN", "0.125", "background:#00ff00;color:#000000"},
    {"EditRadarYL", "0.150", "background:#ffff00;color:#000000"},
}};

// The shortest plain decimal text of a threshold ("0.1", "0.005").
QString plain(double v) {
    char buf[64];
    // Ten fixed decimals, then trailing zeros and a bare point are dropped: 0.1 prints
    // "0.1000000000" and becomes "0.1", 2 becomes "2", and 0 becomes "0".
    std::snprintf(buf, sizeof buf, "%.10f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return qs(s);
}

// Enter in the last ring edit leaves it as the Tab key would.
class EnterLeaves : public QObject {
public:
    EnterLeaves(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) onEnter_();
        }
        // Returning false lets the key still reach the edit, so the callback runs in addition to
        // the edit's own handling.
        return false;
    }

private:
    std::function<void()> onEnter_;
};

}  // namespace

// --- paint box ---

ChartPaintBox::ChartPaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBoxXRChart"));
    // The fixed size equals the image repaintChart draws, so the scroll area scrolls the whole
    // chart.
    setFixedSize(reports::kChartTabWidth, reports::kChartTabHeight);
}

void ChartPaintBox::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void ChartPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A null picture leaves the box plain white.
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

// --- standard table ---

FormSPCSTD::FormSPCSTD(QWidget* parent, Station& station) : QWidget(parent), station_(station) {
    setObjectName(QStringLiteral("FormSPCSTD"));
    auto* layout = new QVBoxLayout(this);
    // Five columns, filled by fill() as row number, name, standard, upper and lower.
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("sgSPCSTD"));
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);
    auto* row = new QHBoxLayout;
    unit_ = new QLabel(this);
    row->addWidget(unit_);
    row->addStretch();
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("ButtonSave"));
    load_ = new QPushButton(this);
    load_->setObjectName(QStringLiteral("ButtonLoad"));
    row->addWidget(save_);
    row->addWidget(load_);
    layout->addLayout(row);
    connect(save_, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(load_, &QPushButton::clicked, this, [this] { loadClick(); });
    recaption();
}

void FormSPCSTD::recaption() {
    grid_->setHorizontalHeaderLabels({tx(4309), tx(4310), tx(4065), tx(4307), tx(4308)});
    save_->setText(tx(1420));
    load_->setText(tx(1421));
    unit_->setText(tx(1423) + qs(station_.display.unitName()));
}

reports::SpcAngleTest FormSPCSTD::angleTest() const {
    // The test captures this, so it must not be used after the form is gone.
    return [this](std::string_view n) { return reports::spcIsAngle(station_.list, n); };
}

void FormSPCSTD::rebuild() { fill(reports::buildSpcStandardTable(station_.list)); }

void FormSPCSTD::fill(const std::vector<reports::SpcStandardRow>& rows) {
    const DisplayState& d = station_.display;
    unit_->setText(tx(1423) + qs(d.unitName()));
    // Every cell gets an item, so rows() and later edits find a non-null item in each cell.
    grid_->setRowCount(static_cast<int>(rows.size()) + 1);  // and an empty last row
    for (int r = 0; r <= static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 5; ++c) grid_->setItem(r, c, new QTableWidgetItem);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const reports::SpcStandardRow& row = rows[i];
        // Angles are shown as stored; other values are divided by the unit factor, so with a
        // factor of 2 a stored 10 shows as 5.
        const double f = reports::spcIsAngle(station_.list, row.name) ? 1.0 : d.unitFactor;
        const int r = static_cast<int>(i);
        // The first column is a 1-based row number, never read back by rows().
        grid_->item(r, 0)->setText(QString::number(r + 1));
        grid_->item(r, 1)->setText(qs(row.name));
        grid_->item(r, 2)->setText(qs(formatValue(d.decimals, row.standard / f)));
        grid_->item(r, 3)->setText(qs(formatValue(d.decimals, row.upper / f)));
        grid_->item(r, 4)->setText(qs(formatValue(d.decimals, row.lower / f)));
    }
}

bool FormSPCSTD::rows(std::vector<reports::SpcStandardRow>& out) {
    out.clear();
    const DisplayState& d = station_.display;
    // Rows with a blank name are skipped, which includes the extra empty last row.
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const std::string name = grid_->item(r, 1) ? grid_->item(r, 1)->text().trimmed().toStdString() : std::string();
        if (name.empty()) continue;
        const double f = reports::spcIsAngle(station_.list, name) ? 1.0 : d.unitFactor;
        reports::SpcStandardRow row;
        row.name = name;
        double v[3] = {};
        for (int c = 0; c < 3; ++c) {
            const QString text = grid_->item(r, c + 2) ? grid_->item(r, c + 2)->text() : QString();
            // Any unparsable value stops the whole read with a message naming the 1-based row and
            // its text; out keeps the rows gathered before it.
            if (!parseWholeNumber(text.toStdString(), v[c])) {
                station_.host().showMessage(tx(6278).arg(QString::number(r + 1), text).toStdString());
                return false;
            }
        }
        // Multiplying by the same factor undoes fill(): a shown 5 with factor 2 is stored as 10.
        row.standard = v[0] * f;
        row.upper = v[1] * f;
        row.lower = v[2] * f;
        out.push_back(std::move(row));
    }
    return true;
}

void FormSPCSTD::saveClick() {
    std::vector<reports::SpcStandardRow> table;
    // An invalid table saves nothing; rows() has already shown the message.
    if (!rows(table)) return;
    FileDialogRequest r;
    r.title = z9::text(1424);
    r.folder = station_.home.root().string();
    r.filter = "Standard files(*.std)";
    r.defaultSuffix = "std";
    const auto path = station_.host().pickSaveFile(r);
    // No path means the dialog was cancelled, and nothing is written.
    if (!path) return;
    if (!writeFileAtomic(*path, reports::spcStdFileText(table, station_.display, angleTest())))
        station_.host().showMessage(tx(6276).arg(qs(*path)).toStdString());
}

void FormSPCSTD::loadClick() {
    FileDialogRequest r;
    r.title = z9::text(1425);
    r.folder = station_.home.root().string();
    r.filter = "Standard file(*.STD *.std)";
    r.defaultSuffix = "STD";
    const auto path = station_.host().pickOpenFile(r);
    if (!path) return;
    std::string text;
    // The read is capped at kMaxTextFileBytes; a failed read shows the message and leaves the grid
    // as it was.
    if (!readFileLimited(*path, text, kMaxTextFileBytes)) {
        station_.host().showMessage(tx(6277).arg(qs(*path)).toStdString());
        return;
    }
    const reports::SpcStdRead read = reports::readSpcStdText(text, station_.display, angleTest());
    // Loading fills only the grid; station_.spcStandards changes only when the dialog's OK accepts
    // the table.
    fill(read.rows);  // the rows read before a refusal stay
    if (read.error)
        station_.host().showMessage(tx(6277).arg(qs(*path)).toStdString() + "\n" + lineErrorText(*path, *read.error));
}

// --- the menu and the tab ---

SpcMenu::SpcMenu(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("SpcMenu"));
    // Replaceable runner for the dialogs; by default it runs the dialog modally with exec().
    runDialog = [](QDialog* d) { return d->exec(); };
    stdDialog_ = new QDialog(&window_);
    stdDialog_->setWindowTitle(tx(1111));
    auto* layout = new QVBoxLayout(stdDialog_);
    formStd_ = new FormSPCSTD(stdDialog_, station_);
    layout->addWidget(formStd_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, stdDialog_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, stdDialog_, [this] {
        std::vector<reports::SpcStandardRow> table;
        // OK stores the table and closes only when every row parses; otherwise the dialog stays
        // open after the message.
        if (formStd_->rows(table)) {
            station_.spcStandards = std::move(table);
            stdDialog_->accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, stdDialog_, &QDialog::reject);
    stdDialog_->resize(560, 420);
    auto recaption = [this, buttons] {
        stdDialog_->setWindowTitle(tx(1111));
        buttons->button(QDialogButtonBox::Ok)->setText(tx(2003));
        buttons->button(QDialogButtonBox::Cancel)->setText(tx(2002));
        formStd_->recaption();
    };
    recaption();
    // The table dialog lives as long as the window: it follows a change of language.
    if (auto* lang = window_.findChild<LanguageMenu*>()) connect(lang, &LanguageMenu::languageChanged, this, recaption);
    buildMenu();
    buildTab();
    // The data comparison form's print action prints kind 2 without changing the kind shown in the
    // tab.
    if (auto* cnc = window_.findChild<CncMenu*>(); cnc && cnc->formDataComparison())
        cnc->formDataComparison()->print = [this] { printKind(2); };
}

bool SpcMenu::printKind(int kind) {
    // The kind is swapped only for the print and then restored; clearing pictureKey_ makes the
    // next repaintChart redraw.
    const int shown = kind_;
    kind_ = kind;
    const bool printed = printChart();
    kind_ = shown;
    pictureKey_.reset();
    return printed;
}

SpcMenu::~SpcMenu() = default;

void SpcMenu::buildMenu() {
    QMenu* spc = window_.ensureMenu(QStringLiteral("miSPC"), caption("miSPC"), QStringLiteral("miSystem"));
    connect(window_.addMenuItem(spc, QStringLiteral("miSPCStandard"), caption("miSPCStandard")), &QAction::triggered,
            this, [this] { miSPCStandardClick(); });
    struct Item {
        const char* name;
        int kind;
    };
    // Each item's kind goes into the action's data and to miCNCDIAClick: 31 is the one above 30,
    // which shows the type box, and kinds 4 and 5 show the ring edits.
    const Item items[] = {{"miCNCDIA", 1},        {"miCNCDIAXY", 2},      {"miCNCXY", 12},
                          {"miCNCXRChart", 3},    {"miCNCRadar", 4},      {"miCNCHistogram", 5},
                          {"miCNCDeviation1", 6}, {"miCNCDeviation2", 7}, {"miSPCChart", 31}};
    for (const Item& it : items) {
        QAction* a = window_.addMenuItem(spc, QString::fromLatin1(it.name), caption(it.name));
        a->setData(it.kind);  // the item's Tag
        const int kind = it.kind;
        connect(a, &QAction::triggered, this, [this, kind] { miCNCDIAClick(kind); });
    }
}

void SpcMenu::buildTab() {
    QWidget* tab = window_.chartTab();
    // An existing QVBoxLayout of the tab is reused; otherwise a new one is made for the tab.
    auto* layout = tab->layout() ? qobject_cast<QVBoxLayout*>(tab->layout()) : new QVBoxLayout(tab);
    if (!layout) layout = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    typeBox_ = new QComboBox(tab);
    typeBox_->setObjectName(QStringLiteral("ComboBoxType"));
    typeBox_->setMinimumWidth(140);
    bar->addWidget(typeBox_);
    radarPanel_ = new QWidget(tab);
    radarPanel_->setObjectName(QStringLiteral("PanelRadar"));
    auto* radar = new QHBoxLayout(radarPanel_);
    radar->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(QString::fromLatin1(kRingEdits[static_cast<std::size_t>(i)].text), radarPanel_);
        e->setObjectName(QString::fromLatin1(kRingEdits[static_cast<std::size_t>(i)].name));
        e->setStyleSheet(QString::fromLatin1(kRingEdits[static_cast<std::size_t>(i)].style));
        e->setFixedWidth(64);
        rings_[static_cast<std::size_t>(i)] = e;
        radar->addWidget(e);
        // Finishing any one edit normalises and rewrites all six through ringEditExit.
        connect(e, &QLineEdit::editingFinished, this, [this, i] { ringEditExit(i); });
    }
    // Enter in the last edit also calls ringEditExit(5) through EnterLeaves.
    rings_[5]->installEventFilter(new EnterLeaves(rings_[5], [this] { ringEditExit(5); }));
    // Hidden until miCNCDIAClick picks kind 4 or 5.
    radarPanel_->setVisible(false);
    bar->addWidget(radarPanel_);
    bar->addStretch();
    printButton_ = new QPushButton(caption("ButtonPrintXRChart"), tab);
    printButton_->setObjectName(QStringLiteral("ButtonPrintXRChart"));
    bar->addWidget(printButton_);
    layout->addLayout(bar);
    scroll_ = new QScrollArea(tab);
    paintBox_ = new ChartPaintBox(scroll_);
    scroll_->setWidget(paintBox_);
    scroll_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(scroll_, 1);
    if (!tab->layout()) tab->setLayout(layout);
    connect(printButton_, &QPushButton::clicked, this, [this] { printChart(); });
    // A new type or a switch to the chart tab repaints; repaintChart returns early when nothing in
    // its key changed.
    connect(typeBox_, &QComboBox::currentIndexChanged, this, [this] { repaintChart(); });
    connect(window_.pages(), &QTabWidget::currentChanged, this, [this] {
        if (window_.pages()->currentWidget() == window_.chartTab()) repaintChart();
    });
}

reports::RadarRings SpcMenu::rings() const {
    // Starts from kDefaultRings, so an edit whose text does not parse keeps its default value,
    // while the other five take their parsed values.
    reports::RadarRings t = reports::kDefaultRings;
    for (int i = 0; i < 6; ++i) {
        double v = 0;
        if (parseWholeNumber(rings_[static_cast<std::size_t>(i)]->text().toStdString(), v)) t[static_cast<std::size_t>(i)] = v;
    }
    return t;
}

void SpcMenu::ringEditExit(int tag) {
    // normaliseRings gets the index of the edit that changed; the results are written back with
    // each edit's signals blocked.
    const reports::RadarRings t = reports::normaliseRings(rings(), tag);
    for (int i = 0; i < 6; ++i) {
        QLineEdit* e = rings_[static_cast<std::size_t>(i)];
        const QSignalBlocker block(e);
        e->setText(plain(t[static_cast<std::size_t>(i)]));
    }
    repaintChart();
}

int SpcMenu::sampleSize() const {
    auto* print = window_.findChild<PrintMenu*>();
    if (!print) return 0;
    auto* sample = print->basicDataForm().findChild<QLineEdit*>(QStringLiteral("EditSample"));
    int n = 0;
    // 0 when PrintMenu, the EditSample edit or a positive whole number is missing: "5" gives 5,
    // while "0" or "-3" gives 0.
    return sample && parseWholeInt(sample->text().toStdString(), n) && n > 0 ? n : 0;
}

void SpcMenu::miSPCStandardClick() {
    formStd_->rebuild();
    runDialog(stdDialog_);
}

reports::ChartRequest SpcMenu::request(double dotsPerMm, bool printing) const {
    // The request points at the station's tables, so they must outlive it; a name is set only for
    // kind 31, from the type box.
    reports::ChartRequest r{kind_, station_.list};
    r.standards = &station_.cncStandards;
    r.tolerance = &station_.cncTolerance;
    r.spcRows = &station_.spcStandards;
    if (kind_ == 31) r.name = typeBox_->currentText().toStdString();
    r.sample = sampleSize();
    r.rings = rings();
    if (auto* print = window_.findChild<PrintMenu*>()) r.basic = print->basicDataForm().data();
    r.display = station_.display;
    r.dotsPerMm = dotsPerMm;
    r.printing = printing;
    return r;
}

// The resolution is 1.0 here because only the refusal text is returned.
std::optional<std::string> SpcMenu::checks(bool printing) { return reports::chartRefusal(request(1.0, printing)); }

std::unique_ptr<reports::PagedDocument> SpcMenu::document(double dotsPerMm, std::string& why) {
    // comparison_ is handed to the builder together with the request; a null result leaves its
    // reason in why.
    return reports::buildChartDocument(request(dotsPerMm, false), comparison_, why);
}

void SpcMenu::repaintChart() {
    // kind 0 means no chart has been chosen yet, so nothing is drawn.
    if (kind_ == 0) return;
    // The settings string joins the type name, the sample size, the unit name and the six ring
    // texts with "|", e.g. type D1 with sample 5 gives "D1|5|" then the unit and "|0.025|0.050|…".
    std::string settings = typeBox_->currentText().toStdString() + "|" + std::to_string(sampleSize()) + "|" +
                           station_.display.unitName();
    for (QLineEdit* e : rings_) settings += "|" + e->text().toStdString();
    const auto key = std::make_tuple(station_.list.version(), kind_, settings);
    if (pictureKey_ == key) return;
    QImage picture(reports::kChartTabWidth, reports::kChartTabHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The image's metadata carries the same resolution the document is laid out at, dots per mm
    // times 1000.
    picture.setDotsPerMeterX(static_cast<int>(reports::kChartTabDotsPerMm * 1000));
    picture.setDotsPerMeterY(static_cast<int>(reports::kChartTabDotsPerMm * 1000));
    std::string why;
    if (auto doc = document(reports::kChartTabDotsPerMm, why)) {
        QPainterCanvas canvas(picture);
        doc->layout(canvas);
        // Only the first page is drawn in the tab.
        doc->drawPage(canvas, 1);
    }
    // A refused check leaves the box blank; printing says why.
    paintBox_->setPicture(std::move(picture));
    pictureKey_ = key;
}

void SpcMenu::miCNCDIAClick(int kind) {
    // The old kind comes back when the basic-data form is cancelled.
    const int old = kind_;
    kind_ = kind;
    if (auto* print = window_.findChild<PrintMenu*>()) {
        FormInputBasicData& form = print->basicDataForm();
        form.showForKind(kind);
        if (!print->runBasicData(form)) {
            kind_ = old;
            return;
        }
    }
    if (const auto refused = checks(false)) {
        station_.host().showMessage(*refused);
        return;
    }
    // For kinds above 30 the type box is refilled with the names in spcStandards, with its signals
    // blocked so the refill does not repaint, and the first name is selected.
    if (kind_ > 30) {
        const QSignalBlocker block(typeBox_);
        typeBox_->clear();
        for (const reports::SpcStandardRow& r : station_.spcStandards) typeBox_->addItem(qs(r.name));
        typeBox_->setCurrentIndex(0);
    }
    typeBox_->setVisible(kind_ > 30);
    radarPanel_->setVisible(kind_ == 4 || kind_ == 5);
    // Clearing the key makes the chart redraw even when the list and the settings are unchanged.
    pictureKey_.reset();
    window_.pages()->setCurrentWidget(window_.chartTab());
    repaintChart();
}

bool SpcMenu::printChart() {
    // Nothing prints before a kind is chosen; a refusal, a failed document or a failed finish
    // shows its reason and returns false.
    if (kind_ == 0) return false;
    if (const auto refused = checks(true)) {
        station_.host().showMessage(*refused);
        return false;
    }
    auto* print = window_.findChild<PrintMenu*>();
    if (!print) return false;
    // Pages 1 to 9999 are asked for; clampRange cuts the range to the page count the layout
    // returns.
    reports::PrintRequest request{reports::kJobTitle, true, 1, 9999};
    std::unique_ptr<reports::PrintJob> job = print->printHost().choosePrinter(request);
    if (!job) return false;
    std::string why;
    auto doc = document(job->dotsPerMm(), why);
    if (!doc) {
        station_.host().showMessage(why);
        return false;
    }
    // The layout runs on the job's own canvas first, which gives the page count used for the
    // range.
    const int pages = doc->layout(job->canvas());
    reports::printPages(*doc, job->canvas(), reports::clampRange({request.fromPage, request.toPage}, pages));
    // A failed finish reports its reason through why.
    if (!job->finish(&why)) {
        station_.host().showMessage(why);
        return false;
    }
    return true;
}

}  // namespace z9::ui
