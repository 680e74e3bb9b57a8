#pragma once
// FormDataComparison ("CNC  Data Comparison", F9): standard, measured and deviation of every hole in
// a twelve-column grid whose rows are formatted when shown, a deviation beyond its limits in red; the
// X,Y tolerance can be changed and the grid updated (btReRun); the two text reports are appended to a
// chosen file (btSave, Button1); btPrint checks what the hole report needs.
#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <string>

#include "programs/cnc_standard.h"
#include "shell/units.h"
#include "ui/dialog_captions.h"

class QLineEdit;
class QTableView;

namespace z9::ui {

// The grid sgCNCDataComp over a Comparison: rows are formatted on demand.
class ComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ComparisonModel(const programs::Comparison& c, const DisplayState& d, QObject* parent)
        : QAbstractTableModel(parent), c_(c), d_(d) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : c_.count(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 12; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Out of tolerance: drawn red with black text.
    bool isRed(int row, int column) const;

private:
    const programs::Comparison& c_;
    const DisplayState& d_;
};

class FormDataComparison : public QDialog {
    Q_OBJECT
public:
    FormDataComparison(const DisplayState& display, QWidget* parent);
    // FormShow: builds the comparison with the tolerance's X,Y limits; the message when it cannot.
    std::optional<std::string> prepare(const MeasureList& list, const programs::CncStandardList& standards,
                                    programs::CncTolerance& tolerance);
    // btReRun: the typed X,Y tolerance back into the tolerance, then the grid again; false when a
    // field is no number.
    bool reRun();
    // btSave / Button1: the report appended to `path`.
    bool saveReport(const std::string& path, bool xyOnly, std::string* error = nullptr);
    // btPrint's checks; the message, or nothing when the hole report can be printed.
    std::optional<std::string> printCheck() const;

    const programs::Comparison& comparison() const { return comparison_; }
    ComparisonModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    QLineEdit* edUpTol() const { return up_; }
    QLineEdit* edLowTol() const { return low_; }
    // Asks for the report file (set by the owner); empty when cancelled.
    std::function<std::string()> pickReportFile;
    std::function<void(const std::string&)> message;
    // Prints the hole report once btPrint's checks pass (set by the owner of the printing).
    std::function<void()> print;

private:
    const DisplayState& display_;
    const MeasureList* list_ = nullptr;
    const programs::CncStandardList* standards_ = nullptr;
    programs::CncTolerance* tolerance_ = nullptr;
    programs::Comparison comparison_;
    ComparisonModel* model_;
    QTableView* grid_;
    QLineEdit* up_;
    QLineEdit* low_;
    CaptionList captions_;
};

}  // namespace z9::ui
