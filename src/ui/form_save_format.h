#pragma once
// The report-format dialog `FormSaveFormat` ("Data format on report"): eleven items, each with a
// check box, a title and an order; Save / Load of FMD files; O.K. writes "DataForm.FMD" and applies.
#include <QDialog>
#include <array>
#include <filesystem>

#include "data/report_format.h"
#include "ui/dialog_captions.h"

class QCheckBox;
class QLineEdit;

namespace z9 {
class OperatorHost;
}

namespace z9::ui {

class FormSaveFormat : public QDialog {
    Q_OBJECT
public:
    // `format` is the program's setting: O.K. writes it to `defaultFile` and keeps it.
    FormSaveFormat(ReportFormat& format, std::filesystem::path defaultFile, std::filesystem::path folder,
                   OperatorHost* host, QWidget* parent = nullptr);

    // Reads `defaultFile` (when it exists) into the controls, as the dialog does when shown.
    void reload();
    // Shows the controls of `f`.
    void showFormat(const ReportFormat& f);
    const ReportFormat& edited() const { return edited_; }

    void btSaveClick();
    void btLoadClick();
    void btOKClick();

    QCheckBox* check(int item) const { return checks_[static_cast<std::size_t>(item - 1)]; }
    QLineEdit* titleEdit(int item) const { return titles_[static_cast<std::size_t>(item - 1)]; }
    QLineEdit* orderEdit(int item) const { return orders_[static_cast<std::size_t>(item - 1)]; }
    void setHost(OperatorHost* host) { host_ = host; }

private:
    void itemSwitched(int item, bool on);
    void orderLeft(int item);
    void takeTitles();

    ReportFormat& format_;
    ReportFormat edited_;
    std::filesystem::path defaultFile_;
    std::filesystem::path folder_;
    OperatorHost* host_;
    std::array<QCheckBox*, kReportItems> checks_{};
    std::array<QLineEdit*, kReportItems> titles_{};
    std::array<QLineEdit*, kReportItems> orders_{};
    bool updating_ = false;
    CaptionList captions_;
};

}  // namespace z9::ui
