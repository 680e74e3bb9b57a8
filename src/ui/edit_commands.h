#pragma once
// The record-editing commands of the main window: the Edit menu (`miEdit`: modify with F5, copy,
// copy connect, delete, data and origin offset, rotation, mirrors, expansion correction, multi
// origin, tolerances), the menu "編輯量測" (`miEditM`: centre of gravity and the relation records
// miETwoPoint … miEPoint2CCut), the kind switch button `btchange` beside the grid and the Delete key
// on the video tab. The dialogs FormModify, FormCopy and FormCopyConnect are created once here.
//
//   EditCommands& e = window.editCommands();
//   e.stopOnOutOfTolerance();        // the switch btStop toggles; the re-check run reads it
//   e.angleInput(current);           // FormCopy in its angle mode, for the angle-input command
//   e.startRelation(211);            // reopens the range dialog of a relation kind (Enter key)
#include <QObject>
#include <functional>
#include <optional>

#include "station/station.h"
#include "ui/form_copy_connect.h"

class QDialog;
class QPushButton;

namespace z9::ui {

class MainWindow;
class FormCopy;
class FormModify;

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(MainWindow& window, Station& station);

    FormModify* formModify() const { return modify_; }
    FormCopy* formCopy() const { return copy_; }
    FormCopyConnect* formCopyConnect() const { return connect_; }
    QPushButton* changeButton() const { return change_; }

    // The stop-on-out-of-tolerance switch (btStop of the modify dialog).
    bool& stopOnOutOfTolerance() { return stopOnOutOfTolerance_; }

    // Adds the origin offset typed in operation 3 (µm, workpiece directions) to the work origin.
    // Default: turned into machine directions by the coordinate model of the machine link.
    std::function<void(double dx, double dy)> shiftWorkOrigin;

    // --- handlers ---
    void miModifyClick();
    // Opens the range dialog for operation `op` (1–11, 211–220); true when it was applied.
    bool runRangeOperation(int op);
    // A relation command (211–220) or the centre of gravity (250): sets the current kind and opens
    // the range dialog.
    bool startRelation(int kind);
    void miCopyConnectClick();
    void btchangeClick();
    // The Delete key: the selected record with its dependants; true when records were removed.
    bool deleteSelected();
    // The range dialog in its angle mode with `current` in EditRotation; the typed angle on OK.
    std::optional<double> angleInput(double current);

private:
    void buildMenus();
    static int runDialog(QDialog* dialog);

    MainWindow& window_;
    Station& station_;
    FormModify* modify_ = nullptr;
    FormCopy* copy_ = nullptr;
    FormCopyConnect* connect_ = nullptr;
    QPushButton* change_ = nullptr;
    bool stopOnOutOfTolerance_ = false;
};

}  // namespace z9::ui
