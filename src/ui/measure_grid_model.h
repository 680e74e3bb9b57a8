#pragma once
// The table model of the measurement grid `sgMD` over the core grid model: model row r is grid row
// r + 1 (the titles are the header); texts are formatted when a cell is painted, so a list of 100 000
// records costs nothing until it is looked at.
#include <QAbstractTableModel>
#include <QColor>

#include "data/grid_model.h"

namespace z9::ui {

class MeasureGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MeasureGridModel(GridModel& grid, QObject* parent = nullptr);
    GridModel& core() { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every row again (after the core rebuilt its rows).
    void rebuild();
    // One grid row changed; rows are added or removed when the list's size changed.
    void rowChanged(int gridRow);

    static QColor colour(std::uint32_t rgb) { return QColor::fromRgb(rgb); }

private:
    GridModel& grid_;
    int rows_ = 1;
};

}  // namespace z9::ui
