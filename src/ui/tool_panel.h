#pragma once
// Tool panels: the procedure panels that open on the video page's right side, below the message
// panel, one at a time (calibration, compensation, laser).
#include <QString>

class QWidget;

namespace z9::ui {

// A hidden, filled panel named `name` in the tool panels' place on `parent`.
QWidget* makeToolPanel(QWidget* parent, const char* name);

// `v` printed with a printf `format` in C numbers ("." whatever the desktop's locale).
QString cNumber(const char* format, double v);

}  // namespace z9::ui
