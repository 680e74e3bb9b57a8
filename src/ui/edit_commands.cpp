/*
 * Adds the record-editing commands to the main window. The Edit and miEditM menus are built from
 * two constant tables, and there is a kind-switch button beside the data grid plus key bindings on
 * the video tab. FormModify, FormCopy and FormCopyConnect are created once and reused. Every range
 * operation goes through runRangeOperation, which prepares FormCopy and opens it. A relation
 * command or the centre of gravity first writes its kind into the list's currentKind and then
 * opens that same dialog. All commands act on the window's measurement list and the Station's
 * coordinates.
 */
#include "ui/edit_commands.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "data/edit_ops.h"
#include "data/kinds.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/form_copy.h"
#include "ui/form_modify.h"
#include "ui/key_router.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"

namespace z9::ui {

namespace {

// The range operations of the Edit menu, in menu order (captions by the caption table); a null
// name is a separator.
struct RangeItem {
    const char* name;
    int op;
};
// Op -1 marks miCopyConnect, which opens the copy-connect dialog instead of the range dialog.
constexpr RangeItem kRangeItems[] = {
    {"miCopy", rangeop::Copy},
    {"miCopyConnect", -1},
    {"miDelete", rangeop::Delete},
    {nullptr, 0},
    {"miOffsetData", rangeop::DataOffset},
    {"miOffsetOrigin", rangeop::OriginOffset},
    {"miRotation", rangeop::Rotation},
    {"miMirrorTB", rangeop::MirrorTopBottom},
    {"miMirrorLR", rangeop::MirrorLeftRight},
    {"miExpansivity", rangeop::Expansion},
    {nullptr, 0},
    {"miMultiOrigin", rangeop::MultiOrigin},
    {"miEditTol", rangeop::Tolerances},
};

// The relation commands of the menu miEditM: item and kind (captions by the caption table).
struct RelationItem {
    const char* name;
    int kind;
};
// Each kind is passed unchanged to startRelation and from there, as the operation number, to the
// range dialog.
constexpr RelationItem kRelationItems[] = {
    {"miETwoPoint", 211},  {"miETwoPointX", 212},    {"miETwoPointY", 213},
    {"miEMaxDist2C", 214},    {"miEMinDist2C", 215}, {"miEDistPointToLine", 216},
    {"miEDist2Line", 217},    {"miEMaxDistCtoL", 218}, {"miEMinDistCtoL", 219},
    {"miEPoint2CCut", 220},
};


}  // namespace

EditCommands::EditCommands(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("EditCommands"));
    // FormModify is given a reference to stopOnOutOfTolerance_, so the dialog's switch and
    // stopOnOutOfTolerance() share one flag.
    modify_ = new FormModify(window_, stopOnOutOfTolerance_);
    copy_ = new FormCopy(window_);
    connect_ = new FormCopyConnect(window_);
    // Gives nullopt when the link cannot read a position; otherwise the work coordinates.
    connect_->readStage = [this]() -> std::optional<FormCopyConnect::StagePosition> {
        if (!station_.link.readPosition()) return std::nullopt;
        return FormCopyConnect::StagePosition{station_.coords.workX, station_.coords.workY};
    };
    // The default turns the typed offset into machine directions before adding it to the work
    // origin.
    shiftWorkOrigin = [this](double dx, double dy) {
        CoordinateModel& c = station_.coords;
        const XY m = c.rotateToMachine(dx, dy);
        c.workOriginX += m.x;
        c.workOriginY += m.y;
    };

    // The kind switch beside the full-height grid of the data tab.
    change_ = new QPushButton(QStringLiteral("Change"), window_.dataTab());
    change_->setObjectName(QStringLiteral("btchange"));
    change_->setGeometry(714, 28, 60, 24);
    // NoFocus keeps keyboard focus where it was when the button is clicked.
    change_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(change_, &QPushButton::clicked, this, [this] { btchangeClick(); });

    buildMenus();
    // The key bindings below are active only while the video tab is the current page.
    const auto onVideo = [this] { return window_.pages()->currentWidget() == window_.videoTab(); };
    // Enter repeats the last command: for a relation kind or the centre of gravity that is the
    // range dialog (the measuring commands are the Measure menu's)
    const auto repeatRelation = [this](const QKeyEvent&) {
        const int kind = station_.list.currentKind;
        // Handled only for a relation kind or kind 250, and only while no procedure is open; in
        // any other case it returns false.
        if (!rangeop::isRelation(kind) && kind != 250) return false;
        if (station_.session.procedure.isOpen()) return false;
        startRelation(kind);
        return true;
    };
    window_.keys().add({Qt::Key_Return, KeyRouter::NoShift, onVideo, repeatRelation});
    window_.keys().add({Qt::Key_Enter, KeyRouter::NoShift, onVideo, repeatRelation});
    window_.keys().add({Qt::Key_Delete, KeyRouter::NoShift, onVideo, [this](const QKeyEvent&) {
                            deleteSelected();
                            return true;
                        }});
}

void EditCommands::buildMenus() {
    // The Edit menu is placed relative to miMeasure when that menu exists, otherwise relative to
    // miSystem.
    QMenu* edit = window_.ensureMenu(QStringLiteral("miEdit"), caption("miEdit"),
                                     window_.menu(QStringLiteral("miMeasure")) ? QStringLiteral("miMeasure")
                                                                                : QStringLiteral("miSystem"));
    QAction* modify = window_.addMenuItem(edit, QStringLiteral("miModify"), caption("miModify"));
    modify->setShortcut(QKeySequence(Qt::Key_F5));
    // WindowShortcut makes F5 work anywhere in the main window.
    modify->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(modify, &QAction::triggered, this, [this] { miModifyClick(); });
    edit->addSeparator();
    for (const RangeItem& item : kRangeItems) {
        if (!item.name) {
            edit->addSeparator();
            continue;
        }
        QAction* a = window_.addMenuItem(edit, QString::fromLatin1(item.name), caption(item.name));
        const int op = item.op;
        // A negative op means copy connect; every other item runs its range operation.
        if (op < 0)
            QObject::connect(a, &QAction::triggered, this, [this] { miCopyConnectClick(); });
        else
            QObject::connect(a, &QAction::triggered, this, [this, op] { runRangeOperation(op); });
    }

    QMenu* editM = window_.ensureMenu(QStringLiteral("miEditM"), caption("miEditM"), QStringLiteral("miSystem"));
    QObject::connect(window_.addMenuItem(editM, QStringLiteral("miGravity"), caption("miGravity")), &QAction::triggered,
                     this, [this] { startRelation(250); });
    editM->addSeparator();
    for (const RelationItem& item : kRelationItems) {
        QAction* a = window_.addMenuItem(editM, QString::fromLatin1(item.name), caption(item.name));
        const int k = item.kind;
        QObject::connect(a, &QAction::triggered, this, [this, k] { startRelation(k); });
    }
}

int EditCommands::runDialog(QDialog* dialog) { return dialog->exec(); }

void EditCommands::miModifyClick() {
    window_.closeAllPanels();
    const int row = window_.selectedRow();
    if (!modify_->load(row)) return;
    const bool accepted = runDialog(modify_) == QDialog::Accepted;
    if (!accepted) {
        // opening may have given the record its nominal value: show the row as it is now
        window_.grid()->rowChanged(row);
        return;
    }
    // Grid rows are offset by one from record positions, so row r shows record r-1.
    window_.showRecord(row - 1);
    if (modify_->result().viewModeChanged) window_.setGridViewMode(modify_->typed().viewMode);
}

bool EditCommands::runRangeOperation(int op) {
    window_.closeAllPanels();
    copy_->prepare(op);
    if (runDialog(copy_) != QDialog::Accepted) return false;
    const RangeResult& r = copy_->result();
    // Only the origin offset moves the work origin, and only when a callback is set.
    if (op == rangeop::OriginOffset && shiftWorkOrigin) shiftWorkOrigin(r.originDx, r.originDy);
    if (r.refreshGrid) window_.refreshGrid();
    return true;
}

bool EditCommands::startRelation(int kind) {
    window_.list().currentKind = kind;
    // Kind 250 maps to the Gravity operation; relation kinds pass through unchanged.
    return runRangeOperation(kind == 250 ? rangeop::Gravity : kind);
}

std::optional<double> EditCommands::angleInput(double current) {
    copy_->prepare(rangeop::AngleInput);
    // The current angle is filled in with up to 12 significant digits.
    copy_->field(RangeField::Rotation)->setText(QString::number(current, 'g', 12));
    if (runDialog(copy_) != QDialog::Accepted) return std::nullopt;
    return copy_->result().angle;
}

void EditCommands::miCopyConnectClick() {
    window_.closeAllPanels();
    connect_->prepare();
    if (runDialog(connect_) != QDialog::Accepted) return;
    window_.refreshGrid();
}

void EditCommands::btchangeClick() {
    const int row = window_.selectedRow();
    // Row 3 maps to record 2. A position outside 0..count-1 means no record is selected.
    const int position = row - 1;
    if (position < 0 || position >= window_.list().count()) return;  // the empty last row
    if (switchKind(window_.list(), position, window_.host())) window_.grid()->rowChanged(row);
}

bool EditCommands::deleteSelected() {
    const int position = window_.selectedRow() - 1;
    // The same bounds check as btchangeClick. Dependants may be removed as well, so the whole grid
    // is refreshed rather than one row.
    if (position < 0 || position >= window_.list().count()) return false;
    if (!deleteRecordWithDependants(window_.list(), position, window_.host())) return false;
    window_.refreshGrid();
    return true;
}

}  // namespace z9::ui
