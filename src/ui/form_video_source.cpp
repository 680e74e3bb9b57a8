/*
 * A dialog with one slider and one spin box per picture control a camera reports; each pair is
 * kept equal and is sent to the camera as it changes. The static adjust reads the controls first.
 * When there are none, it tries the device's own dialog and otherwise shows a message; when there
 * are some, it runs this dialog modally. Every change goes through apply, which sets both widgets
 * with their signals blocked and then the camera. Default pushes each control's defaultValue,
 * Cancel pushes back the value each control had when read, and OK keeps whatever was applied last.
 */
#include "ui/form_video_source.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9::ui {

namespace {
constexpr int kTitle = 6550;
constexpr int kNoControls = 6557;
constexpr int kDefault = 6556;

// Maps a control to its caption text id; the return after the switch covers values outside the
// listed enumerators.
int captionId(PictureControl c) {
    switch (c) {
    case PictureControl::Brightness: return 6551;
    case PictureControl::Contrast: return 6552;
    case PictureControl::Saturation: return 6553;
    case PictureControl::Hue: return 6554;
    case PictureControl::Gain: return 6555;
    }
    return 6551;
}

// Gives each slider an object name per control, with tbControl for any value not listed.
const char* controlName(PictureControl c) {
    switch (c) {
    case PictureControl::Brightness: return "tbBrightness";
    case PictureControl::Contrast: return "tbContrast";
    case PictureControl::Saturation: return "tbSaturation";
    case PictureControl::Hue: return "tbHue";
    case PictureControl::Gain: return "tbGain";
    }
    return "tbControl";
}

QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

FormVideoSource::FormVideoSource(Camera& camera, std::vector<PictureControlRange> controls, QWidget* parent)
    : QDialog(parent), camera_(camera) {
    setObjectName(QStringLiteral("FormVideoSource"));
    setWindowTitle(qs(text(kTitle)));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    rows_.reserve(controls.size());
    for (const PictureControlRange& c : controls) {
        Row row{c};
        // Taken before push_back, so each control's grid row equals its index in rows_.
        const int line = static_cast<int>(rows_.size());
        grid->addWidget(new QLabel(qs(text(captionId(c.control))), this), line, 0);
        row.slider = new QSlider(Qt::Horizontal, this);
        row.slider->setObjectName(QString::fromLatin1(controlName(c.control)));
        row.slider->setRange(c.minimum, c.maximum);
        row.slider->setSingleStep(c.step);
        // Values are set before any connection exists, so building the rows sends nothing to the
        // camera.
        row.slider->setValue(c.value);
        row.slider->setMinimumWidth(240);
        row.number = new QSpinBox(this);
        row.number->setRange(c.minimum, c.maximum);
        row.number->setSingleStep(c.step);
        row.number->setValue(c.value);
        grid->addWidget(row.slider, line, 1);
        grid->addWidget(row.number, line, 2);
        rows_.push_back(row);
    }
    // The connections are made after every row is pushed and capture the index rather than a Row
    // reference, so rows_[i] is looked up at call time.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        connect(rows_[i].slider, &QSlider::valueChanged, this, [this, i](int v) { apply(rows_[i], v); });
        connect(rows_[i].number, &QSpinBox::valueChanged, this, [this, i](int v) { apply(rows_[i], v); });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* defaults = buttons->addButton(qs(text(kDefault)), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("btDefault"));
    connect(defaults, &QPushButton::clicked, this, [this] { setDefaults(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel goes to the overridden reject, so the camera is restored on Cancel as well as on Esc.
    connect(buttons, &QDialogButtonBox::rejected, this, &FormVideoSource::reject);
    layout->addWidget(buttons);
}

void FormVideoSource::adjust(Camera& camera, OperatorHost& host, QWidget* parent) {
    std::vector<PictureControlRange> controls = camera.pictureControls();
    if (controls.empty()) {
        // A device without controls of its own may still bring its driver's dialog.
        if (!camera.showSourceDialog()) host.showMessage(text(kNoControls));
        return;
    }
    // The dialog lives on the stack and exec blocks until it closes, so the camera reference is
    // used only within this call.
    FormVideoSource dialog(camera, std::move(controls), parent);
    dialog.exec();
}

// Returns null for a control the camera did not report.
QSlider* FormVideoSource::slider(PictureControl control) const {
    for (const Row& r : rows_)
        if (r.range.control == control) return r.slider;
    return nullptr;
}

void FormVideoSource::apply(Row& row, int value) {
    // The blockers stop one widget's setValue from firing the other's valueChanged and re-entering
    // apply. Without them a single move would reach the camera more than once.
    const QSignalBlocker a(row.slider), b(row.number);
    row.slider->setValue(value);
    row.number->setValue(value);
    camera_.setPictureControl(row.range.control, value);
}

void FormVideoSource::setDefaults() {
    for (Row& r : rows_) apply(r, r.range.defaultValue);
}

void FormVideoSource::reject() {
    // Runs before QDialog::reject, so the camera already holds its opening values when exec
    // returns.
    for (Row& r : rows_) apply(r, r.range.value);  // the values found when the dialog opened
    QDialog::reject();
}

}  // namespace z9::ui
