/*
 * A fixed-size range dialog with two edits, whose owner calls prepare() before each showing to set
 * the mode, the record count and the presets. Focus leaving either edit goes through eventFilter
 * to fixFields, which corrects the start field. okClick runs the same correction, parses both
 * texts and keeps graphic::clampRange's result against the count, closing only when that result
 * holds a value. prepare() empties range_, so after a cancel range() holds nothing from an earlier
 * showing.
 */
#include "ui/form_add_shape.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/operator_host.h"
#include "shell/texts.h"
#include "shell/units.h"

namespace z9::ui {

namespace {
constexpr int kDataError = 6285;  // "Data error, Please input again."
}  // namespace

FormAddShape::FormAddShape(OperatorHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("FormAddShape"));
    setFixedSize(300, 130);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setGeometry(16, 12, 270, 20);
    start_ = new QLineEdit(this);
    start_->setObjectName(QStringLiteral("EditStart"));
    start_->setGeometry(16, 40, 110, 24);
    auto* dash = new QLabel(QStringLiteral("~"), this);
    dash->setGeometry(138, 40, 20, 24);
    end_ = new QLineEdit(this);
    end_->setObjectName(QStringLiteral("EditEnd"));
    end_->setGeometry(166, 40, 110, 24);
    // captions_.add hands the button back and keeps its caption id, so captions_.apply() can set
    // the text again after a language change.
    ok_ = captions_.add(new QPushButton(this), 2003);
    ok_->setObjectName(QStringLiteral("BitBtnOK"));
    ok_->setGeometry(40, 84, 100, 30);
    ok_->setDefault(true);
    cancel_ = captions_.add(new QPushButton(this), 2002);
    cancel_->setObjectName(QStringLiteral("BitBtnCancel"));
    cancel_->setGeometry(160, 84, 100, 30);
    connect(ok_, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Both edits are filtered so their FocusOut events reach eventFilter and trigger the
    // correction.
    start_->installEventFilter(this);
    end_->installEventFilter(this);
    // Mode texts are not kept in captions_, so captionMode() must run here as well as
    // captions_.apply().
    followLanguage(this, [this] {
        captions_.apply();
        captionMode();
    });
}

void FormAddShape::captionMode() {
    setWindowTitle(tx(mode_ == Mode::Add ? 6220 : 6222));
    label_->setText(tx(mode_ == Mode::Add ? 6221 : 6223));
}

void FormAddShape::prepare(Mode mode, int count) {
    mode_ = mode;
    count_ = count;
    // range_ stays empty until an OK in this showing succeeds.
    range_.reset();
    captionMode();
    start_->setText(QStringLiteral("1"));
    // With count 5 the fields preset to "1" ~ "5".
    end_->setText(QString::number(count));
    start_->setFocus();
}

bool FormAddShape::eventFilter(QObject* watched, QEvent* event) {
    // The base filter's result is still returned, so the edit goes on to handle its own FocusOut.
    if ((watched == start_ || watched == end_) && event->type() == QEvent::FocusOut) fixFields();
    return QDialog::eventFilter(watched, event);
}

// On leaving a field: a start of 0 or less becomes 1; a start above the end becomes the end.
void FormAddShape::fixFields() {
    int a = 0, b = 0;
    // A field that does not parse is left as typed, and only the checks that need it are skipped.
    const bool okA = parseWholeInt(start_->text().toStdString(), a);
    const bool okB = parseWholeInt(end_->text().toStdString(), b);
    if (okA && a <= 0) {
        a = 1;
        start_->setText(QStringLiteral("1"));
    }
    // Only the start field is rewritten: start "7" with end "3" becomes "3"; the end field is
    // never changed.
    if (okA && okB && a > b) start_->setText(QString::number(b));
}

void FormAddShape::okClick() {
    // Enter can press the default OK button while an edit still has focus and no FocusOut has
    // happened, so the correction runs here first.
    fixFields();
    int a = 0, b = 0;
    if (!parseWholeInt(start_->text().toStdString(), a) || !parseWholeInt(end_->text().toStdString(), b)) {
        host_.showMessage(text(kDataError));
        return;
    }
    // An empty optional from clampRange counts as bad input, just like a field that does not
    // parse.
    range_ = graphic::clampRange(a, b, count_);
    if (!range_) {
        host_.showMessage(text(kDataError));
        return;
    }
    accept();
}

}  // namespace z9::ui
