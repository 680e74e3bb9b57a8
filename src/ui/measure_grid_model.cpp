/*
 * Presents the core grid to Qt as a flat table, caching rows_ as the core's row count minus the
 * title row, so model row r reads grid row r + 1. Text, background and alignment are asked of the
 * core for each cell and role; nothing else is stored. rebuild() resets the whole view, while
 * rowChanged() inserts rows when the core grew, falls back to a full reset when rows vanished, and
 * repaints the one changed row.
 */
#include "ui/measure_grid_model.h"

namespace z9::ui {

MeasureGridModel::MeasureGridModel(GridModel& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    // A core with only its title row gives zero model rows.
    rows_ = grid_.rowCount() - 1;
}

int MeasureGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int MeasureGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : GridModel::kColumns; }

QVariant MeasureGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row() + 1;
    const int col = index.column();
    // A view that asks before rows_ has caught up with a smaller core gets an empty value instead
    // of reading past the core's rows.
    if (row >= grid_.rowCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(grid_.cellText(row, col));
        case Qt::BackgroundRole:
            // An out-of-tolerance cell is painted in its fixed colour and aligned right and top;
            // other cells use the grid colour.
            if (grid_.cellStyle(row, col).outOfTolerance) return colour(kOutOfToleranceColour);
            return colour(grid_.gridColour());
        case Qt::TextAlignmentRole:
            if (grid_.cellStyle(row, col).outOfTolerance) return QVariant(Qt::AlignRight | Qt::AlignTop);
            if (col == 6 || col == 8) return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant MeasureGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(grid_.title(section));
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void MeasureGridModel::rebuild() {
    beginResetModel();
    rows_ = grid_.rowCount() - 1;
    endResetModel();
}

void MeasureGridModel::rowChanged(int gridRow) {
    const int want = grid_.rowCount() - 1;
    if (want > rows_) {
        // For example, rows_ 3 and a core of 6 rows (5 records): model rows 3 and 4 are inserted,
        // so existing rows keep their selection and scroll position.
        beginInsertRows({}, rows_, want - 1);
        rows_ = want;
        endInsertRows();
    } else if (want < rows_) {
        rebuild();
        return;
    }
    // The changed grid row is repainted across all columns only when it maps to an existing model
    // row.
    if (gridRow >= 1 && gridRow <= rows_)
        emit dataChanged(index(gridRow - 1, 0), index(gridRow - 1, GridModel::kColumns - 1));
}

}  // namespace z9::ui
