/*
 * Three drill-import dialogs share the helpers below, and each registers its texts in a
 * CaptionList that followLanguage applies again when the language changes. FormCNC maps
 * DrillSettings onto five radio groups whose button ids are their positions, with fill() and
 * settings() converting each way. FormCNCTools shows a tool table that always ends in one empty
 * row; typing into that row numbers it and adds a new one, and filling_ mutes this handler while
 * code writes cells. FormCNCTolerance turns stored values into display texts through DisplayState
 * and multiplies by unitFactor when reading them back. The owner supplies callbacks that double
 * clicks or buttons call.
 */
#include "ui/form_cnc.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/texts.h"
#include "ui/dialog_captions.h"

namespace z9::ui {
namespace {

// A group of radio buttons; a title or item id of 0 leaves it empty, a negative item is the
// literal token of `tokens` at that place (units and digit formats are no words).
QButtonGroup* radioGroup(QWidget* parent, QLayout* into, CaptionList& captions, const char* objectName, int titleId,
                         const std::vector<int>& items, const QStringList& tokens = {}) {
    auto* box = new QGroupBox(parent);
    if (titleId) captions.add(box, titleId);
    box->setObjectName(QString::fromLatin1(objectName));
    auto* l = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* b = new QRadioButton(box);
        // Any item id of 0 or less takes the token at the same position; tokens.value(i) gives an
        // empty text when the list is shorter.
        if (items[static_cast<std::size_t>(i)] > 0) captions.add(b, items[static_cast<std::size_t>(i)]);
        else b->setText(tokens.value(i));
        // The button id is its position i, so checkedId() is the index that fill() and settings()
        // use.
        group->addButton(b, i);
        l->addWidget(b);
    }
    l->addStretch();
    into->addWidget(box);
    return group;
}

// An id with no button leaves the group's checked button as it was.
void check(QButtonGroup* g, int id) {
    if (auto* b = g->button(id)) b->setChecked(true);
}

// OK and Cancel at the bottom right; OK runs `ok` first when given.
QHBoxLayout* okCancel(QDialog* d, CaptionList& captions, const std::function<bool()>* ok) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* okButton = captions.add(new QPushButton(d), 2003);
    okButton->setObjectName(QStringLiteral("ButtonOK"));
    okButton->setDefault(true);
    auto* cancel = captions.add(new QPushButton(d), 2002);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    row->addWidget(okButton);
    row->addWidget(cancel);
    // The lambda keeps the pointer, not a copy of the function, so an `apply` the owner assigns
    // after construction is still the one called.
    QObject::connect(okButton, &QPushButton::clicked, d, [d, ok] {
        // A null pointer or an empty function accepts at once; a function that returns false keeps
        // the dialog open.
        if (ok && *ok && !(*ok)()) return;
        d->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

// Texts are looked up on every call, so calling this again after a language change gives
// translated headers.
QStringList titles(const std::vector<int>& ids) {
    QStringList out;
    for (int id : ids) out << tx(id);
    return out;
}

QTableWidget* table(QWidget* parent, const char* objectName, const std::vector<int>& titleIds) {
    // The table starts with no rows and one column per title id.
    auto* t = new QTableWidget(0, static_cast<int>(titleIds.size()), parent);
    t->setObjectName(QString::fromLatin1(objectName));
    t->setHorizontalHeaderLabels(titles(titleIds));
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QString cell(const QTableWidget* t, int r, int c) {
    const QTableWidgetItem* i = t->item(r, c);
    // A cell that was never written has no item, which reads as an empty text.
    return i ? i->text() : QString();
}

void setCell(QTableWidget* t, int r, int c, const QString& text) {
    auto* i = t->item(r, c);
    // The item is created when the cell has none yet, and reused after that.
    if (!i) t->setItem(r, c, new QTableWidgetItem(text));
    else i->setText(text);
}

const std::vector<int> kToolTitles = {4311, 4312, 4313};                // NO., Tools, Diameter
const std::vector<int> kToleranceTitles = {4312, 4313, 4314, 4315};    // Tools, Diameter, Up and Low Tolerance

}  // namespace

// ---------------------------------------------------------------- FormCNC

FormCNC::FormCNC(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCNC"));
    captions_.add(this, 1433);
    auto* v = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    // Ids -1 take the literal tokens; position 0 is "mm", which settings() turns into unit 0.
    unit_ = radioGroup(this, groups, captions_, "rgUnit", 1434, {-1, -1}, {QStringLiteral("mm"), QStringLiteral("inch")});
    zeros_ = radioGroup(this, groups, captions_, "rgCompenZero", 1435, {1438, 1439, 1440});
    coord_ = radioGroup(this, groups, captions_, "rgCoord", 1436, {-1, -1}, {QStringLiteral("abs"), QStringLiteral("inc")});
    type_ = radioGroup(this, groups, captions_, "rgType", 1437, {-1, -1, -1, -1, -1},
                       {QStringLiteral("00.000"), QStringLiteral("00.0000"), QStringLiteral("000.00"),
                        QStringLiteral("000.000"), QStringLiteral("000.0000")});
    // A title id of 0 leaves this group box without a caption.
    auto_ = radioGroup(this, groups, captions_, "rgAuto", 0, {1441, 1442});
    v->addLayout(groups);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(captions_.add(new QLabel(this), 1443));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("EditCNCName"));
    name_->installEventFilter(this);
    nameRow->addWidget(name_, 1);
    v->addLayout(nameRow);
    v->addLayout(okCancel(this, captions_, nullptr));
    // A default-constructed DrillSettings and an empty name give the groups their first checked
    // buttons.
    fill(programs::DrillSettings{}, {});
    followLanguage(this, [this] { captions_.apply(); });
}

void FormCNC::fill(const programs::DrillSettings& s, const std::string& file) {
    check(unit_, s.unit);
    // The zero-suppression enum value is used directly as the button position.
    check(zeros_, static_cast<int>(s.zeros));
    check(coord_, s.incremental ? 1 : 0);
    check(type_, s.format);
    check(auto_, s.manual ? 1 : 0);
    name_->setText(QString::fromStdString(file));
}

programs::DrillSettings FormCNC::settings() const {
    programs::DrillSettings s;
    // Any id but 0 gives unit 1, and that includes -1 when nothing is checked.
    s.unit = unit_->checkedId() == 0 ? 0 : 1;
    // -1 (nothing checked) is raised to 0 so the cast never sees a negative value.
    s.zeros = static_cast<programs::DrillZeros>(std::max(0, zeros_->checkedId()));
    s.incremental = coord_->checkedId() == 1;
    s.format = std::max(0, type_->checkedId());
    s.manual = auto_->checkedId() == 1;
    return s;
}

std::string FormCNC::fileName() const { return name_->text().toStdString(); }

bool FormCNC::eventFilter(QObject* o, QEvent* e) {
    // Returning true consumes the double click, so the edit does not also run its own double-click
    // handling; without a pickFile the event passes through.
    if (o == name_ && e->type() == QEvent::MouseButtonDblClick && pickFile) {
        pickFile();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- FormCNCTools

FormCNCTools::FormCNCTools(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCNCTools"));
    captions_.add(this, 1444);
    auto* v = new QVBoxLayout(this);
    unit_ = new QLabel(this);
    unit_->setObjectName(QStringLiteral("LabelUnit"));
    v->addWidget(unit_);
    grid_ = table(this, "StringGridCNCTools", kToolTitles);
    v->addWidget(grid_, 1);
    connect(grid_, &QTableWidget::cellChanged, this, &FormCNCTools::cellChanged);
    auto* load = captions_.add(new QPushButton(this), 1445);
    load->setObjectName(QStringLiteral("ButtonLoadToolFile"));
    connect(load, &QPushButton::clicked, this, [this] {
        if (loadToolFile) loadToolFile();
    });
    // The address of the member `apply` lets OK use whatever callback the owner sets later.
    auto* buttons = okCancel(this, captions_, &apply);
    // Index 0 is before the stretch okCancel added, so Load sits at the far left of the row.
    buttons->insertWidget(0, load);
    v->addLayout(buttons);
    resize(360, 420);
    followLanguage(this, [this] {
        captions_.apply();
        grid_->setHorizontalHeaderLabels(titles(kToolTitles));
        // unitName_ is empty until fill() runs, and the label stays blank until then.
        if (!unitName_.empty()) unit_->setText(tx(1423) + QString::fromStdString(unitName_));
    });
}

void FormCNCTools::setRows(const std::vector<programs::ToolRow>& rows) {
    // filling_ keeps cellChanged from treating these writes as typing.
    filling_ = true;
    grid_->clearContents();
    // One row more than the tools: the last row stays empty for a new entry.
    grid_->setRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        setCell(grid_, r, 0, QString::number(r + 1));
        setCell(grid_, r, 1, QString::fromStdString(rows[static_cast<std::size_t>(r)].tool));
        setCell(grid_, r, 2, QString::fromStdString(rows[static_cast<std::size_t>(r)].diameter));
    }
    filling_ = false;
}

void FormCNCTools::fill(const std::vector<programs::ToolRow>& rows, const std::string& unitName) {
    unitName_ = unitName;
    unit_->setText(tx(1423) + QString::fromStdString(unitName));
    setRows(rows);
}

std::vector<programs::ToolRow> FormCNCTools::rows() const {
    std::vector<programs::ToolRow> out;
    // r + 1 < rowCount() skips the trailing row; with 4 rows only rows 0 to 2 are read.
    for (int r = 0; r + 1 < grid_->rowCount(); ++r)
        out.push_back({cell(grid_, r, 1).toStdString(), cell(grid_, r, 2).toStdString()});
    return out;
}

bool FormCNCTools::loadToolText(const std::string& text, std::string& why) {
    // The file is read against the current rows. On an error its line and reason go into `why` and
    // the table is not touched.
    auto r = rows();
    if (auto e = programs::readToolFile(text, r)) {
        why = std::to_string(e->line) + ": " + e->reason;
        return false;
    }
    filling_ = true;
    // Only the diameter column is written back; tool names and numbers stay as they are.
    for (int i = 0; i < static_cast<int>(r.size()); ++i) setCell(grid_, i, 2, QString::fromStdString(r[static_cast<std::size_t>(i)].diameter));
    filling_ = false;
    return true;
}

void FormCNCTools::cellChanged(int row, int column) {
    // Programmatic writes, the number column, rows other than the last, and a cell cleared to
    // empty are all ignored.
    if (filling_ || column == 0 || row != grid_->rowCount() - 1 || cell(grid_, row, column).isEmpty()) return;
    // Typing into the last row numbers it and opens a new empty row below.
    filling_ = true;
    setCell(grid_, row, 0, QString::number(row + 1));
    // With 3 rows, typing into row 2 numbers it "3" and makes 4 rows.
    grid_->setRowCount(row + 2);
    filling_ = false;
}

// ---------------------------------------------------------------- FormCNCTolerance

FormCNCTolerance::FormCNCTolerance(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCNCTolerance"));
    captions_.add(this, 1121);
    auto* v = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(captions_.add(new QLabel(this), 1446));
    stdFile_ = new QLineEdit(this);
    stdFile_->setObjectName(QStringLiteral("EditSTDFile"));
    // The file field is read-only, so its text changes only through the double-click callback.
    stdFile_->setReadOnly(true);
    stdFile_->installEventFilter(this);
    fileRow->addWidget(stdFile_, 1);
    v->addLayout(fileRow);
    auto* tolRow = new QHBoxLayout;
    tolRow->addWidget(captions_.add(new QLabel(this), 1447));
    // These presets show until fill() replaces them.
    up_ = new QLineEdit(QStringLiteral("0.01"), this);
    up_->setObjectName(QStringLiteral("EditUpTol"));
    tolRow->addWidget(up_);
    tolRow->addWidget(captions_.add(new QLabel(this), 1448));
    low_ = new QLineEdit(QStringLiteral("-0.01"), this);
    low_->setObjectName(QStringLiteral("EditLowTol"));
    tolRow->addWidget(low_);
    v->addLayout(tolRow);
    unit_ = new QLabel(this);
    unit_->setObjectName(QStringLiteral("LabelUnit"));
    v->addWidget(unit_);
    grid_ = table(this, "StringGridTools", kToleranceTitles);
    v->addWidget(grid_, 1);
    v->addLayout(okCancel(this, captions_, nullptr));
    resize(480, 420);
    followLanguage(this, [this] {
        captions_.apply();
        grid_->setHorizontalHeaderLabels(titles(kToleranceTitles));
        if (!unitName_.empty()) unit_->setText(tx(1423) + QString::fromStdString(unitName_));
    });
}

void FormCNCTolerance::fill(const programs::CncTolerance& t, const DisplayState& d) {
    // Kept so the language callback can rebuild the unit label.
    unitName_ = d.unitName();
    unit_->setText(tx(1423) + QString::fromStdString(unitName_));
    stdFile_->setText(QString::fromStdString(t.stdFile));
    // An upper X,Y value of 0 shows kDefaultXyTolerance and a lower value of 0 shows its negative,
    // both in the display unit.
    up_->setText(QString::fromStdString(d.toDisplay(t.xyUp == 0 ? programs::kDefaultXyTolerance : t.xyUp)));
    low_->setText(QString::fromStdString(d.toDisplay(t.xyLow == 0 ? -programs::kDefaultXyTolerance : t.xyLow)));
    grid_->clearContents();
    // One row more than the tools; read() skips that last row.
    grid_->setRowCount(static_cast<int>(t.tools.size()) + 1);
    for (int r = 0; r < static_cast<int>(t.tools.size()); ++r) {
        const auto& tool = t.tools[static_cast<std::size_t>(r)];
        setCell(grid_, r, 0, QString::fromStdString(tool.tool));
        setCell(grid_, r, 1, QString::fromStdString(d.toDisplay(tool.diameter)));
        setCell(grid_, r, 2, QString::fromStdString(d.toDisplay(tool.up)));
        setCell(grid_, r, 3, QString::fromStdString(d.toDisplay(tool.low)));
    }
}

bool FormCNCTolerance::read(programs::CncTolerance& t, const DisplayState& d, std::string& why) const {
    // Work is done on a copy, so `t` stays unchanged when any field fails.
    programs::CncTolerance out = t;
    double up = 0, low = 0;
    if (!parseWholeNumber(up_->text().toStdString(), up) || !parseWholeNumber(low_->text().toStdString(), low)) {
        why = text(6283);
        return false;
    }
    // Multiplying by unitFactor turns display values back into the stored unit.
    out.xyUp = up * d.unitFactor;
    out.xyLow = low * d.unitFactor;
    out.tools.clear();
    // The trailing row is not read.
    for (int r = 0; r + 1 < grid_->rowCount(); ++r) {
        programs::ToolTolerance tool;
        tool.tool = cell(grid_, r, 0).trimmed().toStdString();
        double v[3] = {0, 0, 0};
        for (int c = 1; c <= 3; ++c)
            if (!parseWholeNumber(cell(grid_, r, c).toStdString(), v[c - 1])) {
                // The message gets the row counted from 1 and the exact text that failed.
                why = tx(6278).arg(QString::number(r + 1), cell(grid_, r, c)).toStdString();
                return false;
            }
        tool.diameter = v[0] * d.unitFactor;
        tool.up = v[1] * d.unitFactor;
        tool.low = v[2] * d.unitFactor;
        out.tools.push_back(tool);
    }
    // Normalised before assignment, so callers only ever get the normalised record.
    out.normalise();
    t = out;
    return true;
}

bool FormCNCTolerance::eventFilter(QObject* o, QEvent* e) {
    if (o == stdFile_ && e->type() == QEvent::MouseButtonDblClick && loadStdFile) {
        loadStdFile();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace z9::ui
