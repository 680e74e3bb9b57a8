#pragma once
// The copy connect dialog `FormCopyConnect` ("拷貝連板"): copies a block of records onto a second
// panel position given by a base record and the target base point, turned by 0/90/180/270 degrees
// and mirrored when chosen. `ButtonSet` takes the target base point from the stage position through
// the readStage hook. "確  定" hands the typed texts to the core (applyCopyConnect) once.
#include <QDialog>
#include <functional>
#include <optional>

#include "data/edit_ops.h"
#include "ui/dialog_captions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace z9::ui {

class MainWindow;

class FormCopyConnect : public QDialog {
    Q_OBJECT
public:
    struct StagePosition {
        double x = 0.0, y = 0.0;  // workpiece position in µm
    };

    explicit FormCopyConnect(MainWindow& window);

    // Reads the stage position for ButtonSet (nullopt: the read failed, the fields stay).
    std::function<std::optional<StagePosition>()> readStage;

    // The presets (range 1..1, base 1, point 0, no rotation, no mirror); the form is created once and
    // keeps what was typed between openings.
    void resetFields();
    // Before each opening: the unit label and the focus on the first field.
    void prepare();
    const CopyConnectResult& result() const { return result_; }

    QLineEdit* field(ConnectField f) const;
    QComboBox* rotationBox() const { return rotation_; }
    QComboBox* mirrorBox() const { return mirror_; }
    QCheckBox* newOriginBox() const { return newOrigin_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* okButton() const { return ok_; }

    void buttonSetClick();
    void buttonOKClick();

private:
    QLineEdit* makeNumber(const char* name, int maxLength);

    MainWindow& window_;
    CopyConnectResult result_;
    QLabel* unit_ = nullptr;
    QLineEdit* no1_ = nullptr;
    QLineEdit* no2_ = nullptr;
    QLineEdit* no3_ = nullptr;
    QLineEdit* x_ = nullptr;
    QLineEdit* y_ = nullptr;
    QPushButton* set_ = nullptr;
    QComboBox* rotation_ = nullptr;
    QComboBox* mirror_ = nullptr;
    QCheckBox* newOrigin_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CaptionList captions_;
};

}  // namespace z9::ui
