#include "ui/form_data_comparison.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace z9::ui {
namespace {

QColor bgr(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }  // the colours as TColor values

const char* const kTitles[12] = {" NO.", "       X", "       Y", "      DIA", "       X", "       Y", "      DIA",
                                 "       X", "       Y", "      DIA", "      Up", "     Low"};

}  // namespace

bool ComparisonModel::isRed(int row, int column) const {
    if (row < 0 || row >= c_.count() || column < 7 || column > 9) return false;
    const programs::ComparisonRow r = c_.row(row);
    return column == 7 ? r.outX : column == 8 ? r.outY : r.outD;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= c_.count()) return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(programs::comparisonCells(c_, index.row(), d_)[static_cast<std::size_t>(col)]);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (isRed(index.row(), col)) return QColor(Qt::red);
        if (col >= 1 && col <= 3) return bgr(12975353);
        if (col >= 4 && col <= 6) return bgr(16309755);
        if (col >= 7 && col <= 9) return QColor(Qt::green);  // lime
        if (col >= 10) return bgr(13105878);
        return {};
    case Qt::ForegroundRole: return isRed(index.row(), col) ? QColor(Qt::black) : QColor(0x80, 0, 0);  // maroon
    default: return {};
    }
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= 12) return {};
    return QString::fromLatin1(kTitles[section]);
}

FormDataComparison::FormDataComparison(const DisplayState& display, QWidget* parent)
    : QDialog(parent), display_(display) {
    setObjectName(QStringLiteral("FormDataComparison"));
    setWindowTitle(QStringLiteral("CNC  Data Comparison"));
    auto* v = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    for (const char* g : {"", "Standard", "Measurement", "Deviation", "DIA  Tolerance"}) {
        auto* l = new QLabel(QString::fromLatin1(g), this);
        l->setAlignment(Qt::AlignCenter);
        groups->addWidget(l, *g ? 3 : 1);
    }
    v->addLayout(groups);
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
    row->addWidget(new QLabel(QStringLiteral("X,Y Tolerance  Up :"), this));
    up_ = new QLineEdit(this);
    up_->setObjectName(QStringLiteral("edUpTol"));
    row->addWidget(up_);
    row->addWidget(new QLabel(QStringLiteral("Low :"), this));
    low_ = new QLineEdit(this);
    low_->setObjectName(QStringLiteral("edLowTol"));
    row->addWidget(low_);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    connect(button("btReRun", "Update"), &QPushButton::clicked, this, [this] { reRun(); });
    auto save = [this](bool xy) {
        const std::string path = pickReportFile ? pickReportFile() : std::string();
        if (path.empty()) return;
        if (!saveReport(path, xy) && message) message("Can't Open this file.");
    };
    connect(button("btSave", "Save"), &QPushButton::clicked, this, [save] { save(false); });
    connect(button("Button1", "Save X,Y"), &QPushButton::clicked, this, [save] { save(true); });
    auto* print = button("btPrint", "Print...");
    print->setProperty("Tag", 2);
    connect(print, &QPushButton::clicked, this, [this] {
        if (auto why = printCheck()) {
            if (message) message(*why);
        } else if (this->print) {
            this->print();
        }
    });
    connect(button("ButtonOK", "OK"), &QPushButton::clicked, this, &QDialog::accept);
    v->addLayout(row);
    resize(940, 520);
}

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
    if (!parseWholeNumber(up_->text().toStdString(), up) || !parseWholeNumber(low_->text().toStdString(), low)) {
        if (message) message("The X,Y tolerance is not a number.");
        return false;
    }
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
    if (!list_ || !standards_ || !tolerance_) return std::string("There is no data in measured area.");
    return programs::printChecks(*list_, *standards_, *tolerance_);
}

}  // namespace z9::ui
