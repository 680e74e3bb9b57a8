#pragma once
// The graphic view on the tab "編輯量測" (`TabSheetEditMeasure`): the drawing `ImageEM` (680 x 590)
// and the element list `StringGridEM` with its popup `PopupMenu1` on the panel `PanelEM`, the edits
// `EditEMX`/`EditEMY`, the menu "圖型畫面" (`miDelineation`) and the File menu's DXF export
// `miSaveDXF`. The element list and its drawing are the core's (graphic/); this class shows them
// and binds the controls.
//
//   GraphicView& g = ...;                   // created by the main window
//   g.tabShow();                            // rebuilds from the records (as showing the tab does)
//   g.imageClicked(120, 80);                // a click on the drawing: selects the element there
#include <QObject>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

#include "graphic/element_list.h"
#include "station/station.h"

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QPrinter;
class QTableWidget;

namespace z9::ui {

class MainWindow;
class FormAddShape;
class GraphicView;

// `ImageEM`: paints the element list from the model on every repaint.
class GraphicImage : public QWidget {
    Q_OBJECT
public:
    GraphicImage(GraphicView& view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GraphicView& view_;
};

class GraphicView : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPrintTitle = "VORTANE DORI ZA., LTD. ZETA900 SYSTEM";

    GraphicView(MainWindow& window, Station& station);
    ~GraphicView() override;

    graphic::ElementList& elements() { return elements_; }
    QWidget* panel() const { return panel_; }
    GraphicImage* image() const { return image_; }
    QTableWidget* listGrid() const { return grid_; }
    QLineEdit* editX() const { return editX_; }
    QLineEdit* editY() const { return editY_; }
    QMenu* popup() const { return popup_; }
    FormAddShape* formAddShape() const { return form_; }
    // The view cursor (view pixels), when placed.
    std::optional<QPointF> cursor() const { return cursor_; }

    // `TabSheetEditMeasureShow`: always rebuilds from the records (an empty list gives an empty
    // view), applies the origin shift again, fits, draws and fills the list.
    void tabShow();
    // `PaintBoxEMMouseDown` at view pixel (px, py).
    void imageClicked(int px, int py);
    // `StringGridEMSelectCell` of list row `row` (1-based element number); row 0 is refused.
    bool selectListRow(int row);

    // --- menu "圖型畫面" ---
    void emOriginClick();
    void emRevertClick();
    void addShapeClick();
    void delRecordClick();
    void showWholeClick();
    void showPointClick();
    void showNumClick();
    void printEMClick();
    void dxf1Click();
    // --- File menu ---
    void miSaveDXFClick();
    // --- PopupMenu1 ---
    void popupDeleteClick();
    void popupCopyClick();
    void popupPasteClick();
    // Enter in EditEMX / EditEMY: the view cursor goes to the typed position (mm).
    void placeCursorFromEdits();

    // Runs a dialog modally (tests replace it).
    std::function<int(QDialog*)> runDialog;
    // Sets up the printer for PrintEM (the print dialog without page range); false when cancelled.
    // Tests replace it to print into a PDF file.
    std::function<bool(QPrinter&)> choosePrinter;

    // Repaints the drawing and refills the list from the model.
    void refresh();

private:
    friend class GraphicImage;
    void buildPanel();
    void buildMenus();
    void fillList();
    void afterChange();
    void removeElements(int first, int last);
    bool editsPosition(double& x, double& y);
    bool tabActive() const;
    std::string askDxfFile();

    MainWindow& window_;
    Station& station_;
    graphic::ElementList elements_;
    QWidget* panel_ = nullptr;
    GraphicImage* image_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* editX_ = nullptr;
    QLineEdit* editY_ = nullptr;
    QMenu* popup_ = nullptr;
    FormAddShape* form_ = nullptr;
    QAction* showPoint_ = nullptr;
    QAction* showNum_ = nullptr;
    QAction* revert_ = nullptr;
    std::optional<QPointF> cursor_;
    QString copied_;
    bool filling_ = false;
};

}  // namespace z9::ui
