/*
 * A tool dialog, one per MainWindow, that ask() shows modally while Timer1 polls and displays the
 * stage position. The answer is a programs::Confirm: Ok from the OK button, Stop from Esc or S,
 * and Stop for any other close. confirmAlignmentPoint turns ask() into a bool for ScanAreaConfirm.
 */
#include "ui/form_scan_area.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "station/station.h"
#include "ui/main_window.h"

namespace z9::ui {

namespace {
constexpr int kTimerMs = 100;
constexpr int kMinReadSpacingMs = 101;
}  // namespace

FormScanArea::FormScanArea(MainWindow& window, Station& station)
    : QDialog(&window, Qt::Tool), window_(window), station_(station) {
    setObjectName(QStringLiteral("FormScanArea"));
    captions_.add(this, 1483);
    setFixedSize(190, 124);
    auto label = [this](const char* name, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(12, y, 170, 20);
        return l;
    };
    labelX_ = label("LabelX", 8);
    labelY_ = label("LabelY", 30);
    labelZ_ = label("LabelZ", 52);
    auto* ok = captions_.add(new QPushButton(this), 2003);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setGeometry(55, 84, 80, 28);
    connect(ok, &QPushButton::clicked, this, [this] {
        answer_ = programs::Confirm::Ok;
        accept();
    });
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kTimerMs);
    connect(timer_, &QTimer::timeout, this, &FormScanArea::timer1Tick);
    followLanguage(this, [this] { captions_.apply(); });
}

FormScanArea& FormScanArea::of(MainWindow& window, Station& station) {
    // Finds an existing direct child by object name; otherwise creates one parented to the window,
    // which then owns it.
    if (auto* f = window.findChild<FormScanArea*>(QStringLiteral("FormScanArea"), Qt::FindDirectChildrenOnly)) return *f;
    return *new FormScanArea(window, station);
}

// The step number is not used.
bool FormScanArea::confirmAlignmentPoint(int) { return ask() == programs::Confirm::Ok; }

void FormScanArea::timer1Tick() {
    // Spaced from the main timer's reads: never two reads closer than 101 ms from here.
    if (sinceRead_.isValid() && sinceRead_.elapsed() < kMinReadSpacingMs) return;
    // Reads only with the machine link on and no controller busy; otherwise the last known texts
    // are shown.
    if (station_.options().machineLink && !station_.link.state.anyControllerBusy()) station_.link.readPosition();
    // Restarted even when no read was made, so display-only ticks are spaced the same way.
    sinceRead_.restart();
    const PositionTexts t = station_.link.positionTexts();
    window_.setPanel(3, QString::fromStdString(t.panel3));
    labelX_->setText(QString::fromStdString(t.labelX));
    labelY_->setText(QString::fromStdString(t.labelY));
    labelZ_->setText(QString::fromStdString(t.labelZ));
}

programs::Confirm FormScanArea::ask() {
    // The answer is reset on each ask; invalidating sinceRead_ lets the first tick read at once.
    answer_ = programs::Confirm::Ok;
    sinceRead_.invalidate();
    // Shows the position before the dialog appears, instead of after the first 100 ms.
    timer1Tick();
    timer_->start();
    const int r = exec();
    timer_->stop();
    // A close by any other means, with the answer still Ok, counts as Stop.
    if (r != QDialog::Accepted && answer_ == programs::Confirm::Ok) answer_ = programs::Confirm::Stop;
    return answer_;
}

void FormScanArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_S:
        answer_ = programs::Confirm::Stop;
        reject();
        return;
    case Qt::Key_Period:
    case Qt::Key_Slash:
        // Slash passes true and Period false; the view is then redrawn to show the new aid size.
        station_.aid.keySizeStep(event->key() == Qt::Key_Slash);
        station_.view().refreshView();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace z9::ui
