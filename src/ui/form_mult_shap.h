#pragma once
// FormMultShap "設定多重輔助框": the grid sgMultShap of the multiple aid frames, edited with the
// rules of MultiFrameTable.
#include <QDialog>

#include "video/multi_frames.h"

class QTableWidget;

namespace z9::ui {

class FormMultShap : public QDialog {
    Q_OBJECT
public:
    FormMultShap(MultiFrameTable& table, const QString& unitName, QWidget* parent = nullptr);
    QTableWidget* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    MultiFrameTable& table_;
    QTableWidget* grid_ = nullptr;
};

}  // namespace z9::ui
