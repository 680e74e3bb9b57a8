#pragma once
// `FormScanArea` ("Please Check it"): the small tool window of a manual point in the re-check run.
// The stage stands at the stored point; the operator brings the crosshair onto the feature (the
// position keys and the aid keys still act) and confirms with OK. Its own `Timer1` (100 ms) shows the
// stage position at most every 101 ms, in status-bar panel 3 and the labels X, Y, Z.
// Keys: Esc or S stop the run after this point, "." / "/" the aid one step smaller / larger.
// The automatic re-alignment asks it for the alignment points that were taken by hand; there is one
// per window (FormScanArea::of).
#include <QDialog>
#include <QElapsedTimer>

#include "programs/recheck_run.h"
#include "station/calibration_site.h"
#include "ui/dialog_captions.h"

class QLabel;
class QTimer;

namespace z9 {
class Station;
}

namespace z9::ui {

class MainWindow;

class FormScanArea : public QDialog, public ScanAreaConfirm {
    Q_OBJECT
public:
    FormScanArea(MainWindow& window, Station& station);
    // The window's scan-area dialog, made on first use.
    static FormScanArea& of(MainWindow& window, Station& station);

    // Shows the window modally; the answer is how it was closed.
    programs::Confirm ask();
    bool confirmAlignmentPoint(int step) override;
    // Timer1: reads and shows the position unless the last read was less than 101 ms ago.
    void timer1Tick();
    QTimer* timer1() const { return timer_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MainWindow& window_;
    Station& station_;
    QLabel* labelX_ = nullptr;
    QLabel* labelY_ = nullptr;
    QLabel* labelZ_ = nullptr;
    QTimer* timer_ = nullptr;
    CaptionList captions_;
    QElapsedTimer sinceRead_;
    programs::Confirm answer_ = programs::Confirm::Ok;
};

}  // namespace z9::ui
