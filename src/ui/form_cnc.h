#pragma once
// The drill-import dialogs: FormCNC ("Load CNC file": unit, zero suppression, coordinates, digit
// format, automatic or by hand, the file name), FormCNCTools ("CNC Tools and DIA table": one row per
// tool of the list, a diameter typed or read from a tool file) and FormCNCTolerance ("CNC Tolerance":
// the standard file, the X,Y tolerance and the per-tool diameter tolerances).
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "programs/cnc_standard.h"
#include "programs/cnc_tools.h"
#include "programs/drill_import.h"
#include "shell/units.h"
#include "ui/dialog_captions.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace z9::ui {

class FormCNC : public QDialog {
    Q_OBJECT
public:
    explicit FormCNC(QWidget* parent);
    // The dialog shows `s`; settings() reads the controls back.
    void fill(const programs::DrillSettings& s, const std::string& file);
    programs::DrillSettings settings() const;
    std::string fileName() const;
    QLineEdit* editCNCName() const { return name_; }
    // EditCNCNameDblClick: asks for the file (set by the owner).
    std::function<void()> pickFile;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QButtonGroup* unit_;
    QButtonGroup* zeros_;
    QButtonGroup* coord_;
    QButtonGroup* type_;
    QButtonGroup* auto_;
    QLineEdit* name_;
    CaptionList captions_;
};

class FormCNCTools : public QDialog {
    Q_OBJECT
public:
    explicit FormCNCTools(QWidget* parent);
    // FormShow: the rows and "Unit : <name>"; an empty row last.
    void fill(const std::vector<programs::ToolRow>& rows, const std::string& unitName);
    // The rows but the last, as typed.
    std::vector<programs::ToolRow> rows() const;
    // Fills diameters of listed tools from a tool file's text; false with the refusal in `why`.
    bool loadToolText(const std::string& text, std::string& why);
    QTableWidget* grid() const { return grid_; }
    // ButtonOK: applies the table (set by the owner); the dialog closes only when it returns true.
    std::function<bool()> apply;
    // ButtonLoadToolFileClick (set by the owner).
    std::function<void()> loadToolFile;

private:
    void setRows(const std::vector<programs::ToolRow>& rows);
    void cellChanged(int row, int column);
    QTableWidget* grid_;
    QLabel* unit_;
    std::string unitName_;
    bool filling_ = false;
    CaptionList captions_;
};

class FormCNCTolerance : public QDialog {
    Q_OBJECT
public:
    explicit FormCNCTolerance(QWidget* parent);
    // FormShow: the tolerance in the display unit (an X,Y field that is 0 shows ±10 µm).
    void fill(const programs::CncTolerance& t, const DisplayState& d);
    // The typed tolerance in µm; false with a message when a field is no number.
    bool read(programs::CncTolerance& t, const DisplayState& d, std::string& why) const;
    QLineEdit* editSTDFile() const { return stdFile_; }
    QLineEdit* editUpTol() const { return up_; }
    QLineEdit* editLowTol() const { return low_; }
    QTableWidget* grid() const { return grid_; }
    // EditSTDFileDblClick (set by the owner).
    std::function<void()> loadStdFile;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* stdFile_;
    QLineEdit* up_;
    QLineEdit* low_;
    QTableWidget* grid_;
    QLabel* unit_;
    std::string unitName_;
    CaptionList captions_;
};

}  // namespace z9::ui
