#pragma once
// The narrow scroll panel `plScroll` beside the measurement grid: an 18 × 10 gray marker shows where
// the selected row lies in the list; dragging with the left button selects rows.
#include <functional>

#include <QWidget>

namespace z9::ui {

class ScrollPanel : public QWidget {
    Q_OBJECT
public:
    explicit ScrollPanel(QWidget* parent = nullptr);

    // Draws the marker at `position` (pixels from the top); repaints only when it changed (forget()
    // makes the next call repaint).
    void drawMarker(int position);
    void forget() { lastPosition_ = -1; }
    int markerY() const { return lastPosition_; }

    // Called with the mouse's y while the left button drags over the panel.
    std::function<void(int y)> onDrag;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void dragTo(int y);
    int lastPosition_ = -1;
};

}  // namespace z9::ui
