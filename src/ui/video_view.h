#pragma once
// The live picture in the video area (the capture window "CapVideo"): frames from the camera at its
// frame rate, the overlay drawn over every frame through the Canvas.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "draw/canvas.h"
#include "draw/image.h"

namespace z9::ui {

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

    // Where the frames come from (top-down pictures); false when no frame could be had.
    std::function<bool(Image24&)> nextFrame;
    // Draws the overlay over each frame.
    std::function<void(Canvas&)> drawOverlay;
    // Mouse on the picture (frame pixels), for the tools that point into the frame.
    std::function<void(int x, int y, Qt::MouseButtons buttons)> mouse;

    // Live picture on or off at `framesPerSecond`.
    void setLive(bool on, double framesPerSecond = 25.0);
    bool live() const { return timer_.isActive(); }
    // Shows a still frame (no camera, or the live picture stopped).
    void showFrame(const Image24& frame);
    // Repaints the overlay over the current frame at once.
    void redraw() { repaint(); }

    long long framesShown() const { return frames_; }
    const QImage& currentImage() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void tick();
    QTimer timer_;
    QImage image_;
    Image24 frame_;
    long long frames_ = 0;
};

}  // namespace z9::ui
