/*
 * Builds the basic-data dialog and moves its contents between widgets and reports::BasicData.
 * data() and setData() are the only bridge between the two, so showForKind, the file reads and the
 * OK, Save and Load buttons all go through them. showForKind sets the kind, copies the current
 * fields with their values cleared, reads the kind's file from the home folder and shows or hides
 * controls by kind. lastLoaded_ records the last file read, so Cancel can read it again. Label
 * edits stay read-only until a double-click caught in eventFilter, and go back to read-only on
 * focus loss, Enter or editingFinished.
 */
#include "ui/form_input_basic_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The value edit beside label i (left column rows 1-8, then the right column).
constexpr const char* kValueEdits[reports::kLabelCount] = {
    "EditName", "EditPartsNO", "EditDate", "EditCustomer", "EditInspector", "EditReportType", "EditControlNO",
    "EditFormNO", "EditUnit", "EditMaterial", "EditThickness", "EditPeriod", "EditCheckMethod", "EditLine",
    "EditMeasure", "EditQCCharacter"};

// The combo boxes in the order of reports::Size (the file's order).
constexpr const char* kSizeBoxes[reports::kSizeCount] = {"ComboBoxBrief", "ComboBoxComp", "ComboBoxItem",
                                                         "ComboBoxReportName", "ComboBoxReportText"};
constexpr int kSizeCaptions[reports::kSizeCount] = {4338, 1469, 1472, 1473, 1474};  // Brief, Company, Items, Report Name, Report Text

}  // namespace

FormInputBasicData::FormInputBasicData(QWidget* parent, const HomeFolder& home, OperatorHost& host)
    : QDialog(parent), home_(home), host_(host) {
    setObjectName(QStringLiteral("FormInputBasicData"));
    setWindowTitle(tx(1467));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* heading = captions_.add(new QLabel(this), 1468);
    heading->setObjectName(QStringLiteral("LabelHeading"));
    QFont hf = heading->font();
    hf.setPointSize(14);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* lines = new QGridLayout;
    // Each caption is stored at its row in lineCaptions_ so showForKind can hide it; `row` must be
    // 0..2 to fit that array.
    auto lineEdit = [&](int row, const char* name, int captionId) {
        auto* cap = captions_.add(new QLabel(this), captionId);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        lines->addWidget(cap, row, 0);
        lines->addWidget(e, row, 1);
        lineCaptions_[static_cast<std::size_t>(row)] = cap;
        return e;
    };
    company_ = lineEdit(0, "EditComp", 1469);
    title_ = lineEdit(1, "EditReportTitle", 1470);
    brief_ = lineEdit(2, "EditRepoetBrief", 1471);
    layout->addLayout(lines);

    auto* pairs = new QGridLayout;
    // Label i sits at row i % 8, in columns 0/1 for the first eight and 2/3 after that; for
    // example i = 10 lands on row 2, label in column 2 and value in column 3.
    for (int i = 0; i < reports::kLabelCount; ++i) {
        auto* l = new QLineEdit(this);
        l->setObjectName(QString::fromLatin1(reports::labelKey(i)));
        // Sixteen characters, the same limit setData applies with left(16).
        l->setMaxLength(16);
        l->setAlignment(Qt::AlignRight);
        l->setReadOnly(true);
        l->setFrame(false);
        // The filter turns a double-click into editing and Enter or focus loss back into
        // read-only.
        l->installEventFilter(this);
        connect(l, &QLineEdit::editingFinished, this, [this, i] { finishLabel(i); });
        auto* v = new QLineEdit(this);
        v->setObjectName(QString::fromLatin1(kValueEdits[i]));
        const int row = i % 8;
        const int col = i < 8 ? 0 : 2;
        pairs->addWidget(l, row, col);
        pairs->addWidget(v, row, col + 1);
        labels_[static_cast<std::size_t>(i)] = l;
        values_[static_cast<std::size_t>(i)] = v;
    }
    layout->addLayout(pairs);

    auto* sizes = new QHBoxLayout;
    for (int i = 0; i < reports::kSizeCount; ++i) {
        auto* cap = captions_.add(new QLabel(this), kSizeCaptions[i]);
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(kSizeBoxes[i]));
        // Item k shows kMinPoints + k, so BasicData::sizeIndex holds a combo index, not a point
        // size.
        for (int pt = reports::kMinPoints; pt <= reports::kMaxPoints; ++pt) box->addItem(QString::number(pt));
        sizes->addWidget(cap);
        sizes->addWidget(box);
        sizes_[static_cast<std::size_t>(i)] = box;
        sizeCaptions_[static_cast<std::size_t>(i)] = cap;
    }
    layout->addLayout(sizes);

    auto* extra = new QHBoxLayout;
    sampleCaption_ = captions_.add(new QLabel(this), 1475);
    sample_ = new QLineEdit(this);
    sample_->setObjectName(QStringLiteral("EditSample"));
    valueType_ = captions_.add(new QCheckBox(this), 1476);
    valueType_->setObjectName(QStringLiteral("cbValueType"));
    extra->addWidget(sampleCaption_);
    extra->addWidget(sample_);
    extra->addWidget(valueType_);
    extra->addStretch();
    layout->addLayout(extra);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, int captionId, void (FormInputBasicData::*handler)()) {
        auto* b = captions_.add(new QPushButton(this), captionId);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so Enter in one of the edits does not press one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    button("ButtonInputBasicDataOK", 1168, &FormInputBasicData::okClick);
    button("ButtonInputBasicDataCancel", 2002, &FormInputBasicData::cancelClick);
    button("ButtonInputBasicDataSave", 1424, &FormInputBasicData::saveClick);
    button("ButtonInputBasicDataLoad", 1425, &FormInputBasicData::loadClick);
    layout->addLayout(buttons);
    // Starts the widgets from a default BasicData so every combo has a current index.
    setData(reports::BasicData{});
    followLanguage(this, [this] {
        captions_.apply();
        // The window title is not in captions_, so captionKind sets it again in the new language.
        captionKind();
    });
}

void FormInputBasicData::captionKind() {
    const reports::ReportKind& k = reports::reportKind(kind_);
    // A kind whose captionId is 0 falls back to the generic title 1467.
    setWindowTitle(tx(k.captionId != 0 ? k.captionId : 1467));
}

std::filesystem::path FormInputBasicData::kindFile() const { return home_.file(reports::reportKind(kind_).file); }

void FormInputBasicData::showForKind(int kind) {
    kind_ = kind;
    captionKind();
    // A copy of the current fields goes through clearValues and has showValueType switched off
    // before the kind's file is read onto them.
    reports::BasicData fresh = data();
    fresh.clearValues();
    fresh.showValueType = false;
    setData(fresh);
    sample_->clear();
    lastLoaded_ = kindFile();
    // A missing file leaves the fields as just cleared.
    readFile(lastLoaded_);
    // Kinds 10 and 11 hide the three header lines and the size boxes. The sample field is shown
    // only for kinds 3 and 31, and the value-type box only for kMeasurementReportKind.
    const bool headerLines = kind != 10 && kind != 11;
    for (QWidget* w : {static_cast<QWidget*>(company_), static_cast<QWidget*>(title_), static_cast<QWidget*>(brief_)})
        w->setVisible(headerLines);
    for (QLabel* l : lineCaptions_) l->setVisible(headerLines);
    for (int i = 0; i < reports::kSizeCount; ++i) {
        sizes_[static_cast<std::size_t>(i)]->setVisible(headerLines);
        sizeCaptions_[static_cast<std::size_t>(i)]->setVisible(headerLines);
    }
    sample_->setVisible(kind == 3 || kind == 31);
    sampleCaption_->setVisible(kind == 3 || kind == 31);
    valueType_->setVisible(kind == reports::kMeasurementReportKind);
}

void FormInputBasicData::readFile(const std::filesystem::path& path) {
    // Starts from the current fields, so whatever the file does not set keeps its shown value.
    // Only a full read reaches setData; for a missing or unreadable file the fields are left as
    // they were.
    reports::BasicData d = data();
    std::string error;
    switch (reports::readBasicDataFile(path, d, &error)) {
        case reports::ReadResult::Read: setData(d); break;
        case reports::ReadResult::Missing: break;  // a kind used for the first time
        case reports::ReadResult::Unreadable: host_.showMessage(reports::kCantReadBasicData); break;
    }
}

reports::BasicData FormInputBasicData::data() const {
    using reports::Value;
    reports::BasicData d;
    d[Value::Company] = ss(company_->text());
    d[Value::ReportTitle] = ss(title_->text());
    d[Value::Brief] = ss(brief_->text());
    for (int i = 0; i < reports::kLabelCount; ++i) {
        // Label i's value goes into the BasicData slot named by kLabelValue[i]; its caption goes
        // into labels[i].
        d[reports::kLabelValue[static_cast<std::size_t>(i)]] = ss(values_[static_cast<std::size_t>(i)]->text());
        d.labels[static_cast<std::size_t>(i)] = ss(labels_[static_cast<std::size_t>(i)]->text());
    }
    for (int i = 0; i < reports::kSizeCount; ++i)
        d.sizeIndex[static_cast<std::size_t>(i)] = std::max(0, sizes_[static_cast<std::size_t>(i)]->currentIndex());
    d.showValueType = valueType_->isChecked();
    return d;
}

void FormInputBasicData::setData(const reports::BasicData& d) {
    using reports::Value;
    company_->setText(qs(d[Value::Company]));
    title_->setText(qs(d[Value::ReportTitle]));
    brief_->setText(qs(d[Value::Brief]));
    for (int i = 0; i < reports::kLabelCount; ++i) {
        values_[static_cast<std::size_t>(i)]->setText(qs(d[reports::kLabelValue[static_cast<std::size_t>(i)]]));
        labels_[static_cast<std::size_t>(i)]->setText(qs(d.labels[static_cast<std::size_t>(i)]).left(16));
    }
    for (int i = 0; i < reports::kSizeCount; ++i)
        sizes_[static_cast<std::size_t>(i)]->setCurrentIndex(d.sizeIndex[static_cast<std::size_t>(i)]);
    valueType_->setChecked(d.showValueType);
}

void FormInputBasicData::okClick() {
    // A failed write only shows a message; the dialog still closes as accepted.
    if (!reports::writeBasicDataFile(kindFile(), data(), kind_)) host_.showMessage(reports::kCantWriteBasicData);
    accept();
}

void FormInputBasicData::cancelClick() {
    // Clears the values, then reads lastLoaded_ again, so edits since the last read are dropped.
    // With no file read yet the fields stay cleared.
    reports::BasicData fresh = data();
    fresh.clearValues();
    setData(fresh);
    if (!lastLoaded_.empty()) readFile(lastLoaded_);
    reject();
}

void FormInputBasicData::saveClick() {
    FileDialogRequest r;
    r.title = text(1477);
    r.folder = home_.root().string();
    r.filter = "*.Dat (*.Dat)";
    r.defaultSuffix = "Dat";
    const std::optional<std::string> file = host_.pickSaveFile(r);
    if (!file) return;
    // Writes to the chosen file only; the kind's own file changes only through OK, and lastLoaded_
    // is left as it is.
    if (!reports::writeBasicDataFile(*file, data(), kind_)) host_.showMessage(reports::kCantWriteBasicData);
}

void FormInputBasicData::loadClick() {
    FileDialogRequest r;
    r.title = text(1478);
    r.folder = home_.root().string();
    r.filter = "*.Dat (*.Dat)";
    r.defaultSuffix = "Dat";
    const std::optional<std::string> file = host_.pickOpenFile(r);
    if (!file) return;
    // A later Cancel reads this file again instead of the kind's file.
    lastLoaded_ = *file;
    readFile(lastLoaded_);
}

void FormInputBasicData::editLabel(int index) {
    QLineEdit* l = labels_[static_cast<std::size_t>(index)];
    l->setReadOnly(false);
    l->setFrame(true);
    l->setFocus();
}

void FormInputBasicData::finishLabel(int index) {
    QLineEdit* l = labels_[static_cast<std::size_t>(index)];
    l->setReadOnly(true);
    l->setFrame(false);
}

// Only the label edits are handled. The double-click is consumed to start editing. Focus loss ends
// editing but is passed on so the edit still loses focus normally. Enter is consumed after ending
// editing, so it goes no further.
bool FormInputBasicData::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < reports::kLabelCount; ++i) {
        if (watched != labels_[static_cast<std::size_t>(i)]) continue;
        if (event->type() == QEvent::MouseButtonDblClick) {
            editLabel(i);
            return true;
        }
        if (event->type() == QEvent::FocusOut) finishLabel(i);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                finishLabel(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace z9::ui
