#pragma once
// The video subsystem in the main window: the live picture with the overlay, the aid controls, the
// still-picture page with its menu, and the multiple-frame dialog. The camera, the frames, the aid
// settings and the picture state are the Station's.
//
//   window.videoPanel().refreshView();   // RefreshView
#include <QObject>
#include <functional>
#include <memory>

#include "station/station.h"
#include "video/overlay.h"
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
class VisionControls;
class PicturePage;

class VideoPanel : public QObject {
    Q_OBJECT
public:
    VideoPanel(MainWindow& window, Station& station);
    ~VideoPanel() override;

    ToolPanels& toolPanels() { return toolPanels_; }
    VideoView* view() const { return view_; }
    PicturePage* picturePage() const { return picturePage_; }
    // The circle-type box and the gray-level group.
    VisionControls& visionControls() const { return *vision_; }

    // GrabFrame (first column, first row, height, width).
    bool grabFrame(int firstColumn, int firstRow, int height, int width);
    // RefreshView.
    void refreshView();
    // CloseToolPanels.
    void closeToolPanels(bool redraw) { toolPanels_.closeToolPanels(redraw); }
    // ButtonStartClick ("取圖量測"); `switchPage` false for the call at the first show.
    void buttonStartClick(bool switchPage = true);
    // The video page became visible again: tool panels closed, the aid readouts renewed, redrawn.
    void videoPageShown();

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
    void drawVideo(Canvas& canvas);
    void applyReadout();
    OperatorHost& host();
    bool eventFilter(QObject* watched, QEvent* event) override;

    MainWindow& window_;
    Station& station_;
    ViewRefresher refresher_;
    ToolPanels toolPanels_;
    VideoView* view_ = nullptr;
    PicturePage* picturePage_ = nullptr;
    VisionControls* vision_ = nullptr;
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

// Reads a picture file with Qt's image readers (BMP, JPEG, PNG, …).
bool loadPictureWithQt(const std::filesystem::path& file, Image24& out, std::string* error);

}  // namespace z9::ui
