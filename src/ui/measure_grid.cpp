/*
 * Builds the measurement table view, its drag-scroll panel, the up and down buttons and the unit
 * label over one GridModel core, and keeps the view's selection in step with the core. The core
 * holds the selection as 1-based grid rows (row 0 is the titles), while the Qt view uses 0-based
 * model rows, so every path converts by one. Clicks, buttons and marker drags change the core
 * first; then syncSelection() pushes the core's row into the view and redraws the scroll marker,
 * with syncing_ keeping that push from echoing back through currentChanged. place() moves all five
 * controls onto the data tab or below the live video.
 */
#include "ui/measure_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "ui/scroll_panel.h"

namespace z9::ui {

namespace {
// Fixed height of every row in pixels; the header is given two pixels more (20).
constexpr int kRowHeight = 18;
}

MeasureGrid::MeasureGrid(GridModel& core, QWidget* parent) : QObject(parent), core_(core) {
    model_ = new MeasureGridModel(core, this);
    // The view, scroll panel, buttons and label are parented to the page widget, not to this
    // QObject, so place() can move them between pages while this object stays with its parent.
    view_ = new QTableView(parent);
    view_->setObjectName(QStringLiteral("sgMD"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setCornerButtonEnabled(false);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    view_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->horizontalHeader()->setFixedHeight(kRowHeight + 2);
    view_->horizontalHeader()->setMinimumSectionSize(0);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the scroll panel beside it does this
    view_->setStyleSheet(QStringLiteral(
        "QTableView#sgMD { gridline-color: #a0a0a0; selection-background-color: #0a246a; selection-color: white; }"
        "QTableView#sgMD QHeaderView::section { background: #d4d0c8; border: 1px solid #808080; padding-left: 1px; }"));

    scroll_ = new ScrollPanel(parent);
    // Dragging the marker maps its y within the panel's current height to a grid row and selects
    // that row, which also scrolls the view and emits selectionChanged.
    scroll_->onDrag = [this](int y) { selectRow(core_.rowAtMarkerY(y, scroll_->height())); };

    up_ = new QToolButton(parent);
    up_->setObjectName(QStringLiteral("bbtUp"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(parent);
    down_->setObjectName(QStringLiteral("bbtDown"));
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { bbtUpClick(); });
    connect(down_, &QToolButton::clicked, this, [this] { bbtDownClick(); });

    unit_ = new QLabel(QStringLiteral("mm"), parent);
    unit_->setObjectName(QStringLiteral("Unit"));
    unit_->setAlignment(Qt::AlignCenter);
    unit_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    unit_->setFixedSize(60, 22);

    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& i) { sgMDClick(i); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        // While syncSelection() sets the index itself, this is skipped, otherwise the core would
        // be told again of the row it just reported; cur.row() + 1 turns the model row back into a
        // grid row.
        if (!cur.isValid() || syncing_) return;
        core_.selectRow(cur.row() + 1, cur.column());
        moveMarker();
        emit selectionChanged(core_.selectedRow());
    });
    // Columns, colours and selection are applied once here; refresh() repeats the same three after
    // every rebuild.
    applyColumns();
    applyColours();
    syncSelection();
}

void MeasureGrid::place(QWidget* page, Placement where) {
    placement_ = where;
    // A control is reparented only when it sits on another page, then shown and raised above the
    // page's own children.
    for (QWidget* w : {static_cast<QWidget*>(view_), static_cast<QWidget*>(scroll_), static_cast<QWidget*>(up_),
                       static_cast<QWidget*>(down_), static_cast<QWidget*>(unit_)}) {
        if (w->parentWidget() != page) w->setParent(page);
        w->show();
        w->raise();
    }
    if (where == Placement::DataTab) {
        // On the data tab the grid is 616 pixels high from the top; below the video it starts at y
        // 486, just under the 480-pixel video area placed at y 3.
        view_->setGeometry(0, 0, 693, 616);
        scroll_->setGeometry(691, 16, 18, 580);
        up_->setGeometry(691, 0, 18, 18);
        down_->setGeometry(691, 596, 18, 18);
        unit_->move(714, 0);
    } else {
        view_->setGeometry(0, 486, 693, 128);
        scroll_->setGeometry(691, 505, 18, 90);
        up_->setGeometry(691, 489, 18, 18);
        down_->setGeometry(691, 596, 18, 18);
        unit_->move(714, 489);
    }
    // The scroll panel's height changes with the placement (580 or 90), so the view re-scrolls to
    // the core's row and the marker is repainted even at an unchanged row.
    syncSelection();
    moveMarker(true);
}

void MeasureGrid::selectRow(int gridRow) {
    core_.selectRow(gridRow);
    syncSelection();
    emit selectionChanged(core_.selectedRow());
}

void MeasureGrid::syncSelection() {
    const int row = core_.selectedRow();
    const int col = core_.selectedColumn();
    // Grid row r is model row r − 1; when the core's row has no model row (row 0, or one past
    // rows_), the view and the marker are left as they are.
    if (row - 1 < 0 || row - 1 >= model_->rowCount()) return;
    // A column outside 0 … kColumns − 1 falls back to column 4.
    const QModelIndex idx = model_->index(row - 1, col >= 0 && col < GridModel::kColumns ? col : 4);
    syncing_ = true;
    view_->setCurrentIndex(idx);
    view_->scrollTo(idx);
    syncing_ = false;
    moveMarker();
}

void MeasureGrid::applyColumns() {
    for (int c = 0; c < GridModel::kColumns; ++c) {
        const int w = core_.columnWidth(c);
        // A width of zero or less hides the column instead of giving it a zero width.
        view_->setColumnHidden(c, w <= 0);
        if (w > 0) view_->setColumnWidth(c, w);
    }
}

void MeasureGrid::applyColours() {
    QPalette p = view_->palette();
    // Base and AlternateBase get the same colour so rows never alternate; out-of-tolerance cells
    // take their colour from the model's BackgroundRole.
    const QColor bg = MeasureGridModel::colour(core_.gridColour());
    p.setColor(QPalette::Base, bg);
    p.setColor(QPalette::AlternateBase, bg);
    view_->setPalette(p);
}

void MeasureGrid::refresh() {
    // Order matters: the core rebuilds its rows first, the model then resets from the new row
    // count, and widths, colours and selection follow from the rebuilt core.
    core_.refreshGrid();
    model_->rebuild();
    applyColumns();
    applyColours();
    syncSelection();
}

void MeasureGrid::rowChanged(int gridRow) {
    model_->rowChanged(gridRow);
    syncSelection();
}

void MeasureGrid::moveMarker(bool forgetFirst) {
    // forget() makes the next drawMarker repaint even when the position equals the last one drawn.
    if (forgetFirst) scroll_->forget();
    scroll_->drawMarker(core_.markerPosition(core_.selectedRow(), scroll_->height()));
}

void MeasureGrid::bbtUpClick() {
    // The core decides where the previous row is and what happens at the first row; the view only
    // follows it.
    core_.selectPrevious();
    syncSelection();
    emit selectionChanged(core_.selectedRow());
}

void MeasureGrid::bbtDownClick() {
    core_.selectNext();
    syncSelection();
    emit selectionChanged(core_.selectedRow());
}

void MeasureGrid::setUnitText(const QString& text) { unit_->setText(text); }

void MeasureGrid::sgMDClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int gridRow = index.row() + 1;
    const bool changed = core_.cellClicked(gridRow, index.column());
    // Only clicks in column 6 re-sync the view from the core here; other columns reach the core
    // through currentChanged.
    if (index.column() == 6) syncSelection();
    // A true result from the core means the record's exclusion flipped, so just that row is
    // repainted and listeners are told of it.
    if (changed) {
        model_->rowChanged(gridRow);
        emit exclusionToggled(gridRow);
    }
}

}  // namespace z9::ui
