#pragma once
// The frame-analysis controls of the video page: the circle-type box (`cbbCircleType`) that picks
// the automatic circle finder, and the gray-level group (`GroupBoxGL`) with the two thresholds, their
// edits and the automatic toggle. The state they show is the Station's (gray levels, vision state).
#include <QObject>
#include <functional>

#include "station/station.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTimer;
class QToolButton;
class QWidget;

namespace z9::ui {

class VisionControls : public QObject {
    Q_OBJECT
public:
    // Builds the controls on `page`; `refresh` redraws the live picture after a change.
    VisionControls(QWidget* page, Station& station, std::function<void()> refresh, QObject* parent);

    // Shows the thresholds as they are now (after a key, a grab or a measurement changed them).
    // Without `evenWhileTyping` an edit that has the focus keeps what the operator is typing.
    void showGrayLevels(bool evenWhileTyping = true);
    // Selects item `index` of the circle-type box as a choice of the operator would.
    void selectCircleType(int index);

    QComboBox* circleType() const { return circleType_; }
    QGroupBox* grayGroup() const { return group_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void stepLevel(bool white, bool up);
    void typed(bool white, const QString& text);

    Station& station_;
    std::function<void()> refresh_;
    QComboBox* circleType_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLineEdit* editWhite_ = nullptr;
    QLineEdit* editBlack_ = nullptr;
    QToolButton* autoButton_ = nullptr;
    QTimer* follow_ = nullptr;
};

}  // namespace z9::ui
