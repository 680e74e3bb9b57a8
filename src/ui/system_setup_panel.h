#pragma once
// The system setup panel `PanelSystemSetup` ("系統基本資料設定"): edits the machine's settings behind
// the access lock and writes ZETA900.SYS on OK.
#include <QFrame>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace z9::ui {

class MainWindow;

class SystemSetupPanel : public QFrame {
    Q_OBJECT
public:
    SystemSetupPanel(MainWindow* window, QWidget* parent);

    // Asks the access lock for the system-setup code; tests may replace the check.
    bool unlock();
    std::function<bool()> accessCheck;

    // Shows the settings in the controls (a records-per-part of 0 first becomes the list's count).
    void fill();
    // `ButtonSystemSetupOKClick`: takes the values, writes the file, closes all procedure panels.
    void ButtonSystemSetupOKClick();
    // `ButtonSystemSetupCancel`: closes without change.
    void ButtonSystemSetupCancelClick();

    QLineEdit* edit(const QString& objectName) const;
    QComboBox* combo(const QString& objectName) const;

private:
    QLineEdit* addEdit(const char* name, const char* initial, int row, int column);  // label by the caption table
    MainWindow* window_;
};

}  // namespace z9::ui
