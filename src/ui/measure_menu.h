#pragma once
// The Measure menu (`miMeasure` with `miAutoM` and `miManualM`), the measuring panel of the video
// tab and the keys that drive a measurement: Enter, Esc, Space, "." and "/" (aid size), numeric
// + and − (gray threshold). The measuring session itself is the Station's.
#include <QObject>

#include "station/station.h"

namespace z9::ui {

class MainWindow;
class VideoMessagePanel;

class MeasureMenu : public QObject {
    Q_OBJECT
public:
    MeasureMenu(MainWindow& window, Station& station);
    ~MeasureMenu() override;

    measure::MeasureSession& session() { return station_.session; }
    measure::MeasureProcedure& procedure() { return station_.session.procedure; }
    VideoMessagePanel* panel() const { return panel_; }

    // Starts the command of a menu item (as its click does).
    void startItem(const QString& item);
    // A plain key on the video tab; true when it was used.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // The measuring panel follows the procedure; the found marks go when it closes.
    void showPanelState();

private:
    void buildMenu();

    MainWindow& window_;
    Station& station_;
    VideoMessagePanel* panel_ = nullptr;
};

}  // namespace z9::ui
