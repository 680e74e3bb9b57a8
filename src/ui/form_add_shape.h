#pragma once
// The range dialog `FormAddShape` of the graphic view: which records to add to the drawing
// (add mode) or which elements to remove from it (delete mode). Leaving a field makes the range
// valid (a start of 0 or less becomes 1, a start above the end becomes the end); OK hands back the
// range made valid for the count.
#include <QDialog>
#include <optional>

#include "graphic/element_list.h"
#include "ui/dialog_captions.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace z9 {
class OperatorHost;
}

namespace z9::ui {

class FormAddShape : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Delete };

    FormAddShape(OperatorHost& host, QWidget* parent = nullptr);

    // Caption, label and presets ("1" … count) for the mode.
    void prepare(Mode mode, int count);
    Mode mode() const { return mode_; }
    // The range of the last OK.
    std::optional<graphic::Range> range() const { return range_; }

    QLineEdit* startEdit() const { return start_; }
    QLineEdit* endEdit() const { return end_; }
    QPushButton* okButton() const { return ok_; }

    // OK: both fields whole numbers, else the data-error message and the dialog stays.
    void okClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fixFields();
    // Title and label of the mode.
    void captionMode();

    OperatorHost& host_;
    Mode mode_ = Mode::Add;
    int count_ = 0;
    std::optional<graphic::Range> range_;
    QLabel* label_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CaptionList captions_;
};

}  // namespace z9::ui
