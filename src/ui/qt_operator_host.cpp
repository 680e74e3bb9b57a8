/*
 * Implements the operator host with Qt: message boxes, file dialogs, status-bar panel writes and
 * event pumping. The dialogs are parented to a widget held by a QPointer, so a deleted parent
 * reads as null. Every question is a modal box run through runBox, which widens the text label so
 * the title and long unbroken lines are not cut. Both file pickers share one dialog routine that
 * gives nothing on cancel.
 */
#include "ui/qt_operator_host.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QThread>

namespace z9::ui {

namespace {

QString caption() { return QStringLiteral("ZETA900"); }

// Opening needs an existing file, while saving accepts any name. The suffix loses its stars and
// dots, so "*.xlsx" and ".xlsx" both become "xlsx".
std::optional<std::string> runFileDialog(QWidget* parent, const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(r.title), QString::fromStdString(r.folder),
                       QString::fromStdString(r.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!r.defaultSuffix.empty()) {
        QString suffix = QString::fromStdString(r.defaultSuffix);
        suffix.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        dialog.setDefaultSuffix(suffix);
    }
    if (!r.defaultName.empty()) dialog.selectFile(QString::fromStdString(r.defaultName));
    // Cancel or an empty selection gives nullopt. Only the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

QtOperatorHost::QtOperatorHost(QWidget* parent, std::function<void(int, const QString&)> setPanel)
    : parent_(parent), setPanel_(std::move(setPanel)) {}

void QtOperatorHost::pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The wait runs in slices: it handles events for up to 5 ms, then sleeps at most 2 ms, so the
// window stays responsive. A ms of zero or less returns at once.
void QtOperatorHost::delayMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 left = ms - t.elapsed();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(left < 2 ? left : 2));
    }
}

namespace {
// A message box at least as wide as its title needs (with the title bar's buttons), so the caption
// is never cut; the text is never wider than the screen allows.
int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // The label is looked up by Qt's internal object name. If it is not found, the box keeps its
    // own sizing.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // The box's own wrapping misjudges lines of Chinese without spaces: the longest line sets the
        // width too.
        const QFontMetrics fm(label->font());
        int textWidth = 0;
        // Each line is measured with 12 px added. The label's minimum width is the larger of that
        // and the title width, capped at 580. For example, a 200 px title gives 280, and a longest
        // line of 300 px gives 312, so the minimum width is 312.
        for (const QString& line : text.split(QLatin1Char('\n'))) textWidth = std::max(textWidth, fm.horizontalAdvance(line) + 12);
        const int titleWidth = QFontMetrics(box.font()).horizontalAdvance(title) + 140 - 60;
        label->setMinimumWidth(std::min(std::max(titleWidth, textWidth), 580));
    }
    // exec returns the standard button that closed the box.
    return box.exec();
}
}  // namespace

void QtOperatorHost::showMessage(const std::string& text) {
    runBox(parent_, QMessageBox::Information, caption(), QString::fromStdString(text), QMessageBox::Ok,
           QMessageBox::Ok);
}

bool QtOperatorHost::askYesNo(const std::string& text) {
    // No is the default, so Enter answers no.
    return runBox(parent_, QMessageBox::Warning, caption(), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

SaveChoice QtOperatorHost::askSaveDiscardCancel(const std::string& text) {
    // Save is the default. Any result other than Save or Discard, such as closing the box, counts
    // as Cancel.
    const auto b = runBox(parent_, QMessageBox::Warning, caption(), QString::fromStdString(text),
                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (b == QMessageBox::Save) return SaveChoice::Save;
    if (b == QMessageBox::Discard) return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

void QtOperatorHost::setStatusPanel(int panel, const std::string& text) {
    // With no panel writer set, the call does nothing.
    if (setPanel_) setPanel_(panel, QString::fromStdString(text));
}

std::optional<std::string> QtOperatorHost::pickOpenFile(const FileDialogRequest& request) {
    return runFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtOperatorHost::pickSaveFile(const FileDialogRequest& request) {
    return runFileDialog(parent_, request, QFileDialog::AcceptSave);
}

}  // namespace z9::ui
