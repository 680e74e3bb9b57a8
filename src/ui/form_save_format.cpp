/*
 * Edits a copy, edited_, of the program's ReportFormat, shown as one row per report item with a
 * check box, a title and an order. Each control change first takes the typed titles into edited_
 * (takeTitles), then applies switchItem or moveItem, and redraws every row with showFormat.
 * updating_ stops that redraw from feeding back through the controls' own signals. Save and Load
 * use the OperatorHost file pickers for FMD files. O.K. writes edited_ to defaultFile_ and copies
 * it into format_. Cancel leaves format_ untouched.
 */
#include "ui/form_save_format.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <system_error>

#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9::ui {

namespace {
// NO., Brief, Pos X, Pos Y, Value, Remark, Standard, Up Tol, Low Tol, Errors, Result.
constexpr int kCaptions[kReportItems] = {4311, 4338, 4339, 4340, 4341, 4342, 4322, 4343, 4344, 4345, 4346};
}

FormSaveFormat::FormSaveFormat(ReportFormat& format, std::filesystem::path defaultFile, std::filesystem::path folder,
                               OperatorHost* host, QWidget* parent)
    : QDialog(parent), format_(format), defaultFile_(std::move(defaultFile)), folder_(std::move(folder)), host_(host) {
    setObjectName(QStringLiteral("FormSaveFormat"));
    // captions_ records each widget with its text id, so the closing followLanguage call can
    // re-caption them all when the language changes.
    captions_.add(this, 1007);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(captions_.add(new QLabel(this), 1462), 0, 0);
    grid->addWidget(captions_.add(new QLabel(this), 1463), 0, 1);
    grid->addWidget(captions_.add(new QLabel(this), 1464), 0, 2);
    // Items are numbered from 1; the arrays are indexed by item minus one.
    for (int i = 1; i <= kReportItems; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        checks_[k] = captions_.add(new QCheckBox(this), kCaptions[k]);
        checks_[k]->setObjectName(QStringLiteral("cb%1").arg(i));
        titles_[k] = new QLineEdit(QString::fromLatin1(ReportFormat::defaultTitle(i)), this);
        titles_[k]->setObjectName(QStringLiteral("ed%1").arg(i));
        titles_[k]->setMaxLength(19);
        orders_[k] = new QLineEdit(this);
        orders_[k]->setObjectName(QStringLiteral("edo%1").arg(i));
        orders_[k]->setFixedWidth(40);
        grid->addWidget(checks_[k], i, 0);
        grid->addWidget(titles_[k], i, 1);
        grid->addWidget(orders_[k], i, 2);
        connect(checks_[k], &QCheckBox::toggled, this, [this, i](bool on) { itemSwitched(i, on); });
        // editingFinished fires on Enter or when focus leaves, not on each key.
        connect(orders_[k], &QLineEdit::editingFinished, this, [this, i] { orderLeft(i); });
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* save = captions_.add(new QPushButton(this), 1424);
    save->setObjectName(QStringLiteral("btSave"));
    auto* load = captions_.add(new QPushButton(this), 1425);
    load->setObjectName(QStringLiteral("btLoad"));
    auto* ok = captions_.add(new QPushButton(this), 1168);
    ok->setObjectName(QStringLiteral("btOK"));
    auto* cancel = captions_.add(new QPushButton(this), 2002);
    cancel->setObjectName(QStringLiteral("btCancel"));
    for (auto* b : {save, load, ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(load, &QPushButton::clicked, this, [this] { btLoadClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Starts from the program's format; showFormat also sets edited_ to it.
    showFormat(format_);
    followLanguage(this, [this] { captions_.apply(); });
}

void FormSaveFormat::reload() {
    // Falls back to format_ when defaultFile_ is missing or loadReportFormatFile returns false.
    edited_ = format_;
    std::error_code ec;
    if (std::filesystem::exists(defaultFile_, ec)) {
        ReportFormat f;
        if (loadReportFormatFile(defaultFile_, f, host_)) edited_ = f;
    }
    showFormat(edited_);
}

void FormSaveFormat::showFormat(const ReportFormat& f) {
    edited_ = f;
    // setChecked emits toggled, which calls itemSwitched; updating_ makes those calls return at
    // once during the redraw.
    updating_ = true;
    for (int i = 1; i <= kReportItems; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const ReportItem& item = f.items[k];
        checks_[k]->setChecked(item.on);
        // An empty title is shown as the item's default title.
        titles_[k]->setText(item.title.empty() ? QString::fromLatin1(ReportFormat::defaultTitle(i))
                                               : QString::fromStdString(item.title));
        // An item that is off shows an empty order, and its title and order edits are disabled.
        orders_[k]->setText(item.on ? QString::number(item.order) : QString());
        titles_[k]->setEnabled(item.on);
        orders_[k]->setEnabled(item.on);
    }
    updating_ = false;
}

void FormSaveFormat::takeTitles() {
    for (int i = 1; i <= kReportItems; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // The titles are taken before the rules run, so text typed but not yet applied survives
        // the redraw.
        edited_.items[k].title = titles_[k]->text().toStdString();
    }
    edited_.normalise();
}

void FormSaveFormat::itemSwitched(int item, bool on) {
    if (updating_) return;
    takeTitles();
    edited_.switchItem(item, on);
    showFormat(edited_);
}

void FormSaveFormat::orderLeft(int item) {
    if (updating_) return;
    const std::size_t k = static_cast<std::size_t>(item - 1);
    // Order edits of an item that is off are ignored.
    if (!edited_.items[k].on) return;
    bool ok = false;
    // Text that is not a number skips moveItem, and the redraw puts the old order back; typing "x"
    // shows the previous number again.
    const int order = orders_[k]->text().trimmed().toInt(&ok);
    takeTitles();
    if (ok) edited_.moveItem(item, order);
    showFormat(edited_);
}

void FormSaveFormat::btSaveClick() {
    if (!host_) return;
    takeTitles();
    FileDialogRequest r;
    r.title = text(1465);
    r.folder = folder_.string();
    r.filter = "*.FMD (*.FMD)";
    r.defaultSuffix = "FMD";
    // A cancelled picker saves nothing.
    if (auto path = host_->pickSaveFile(r)) saveReportFormatFile(*path, edited_, host_);
}

void FormSaveFormat::btLoadClick() {
    if (!host_) return;
    FileDialogRequest r;
    r.title = text(1466);
    r.folder = folder_.string();
    r.filter = "*.FMD (*.FMD)";
    r.defaultSuffix = "FMD";
    if (auto path = host_->pickOpenFile(r)) {
        ReportFormat f;
        loadReportFormatFile(*path, f, host_);  // what was read before a bad line stays
        // The loaded format replaces edited_ with any unsaved changes; format_ changes only on
        // O.K.
        showFormat(f);
    }
}

void FormSaveFormat::btOKClick() {
    // Takes titles typed into a field that is still focused.
    takeTitles();
    saveReportFormatFile(defaultFile_, edited_, host_);
    format_ = edited_;
    accept();
}

}  // namespace z9::ui
