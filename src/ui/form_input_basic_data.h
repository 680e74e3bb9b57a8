#pragma once
// The basic-data dialog `FormInputBasicData` ("基本資料輸入", heading "SPC 基本資料"): the header
// texts of a printed report, per report kind (the dialog's Tag), kept in the kind's file in the home
// folder. The sixteen labels are read-only until double-clicked; leaving one or pressing Enter makes
// it read-only again.
//
//   FormInputBasicData form(parent, home, host);
//   form.showForKind(8);                     // FormShow: caption, fresh fields, the kind's file
//   if (form.exec() == QDialog::Accepted) use(form.data());
#include <QDialog>
#include <array>
#include <filesystem>

#include "reports/basic_data.h"
#include "shell/home_folder.h"
#include "ui/dialog_captions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace z9 {
class OperatorHost;
}

namespace z9::ui {

class FormInputBasicData : public QDialog {
    Q_OBJECT
public:
    FormInputBasicData(QWidget* parent, const HomeFolder& home, OperatorHost& host);

    // FormShow for report kind `kind`: caption, sizes 20/16/10/12/12 and empty texts, the kind's file
    // (none yet: the fields stay empty), the controls of the kind.
    void showForKind(int kind);
    int kind() const { return kind_; }
    // The fields as they stand / into the fields.
    reports::BasicData data() const;
    void setData(const reports::BasicData& d);
    std::filesystem::path kindFile() const;

    // The buttons' handlers.
    void okClick();      // writes the kind's file, closes with OK
    void cancelClick();  // reloads the last file read, closes with Cancel
    void saveClick();    // "Save Input Basic Data"
    void loadClick();    // "Load Input Basic Data file"

    // A label made editable (as a double click does) / read-only again.
    void editLabel(int index);
    void finishLabel(int index);
    QLineEdit* label(int index) const { return labels_[static_cast<std::size_t>(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title of the report kind shown.
    void captionKind();
    void readFile(const std::filesystem::path& path);

    const HomeFolder& home_;
    OperatorHost& host_;
    int kind_ = reports::kMeasurementReportKind;
    std::filesystem::path lastLoaded_;
    reports::BasicData base_;  // labels as last read
    QLineEdit* company_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* brief_ = nullptr;
    std::array<QLineEdit*, reports::kLabelCount> labels_{};
    std::array<QLineEdit*, reports::kLabelCount> values_{};
    std::array<QComboBox*, reports::kSizeCount> sizes_{};
    std::array<QLabel*, reports::kSizeCount> sizeCaptions_{};
    std::array<QLabel*, 3> lineCaptions_{};
    QLineEdit* sample_ = nullptr;
    QLabel* sampleCaption_ = nullptr;
    CaptionList captions_;
    QCheckBox* valueType_ = nullptr;
};

}  // namespace z9::ui
