#pragma once
// The range dialog `FormCopy`: one dialog for every range operation of the edit menus (copy, data
// and origin offset, rotation, mirrors, expansion correction, centre of gravity, delete, multi
// origin, tolerances, angle input) and the relation records 211–220. prepare(op) shows the fields
// of the operation with their labels and presets; "確  定" hands the typed texts to the core
// operation once. A refused check leaves the dialog open with the focus on the field named by the
// core; a successful one closes it with Accepted and result() tells the caller what to refresh.
#include <QDialog>

#include "data/edit_ops.h"
#include "ui/dialog_captions.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace z9::ui {

class MainWindow;

class FormCopy : public QDialog {
    Q_OBJECT
public:
    explicit FormCopy(MainWindow& window);

    // Prepares the dialog for operation `op` (its Tag): title, visible fields, labels, presets.
    void prepare(int op);
    int operation() const { return op_; }
    // What the last successful "確  定" did.
    const RangeResult& result() const { return result_; }

    QLineEdit* field(RangeField f) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "確  定": runs the operation; closes the dialog when it succeeded.
    void buttonOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A labelled edit in `row`; a caption id of 0 leaves the label to prepare().
    QLineEdit* addField(const char* name, QLabel*& label, int captionId, int row);
    void fitDegrees();
    void focusNextVisible(QLineEdit* from);

    MainWindow& window_;
    int op_ = 0;
    RangeResult result_;
    QLabel* unit_ = nullptr;
    QLabel* lbStart_ = nullptr;
    QLabel* lbEnd_ = nullptr;
    QLabel* lbOffsetX_ = nullptr;
    QLabel* lbOffsetY_ = nullptr;
    QLabel* lbRotation_ = nullptr;
    QLabel* lbDegrees_ = nullptr;
    QLabel* lbCopies_ = nullptr;
    QLabel* lbOrigin_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* offsetX_ = nullptr;
    QLineEdit* offsetY_ = nullptr;
    QLineEdit* rotation_ = nullptr;
    QLineEdit* copies_ = nullptr;
    QLineEdit* origin_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CaptionList captions_;
};

}  // namespace z9::ui
