#pragma once
// Camera magnification, zoom table, work origin and alignment in the window: the calibration menu
// (optical scale manual and automatic, fully automatic, ruler on the still picture, lens value,
// named files, the zoom table and its steps), the coordinate commands of the System menu (origin,
// horizontal and vertical alignment, angle input, original-data files, automatic re-alignment),
// their panels on the video tab, btGotoL/btGotoR and the magnification label LabelCCDCalibra.
// Every rule is the core's (coords/, station/calibration_site.h); this binds it to the controls.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "coords/alignment.h"
#include "coords/ccd_procedures.h"
#include "station/calibration_site.h"
#include "station/station.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace z9::ui {

class MainWindow;

class CalibrationPanels : public QObject {
    Q_OBJECT
public:
    CalibrationPanels(MainWindow& window, Station& station);
    ~CalibrationPanels() override;

    // Menu handlers.
    void ccdCalibration2Click(int tag);  // 2 manual optical scale, 3 automatic
    void ccdCalibrationAutoClick();
    void ccdCalibrationRulerClick();
    void ccdCalibrationShowClick();
    void saveCalibrationClick();
    void loadCalibrationClick();
    void addCalibraClick();
    void selectZoomStep(int index);
    void ccdOriginClick();
    void angleClick(AlignmentRule rule);
    void angleInputClick();
    void saveOriginalDataClick();
    void loadOriginalDataClick();
    bool autoRunOriginDataClick();
    void gotoRecordClick(int step);
    // The zoom menu miCalibra from the station's table.
    void rebuildZoomMenu();

    // The angle text the angle input dialog asks for (tests answer it here instead).
    std::function<std::optional<QString>(const QString& title, const QString& current)> askText;

private:
    void buildMenus();
    void buildPanels();
    void showMagnification();
    void showPanel(QWidget* panel);
    void showAnglePanel();
    void showScaleState();
    void showRulerState();
    void showLensOffsets();

    MainWindow& window_;
    Station& station_;
    StationAlignmentSite site_;
    StationCalibrationRig rig_;
    QMenu* zoomMenu_ = nullptr;
    QLabel* magnification_ = nullptr;

    // origin
    QWidget* originPanel_ = nullptr;
    QLabel *originX_ = nullptr, *originY_ = nullptr, *originZ_ = nullptr;
    std::unique_ptr<OriginPanel> origin_;
    // alignment
    QWidget* hPanel_ = nullptr;
    QWidget* vPanel_ = nullptr;
    QLabel *hText_ = nullptr, *hAngle_ = nullptr, *vText_ = nullptr, *vAngle_ = nullptr;
    QPushButton *hLeft_ = nullptr, *hOriginLeft_ = nullptr, *hRight_ = nullptr, *vFirst_ = nullptr, *vSecond_ = nullptr;
    std::unique_ptr<AnglePanel> angle_;
    // fully automatic
    QWidget* autoPanel_ = nullptr;
    QLabel *autoX_ = nullptr, *autoY_ = nullptr;
    std::optional<AutoCalibrationResult> autoResult_;
    // optical scale
    QWidget* scalePanel_ = nullptr;
    QLabel *scaleX_ = nullptr, *scaleY_ = nullptr, *scaleText_ = nullptr;
    QPushButton *scaleStep_ = nullptr, *scaleOk_ = nullptr;
    std::unique_ptr<ScaleCalibration> scale_;
    // ruler
    QWidget* rulerPanel_ = nullptr;
    QLabel *rulerText_ = nullptr, *rulerValue_ = nullptr;
    QPushButton *rulerH_ = nullptr, *rulerV_ = nullptr, *rulerMark_ = nullptr;
    QLineEdit* rulerDistance_ = nullptr;
    bool rulerHorizontal_ = true;
    int rulerMarks_ = 0;
    double rulerP1_ = 0, rulerP2_ = 0;
    std::optional<double> rulerResult_;
    // zoom
    QWidget* zoomPanel_ = nullptr;
    QPushButton* zoomNum_ = nullptr;
    QLabel *compenX_ = nullptr, *compenY_ = nullptr;
};

}  // namespace z9::ui
