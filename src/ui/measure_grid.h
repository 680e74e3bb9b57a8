#pragma once
// The measurement grid `sgMD` with its scroll panel `plScroll`, the buttons `bbtUp` / `bbtDown` and
// the unit panel `Unit`. The same controls sit on the data tab (full height) or below the live video
// (five rows); place() moves them.
#include <QObject>
#include <QPointer>

#include "ui/measure_grid_model.h"

class QLabel;
class QTableView;
class QToolButton;
class QWidget;

namespace z9::ui {

class ScrollPanel;

class MeasureGrid : public QObject {
    Q_OBJECT
public:
    enum class Placement { DataTab, BelowVideo };

    MeasureGrid(GridModel& core, QWidget* parent);
    GridModel& core() { return core_; }

    QTableView* view() const { return view_; }
    MeasureGridModel* model() const { return model_; }
    ScrollPanel* scrollPanel() const { return scroll_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QLabel* unitPanel() const { return unit_; }

    // Moves the controls onto `page` at the place the tab gives them.
    void place(QWidget* page, Placement where);
    Placement placement() const { return placement_; }

    // Selected grid row (1 … count + 1) and selecting one (the view scrolls to it).
    int selectedRow() const { return core_.selectedRow(); }
    void selectRow(int gridRow);

    // Rebuilds every row in the core (origin kinds recomputed) and in the view (titles, widths and
    // colours of the view mode too), keeping the selected row when it still exists.
    void refresh();
    // After the core rebuilt one record's row (showRecord): the view follows.
    void rowChanged(int gridRow);
    // Takes the core's selection into the view.
    void syncSelection();
    // Draws the scroll marker at the selected row (`forgetFirst`: repaint even when unchanged).
    void moveMarker(bool forgetFirst = false);

    void bbtUpClick();
    void bbtDownClick();
    void setUnitText(const QString& text);

signals:
    void selectionChanged(int gridRow);
    // The exclusion of the record in `gridRow` was toggled from column 6.
    void exclusionToggled(int gridRow);

private:
    void sgMDClick(const QModelIndex& index);
    void applyColumns();
    void applyColours();

    GridModel& core_;
    bool syncing_ = false;
    MeasureGridModel* model_;
    QTableView* view_;
    ScrollPanel* scroll_;
    QToolButton* up_;
    QToolButton* down_;
    QLabel* unit_;
    Placement placement_ = Placement::DataTab;
};

}  // namespace z9::ui
