/*
 * Shows the rows of a MultiFrameTable in an editable grid and sends every edit back through the
 * table. A changed cell goes to editCell and then keyReleased, and the grid is then rebuilt from
 * table_.rows() by fill(), so the grid shows the table as it stands after the table's own rules.
 * Delete pressed on the grid, outside an open editor, removes the current row with deleteRow and
 * rebuilds the grid the same way.
 */
#include "ui/form_mult_shap.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/caption_table.h"

namespace z9::ui {

FormMultShap::FormMultShap(MultiFrameTable& table, const QString& unitName, QWidget* parent)
    : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("FormMultShap"));
    setWindowTitle(tx(1459));
    auto* layout = new QVBoxLayout(this);
    auto* unit = new QLabel(tx(1423) + unitName, this);
    unit->setObjectName(QStringLiteral("LabelUnit"));
    layout->addWidget(unit);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("sgMultShap"));
    grid_->setColumnCount(MultiFrameTable::ColumnCount);
    QStringList titles;  // NO., Type, Width, Height, Angle, Pen Style, Pen Width, Color
    for (int id : {4311, 4337, 4331, 4332, 4333, 4334, 4335, 4336}) titles << tx(id);
    grid_->setHorizontalHeaderLabels(titles);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // all eight columns in view
    grid_->horizontalHeader()->setMinimumSectionSize(60);
    grid_->installEventFilter(this);
    layout->addWidget(grid_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tx(1460));
    // Close and Esc both emit rejected, which is wired to accept, so the dialog always ends
    // Accepted; every edit is already in the table by then.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(720, 320);
    // The first fill runs before cellChanged is connected, so loading the rows sends nothing back
    // to the table.
    fill();
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // A cell without an item is sent as an empty string.
        table_.editCell(row, column, grid_->item(row, column) ? grid_->item(row, column)->text().toStdString() : std::string());
        table_.keyReleased(row, column);
        // Refilled because editCell and keyReleased may change more than the edited cell.
        fill();
    });
}

void FormMultShap::fill() {
    // setItem emits cellChanged; without the blocker each rebuild would re-enter the edit handler
    // above.
    const QSignalBlocker block(grid_);
    const auto& rows = table_.rows();
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < MultiFrameTable::ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
            // The number column cannot be edited.
            if (c == MultiFrameTable::No) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
}

bool FormMultShap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !grid_->isPersistentEditorOpen(grid_->currentItem())) {
        table_.deleteRow(grid_->currentRow());
        fill();
        // Returning true keeps the Delete key from reaching the grid.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace z9::ui
