/*
 * Supplies the comparison dialog and the model behind its grid. ComparisonModel formats each row
 * of the dialog's Comparison on demand and colours it. FormDataComparison lays out the widgets and
 * keeps pointers to the list, the standards and the tolerance given to prepare. It rebuilds the
 * comparison in prepare and reRun, and saves or checks reports from it. Until prepare has run,
 * reRun returns false and printCheck returns a message. The model holds references to comparison_
 * and display_, so every rebuild is followed by model_->reset() to make the view read the rows
 * again.
 */
#include "ui/form_data_comparison.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "shell/texts.h"

namespace z9::ui {
namespace {

// The low byte is red, the next is green and the third is blue; for example 0x0000FF gives pure
// red.
QColor bgr(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }  // the colours as TColor values

// Column titles: NO., then X, Y, DIA of the standard, the measurement and the deviation, then the
// diameter tolerance up and low.
constexpr int kTitles[12] = {4309, 4317, 4318, 4319, 4317, 4318, 4319, 4317, 4318, 4319, 4320, 4321};

}  // namespace

// Only columns 7 to 9 can be red, reading outX, outY and outD in that order. Any other column, and
// any row outside the comparison, returns false, so callers may pass any index.
bool ComparisonModel::isRed(int row, int column) const {
    if (row < 0 || row >= c_.count() || column < 7 || column > 9) return false;
    const programs::ComparisonRow r = c_.row(row);
    return column == 7 ? r.outX : column == 8 ? r.outY : r.outD;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= c_.count()) return {};
    const int col = index.column();
    switch (role) {
    // comparisonCells formats the whole row again for every cell asked for, and only column `col`
    // of it is used.
    case Qt::DisplayRole: return QString::fromStdString(programs::comparisonCells(c_, index.row(), d_)[static_cast<std::size_t>(col)]);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // The red check comes first, so an out-of-tolerance deviation overrides the green of columns
    // 7-9. Column 0 gets no background.
    case Qt::BackgroundRole:
        if (isRed(index.row(), col)) return QColor(Qt::red);
        if (col >= 1 && col <= 3) return bgr(12975353);
        if (col >= 4 && col <= 6) return bgr(16309755);
        if (col >= 7 && col <= 9) return QColor(Qt::green);  // lime
        if (col >= 10) return bgr(13105878);
        return {};
    // Black text on red cells; every other cell, column 0 included, has maroon text.
    case Qt::ForegroundRole: return isRed(index.row(), col) ? QColor(Qt::black) : QColor(0x80, 0, 0);  // maroon
    default: return {};
    }
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation o, int role) const {
    // Only horizontal display-role titles exist, for sections 0..11 of kTitles. They are read
    // through tx on each call, so a language change shows as soon as headerDataChanged is emitted.
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= 12) return {};
    return tx(kTitles[section]);
}

FormDataComparison::FormDataComparison(const DisplayState& display, QWidget* parent)
    : QDialog(parent), display_(display) {
    setObjectName(QStringLiteral("FormDataComparison"));
    captions_.add(this, 1449);
    auto* v = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    // An empty slot with stretch 1 over the NO. column, so the four group captions after it, with
    // stretch 3 each, sit over their own columns.
    groups->addWidget(new QLabel(this), 1);  // above NO.
    for (int id : {4322, 4323, 4324, 4325}) {  // Standard, Measurement, Deviation, DIA Tolerance
        auto* l = captions_.add(new QLabel(this), id);
        l->setAlignment(Qt::AlignCenter);
        groups->addWidget(l, 3);
    }
    v->addLayout(groups);
    // The model refers to comparison_ and display_, which are members of this dialog and outlive
    // it.
    model_ = new ComparisonModel(comparison_, display_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("sgCNCDataComp"));
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->horizontalHeader()->setDefaultSectionSize(72);
    grid_->setColumnWidth(0, 44);
    v->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(captions_.add(new QLabel(this), 1450));
    up_ = new QLineEdit(this);
    up_->setObjectName(QStringLiteral("edUpTol"));
    row->addWidget(up_);
    row->addWidget(captions_.add(new QLabel(this), 1451));
    low_ = new QLineEdit(this);
    low_->setObjectName(QStringLiteral("edLowTol"));
    row->addWidget(low_);
    auto button = [&](const char* name, int captionId) {
        auto* b = captions_.add(new QPushButton(this), captionId);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    connect(button("btReRun", 1452), &QPushButton::clicked, this, [this] { reRun(); });
    // An empty path, from a cancelled picker or an unset pickReportFile, returns silently. A
    // failed write shows text 6400 only when `message` is set. `xy` chooses the X,Y coordinate
    // report over the full comparison report.
    auto save = [this](bool xy) {
        const std::string path = pickReportFile ? pickReportFile() : std::string();
        if (path.empty()) return;
        if (!saveReport(path, xy) && message) message(text(6400));
    };
    connect(button("btSave", 1424), &QPushButton::clicked, this, [save] { save(false); });
    connect(button("Button1", 1454), &QPushButton::clicked, this, [save] { save(true); });
    auto* print = button("btPrint", 1455);
    print->setProperty("Tag", 2);
    connect(print, &QPushButton::clicked, this, [this] {
        // The local `print` button shadows the member hook, hence `this->print`. A check message
        // is shown instead of printing.
        if (auto why = printCheck()) {
            if (message) message(*why);
        } else if (this->print) {
            this->print();
        }
    });
    connect(button("ButtonOK", 2003), &QPushButton::clicked, this, &QDialog::accept);
    v->addLayout(row);
    resize(940, 520);
    followLanguage(this, [this] {
        captions_.apply();
        // Re-announces all column titles so the header reads them in the new language.
        emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
    });
}

// Stores pointers, so the list, the standards and the tolerance must outlive later reRun,
// printCheck and save calls. Returns build's message unchanged.
std::optional<std::string> FormDataComparison::prepare(const MeasureList& list, const programs::CncStandardList& standards,
                                                    programs::CncTolerance& tolerance) {
    list_ = &list;
    standards_ = &standards;
    tolerance_ = &tolerance;
    up_->setText(QString::fromStdString(display_.toDisplay(tolerance.xyUp)));
    low_->setText(QString::fromStdString(display_.toDisplay(tolerance.xyLow)));
    auto why = comparison_.build(list, standards, tolerance);
    model_->reset();
    return why;
}

bool FormDataComparison::reRun() {
    if (!tolerance_) return false;
    double up = 0, low = 0;
    // Both fields must parse, or message 6283 is shown and the tolerance is left untouched.
    if (!parseWholeNumber(up_->text().toStdString(), up) || !parseWholeNumber(low_->text().toStdString(), low)) {
        if (message) message(text(6283));
        return false;
    }
    // Typed values are in display units; with a unitFactor of 1000, a typed 5 is stored as 5000.
    tolerance_->xyUp = up * display_.unitFactor;
    tolerance_->xyLow = low * display_.unitFactor;
    tolerance_->normalise();
    comparison_.build(*list_, *standards_, *tolerance_);
    model_->reset();
    return true;
}

bool FormDataComparison::saveReport(const std::string& path, bool xyOnly, std::string* error) {
    const std::string text = xyOnly ? programs::xyCoordReport(comparison_, display_)
                                    : programs::dataComparisonReport(comparison_, display_);
    return programs::appendReportFile(path, text, error);
}

std::optional<std::string> FormDataComparison::printCheck() const {
    // Message 6284 when prepare has not supplied the data yet.
    if (!list_ || !standards_ || !tolerance_) return text(6284);
    return programs::printChecks(*list_, *standards_, *tolerance_);
}

}  // namespace z9::ui
