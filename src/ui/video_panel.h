#pragma once
// The video subsystem in the main window: the camera (a V4L2 device found by its driver name, or
// the simulated camera with --simulate), the live picture with the overlay, the aid controls, the
// grab, the still-picture page with its menu, and the multiple-frame dialog.
//
//   VideoPanel* v = VideoPanel::of(window);
//   v->aid();                       // the aid settings (shape, sizes, rotation, pen)
//   v->grabFrame(0, 0, 480, 704);   // GrabFrame: frame bitmap and gray image of the last grab
//   v->grabber().gray;              // the gray image
//   v->refreshView();               // RefreshView
//   v->setStageSource(f);           // --simulate: the simulated machine's true stage state
#include <QObject>
#include <functional>
#include <memory>

#include "sim/scene.h"
#include "sim/sim_camera.h"
#include "video/aid_settings.h"
#include "video/camera.h"
#include "video/frame_grab.h"
#include "video/multi_frames.h"
#include "video/overlay.h"
#include "video/picture_state.h"
#include "video/tool_panels.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QComboBox;
class QFrame;

namespace z9::ui {

class MainWindow;
class VideoView;
class PicturePage;

class VideoPanel : public QObject {
    Q_OBJECT
public:
    explicit VideoPanel(MainWindow& window);
    ~VideoPanel() override;
    static VideoPanel* of(const MainWindow& window);

    AidSettings& aid() { return aid_; }
    MultiFrameTable& multiFrames() { return frames_; }
    FrameGrabber& grabber() { return grabber_; }
    PictureState& picture() { return picture_; }
    ToolPanels& toolPanels() { return toolPanels_; }
    Camera* camera() const { return camera_.get(); }
    VideoView* view() const { return view_; }
    PicturePage* picturePage() const { return picturePage_; }
    // The camera factors of the window's CCD calibration, derived.
    CcdCalibration calibration() const;

    // GrabFrame (first column, first row, height, width).
    bool grabFrame(int firstColumn, int firstRow, int height, int width);
    // RefreshView.
    void refreshView();
    // CloseToolPanels.
    void closeToolPanels(bool redraw) { toolPanels_.closeToolPanels(redraw); }
    // ButtonStartClick ("取圖量測"); `switchPage` false for the call at the first show.
    void buttonStartClick(bool switchPage = true);
    // --simulate: where the simulated camera gets the machine's true state (default: the scene's
    // start position under the default lights).
    void setStageSource(std::function<sim::StageState()> source);
    const sim::Scene* scene() const { return scene_.get(); }

    // Handlers of the menu items.
    void miOpenPictClick();
    void miSavePictClick();
    void miSetMultiShapeClick();
    void miAdjustColorClick();
    void zoomItemClick(int code);

    // Fills the aid controls from the settings (after a change from outside).
    void showAidSettings();

private:
    void buildControls();
    void buildMenu();
    void addSteps();
    bool connectCamera();
    void drawVideo(Canvas& canvas);
    void applyReadout();
    OperatorHost& host();
    bool eventFilter(QObject* watched, QEvent* event) override;

    MainWindow& window_;
    std::shared_ptr<sim::Scene> scene_;
    std::unique_ptr<Camera> camera_;
    sim::SimCamera* simCamera_ = nullptr;
    std::function<sim::StageState()> stageSource_;
    FrameGrabber grabber_;
    ViewRefresher refresher_;
    AidSettings aid_;
    MultiFrameTable frames_;
    PictureState picture_;
    ToolPanels toolPanels_;
    VideoView* view_ = nullptr;
    PicturePage* picturePage_ = nullptr;
    bool startupGrabDone_ = false;
    std::string lastPanel4_, lastPanel5_;
    // The aid readout of the last paint, shown after the paint: touching other widgets while the
    // video is being painted would nest a paint and end the painter.
    AidReadout pendingReadout_;
    bool readoutQueued_ = false;

    QGroupBox* aidBox_ = nullptr;
    QButtonGroup* shapeGroup_ = nullptr;
    QButtonGroup* lineGroup_ = nullptr;
    QLineEdit* rotation_ = nullptr;
    QComboBox* lineWidth_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QProgressBar* barX_ = nullptr;
    QFrame* colourNow_ = nullptr;
    QPushButton* buttonStart_ = nullptr;
    std::vector<QPushButton*> rectButtons_;
    std::vector<QAction*> zoomItems_;
};

void installVideoPanel(MainWindow& window);

}  // namespace z9::ui
