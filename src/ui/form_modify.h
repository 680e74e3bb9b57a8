#pragma once
// The modify dialog `FormModify` ("Modify Data", F5): shows one record's position, remark, origin,
// nominal value, tolerances and values with the labels of its kind, the grid view mode and the
// stop-on-out-of-tolerance switch. "O.K." hands the texts to the core (applyModify); a refused
// check keeps the dialog open with the focus on the field the core names.
#include <QDialog>
#include <optional>

#include "data/modify_ops.h"
#include "ui/dialog_captions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace z9::ui {

class MainWindow;

class FormModify : public QDialog {
    Q_OBJECT
public:
    // `stopSwitch`: the stop-on-out-of-tolerance switch that btStop toggles (the re-check reads it).
    FormModify(MainWindow& window, bool& stopSwitch);

    // Fills the dialog for grid row `row`; false (after the core's message) on the empty last row.
    bool load(int row);
    // The texts as typed (what "O.K." hands to the core).
    ModifyDialogState typed() const;
    // The last result of "O.K.".
    const ModifyResult& result() const { return result_; }
    int row() const { return state_.row; }

    QLineEdit* field(ModifyField f) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* stopButton() const { return stop_; }
    QComboBox* viewModeBox() const { return viewMode_; }

    void btOKClick();
    void btStopClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* makeEdit(const char* name);
    void showStop();

    MainWindow& window_;
    bool& stop_on_;
    ModifyDialogState state_;
    ModifyResult result_;
    QLabel* labelRecord_ = nullptr;
    QLabel* labelUnit_ = nullptr;
    QLineEdit* brief_ = nullptr;
    QLineEdit* x_ = nullptr;
    QLineEdit* y_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QLineEdit* origin_ = nullptr;
    QLabel* lbNominal_ = nullptr;
    QLabel* lbUpTol_ = nullptr;
    QLabel* lbLowTol_ = nullptr;
    QLabel* lbValue1_ = nullptr;
    QLabel* lbValue2_ = nullptr;
    QLineEdit* nominal_ = nullptr;
    QLineEdit* upTol_ = nullptr;
    QLineEdit* lowTol_ = nullptr;
    QLineEdit* value1_ = nullptr;
    QLineEdit* value2_ = nullptr;
    QComboBox* viewMode_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CaptionList captions_;
};

}  // namespace z9::ui
