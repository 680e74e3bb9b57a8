#pragma once
// The video source dialog of miAdjustColor: one slider and number per picture control the capture
// device offers (brightness, contrast, saturation, hue, gain), applied to the live picture while
// they move; Default sets the device's defaults, Cancel puts back the values the dialog found.
#include <QDialog>
#include <vector>

#include "video/camera.h"

class QSlider;
class QSpinBox;

namespace z9 {
class OperatorHost;
}

namespace z9::ui {

class FormVideoSource : public QDialog {
    Q_OBJECT
public:
    FormVideoSource(Camera& camera, std::vector<PictureControlRange> controls, QWidget* parent = nullptr);

    // Opens the dialog on `camera`; a camera without picture controls is told to the operator.
    static void adjust(Camera& camera, OperatorHost& host, QWidget* parent);

    QSlider* slider(PictureControl control) const;
    void setDefaults();
    void reject() override;

private:
    struct Row {
        PictureControlRange range;
        QSlider* slider = nullptr;
        QSpinBox* number = nullptr;
    };
    void apply(Row& row, int value);

    Camera& camera_;
    std::vector<Row> rows_;
};

}  // namespace z9::ui
