#pragma once
// The Measure menu (`miMeasure` with `miAutoM` and `miManualM`), the measuring panel of the video
// tab and the keys that drive a measurement: Enter, Esc, Space, "." and "/" (aid size), numeric
// + and − (gray threshold). Owns the measuring session and binds it to the window's state.
#include <QObject>
#include <memory>

#include "coords/ccd_calibration.h"
#include "coords/coordinate_model.h"
#include "measure/measure_session.h"
#include "measure/measure_session_vision.h"

class QKeyEvent;

namespace z9 {
class ControllerLink;
}

namespace z9::ui {

class MainWindow;
class VideoMessagePanel;

class MeasureMenu : public QObject {
    Q_OBJECT
public:
    explicit MeasureMenu(MainWindow& window);
    ~MeasureMenu() override;

    // The measuring menu of a window, nullptr when none was installed.
    static MeasureMenu* of(const MainWindow& window);

    measure::MeasureSession& session() { return *session_; }
    measure::MeasureProcedure& procedure() { return session_->procedure; }
    VideoMessagePanel* panel() const { return panel_; }

    // Binds the program's coordinate model and controller link (until then the session uses its
    // own coordinate model and refuses moves).
    void bindMachine(CoordinateModel& coords, ControllerLink* link);
    // The gray thresholds as the keys and the records see them (until the gray-level group binds
    // its own through the session's hooks).
    measure::GrayState& gray() { return gray_; }
    // The frame-analysis state (gray image of the last grab, circle type and target).
    measure::VisionState& vision() { return *vision_; }

    // Starts the command of a menu item (as its click does).
    void startItem(const QString& item);
    // A plain key on the video tab; true when it was used.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    // Binds the parts other subsystems put into the window (video: aid, grab, gray image, redraw)
    // once they are there.
    void bindWindowParts();
    void showPanelState();
    void recordStored(int position);
    void refreshCamera();

    MainWindow& window_;
    CoordinateModel ownCoords_;
    CcdCalibration camera_;
    measure::GrayState gray_;
    std::unique_ptr<measure::MeasureSession> session_;
    std::shared_ptr<measure::VisionState> vision_;
    bool videoBound_ = false;
    bool linkBound_ = false;
    VideoMessagePanel* panel_ = nullptr;
};

// Creates the menu, the panel and the key handling on the window.
void installMeasureMenu(MainWindow& window);

}  // namespace z9::ui
