/*
 * Builds and drives the drawing page of the edit-measurement tab. It holds a fixed-size image that
 * paints an ElementList, a one-column list grid with a header row above one row per element, two
 * coordinate edits, a popup menu, and menu commands for the origin shift, adding and deleting
 * elements, display toggles, printing and DXF export. GraphicView owns the ElementList and the
 * view cursor; GraphicImage reads both as a friend when painting and passes clicks back. tabShow
 * rebuilds the elements from the station's records when the tab becomes current, or when an
 * edit-measurement command runs while it is current. Each change ends in afterChange or refresh,
 * which refill the grid and repaint.
 */
#include "ui/graphic_view.h"

#include <QAbstractPrintDialog>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>

#include "graphic/dxf_writer.h"
#include "graphic/graphic_drawing.h"
#include "paint/qpainter_canvas.h"
#include "shell/texts.h"
#include "shell/units.h"
#include "ui/caption_table.h"
#include "ui/form_add_shape.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"

namespace z9::ui {

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
// Messages and the DXF dialog's title (fixed English wording in every language).
constexpr int kDataError = 1690, kTextPrinterFailed = 1691, kTextSaveDxf = 1692, kTextDxfFailed = 1693, kTextFileFailed = 1694;

}  // namespace

// ---------------------------------------------------------------- ImageEM

GraphicImage::GraphicImage(GraphicView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("ImageEM"));
    setFixedSize(graphic::kViewWidth, graphic::kViewHeight);
    // Qt erases no background before paintEvent, so the whole area is left to drawElements.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphicImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPainterCanvas canvas(p, width(), height());
    graphic::drawElements(canvas, view_.elements_);
    // Drawn after the elements so it lies on top: two dotted lines, each reaching 12 pixels on
    // either side of the cursor point.
    if (view_.cursor_) {
        // The view cursor: a small dotted cross that is not part of the drawing.
        const QPointF c = *view_.cursor_;
        p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DotLine));
        p.drawLine(QPointF(c.x() - 12, c.y()), QPointF(c.x() + 12, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 12), QPointF(c.x(), c.y() + 12));
    }
}

void GraphicImage::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // The click position is truncated to whole pixels before picking.
    view_.imageClicked(static_cast<int>(at.x()), static_cast<int>(at.y()));
}

// ---------------------------------------------------------------- the view

GraphicView::GraphicView(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    // Default implementations; both are public function members that can be replaced.
    runDialog = [](QDialog* d) { return d->exec(); };
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, &window_);
        // The print dialog offers no page range.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return dialog.exec() == QDialog::Accepted;
    };
    buildPanel();
    buildMenus();
    form_ = new FormAddShape(station_.host(), &window_);
    // Rebuilds each time this tab becomes current; switching to another tab does nothing here.
    connect(window_.pages(), &QTabWidget::currentChanged, this, [this](int) {
        if (tabActive()) tabShow();
    });
}

GraphicView::~GraphicView() = default;

bool GraphicView::tabActive() const { return window_.pages()->currentWidget() == window_.editMeasureTab(); }

void GraphicView::buildPanel() {
    QWidget* tab = window_.editMeasureTab();
    panel_ = new QWidget(tab);
    panel_->setObjectName(QStringLiteral("PanelEM"));
    panel_->setGeometry(0, 0, 1016, 600);
    image_ = new GraphicImage(*this, panel_);
    image_->move(4, 4);

    // Starts with one row and one column; fillList sets the row count.
    grid_ = new QTableWidget(1, 1, panel_);
    grid_->setObjectName(QStringLiteral("StringGridEM"));
    grid_->setGeometry(690, 4, 320, 530);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Changes made by code while filling_ is set are ignored, so refilling the grid does not
        // re-select an element or move the cursor.
        if (!filling_) selectListRow(row);
    });

    popup_ = new QMenu(grid_);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    auto addPopup = [this](const char* name, void (GraphicView::*handler)()) {
        QAction* a = popup_->addAction(caption(name));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    addPopup("Delete", &GraphicView::popupDeleteClick);
    addPopup("Copy", &GraphicView::popupCopyClick);
    addPopup("Paste", &GraphicView::popupPasteClick);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* lx = new QLabel(QStringLiteral("X (mm)"), panel_);
    lx->setGeometry(690, 546, 50, 22);
    editX_ = new QLineEdit(QStringLiteral("0"), panel_);
    editX_->setObjectName(QStringLiteral("EditEMX"));
    editX_->setGeometry(740, 546, 100, 22);
    auto* ly = new QLabel(QStringLiteral("Y (mm)"), panel_);
    ly->setGeometry(850, 546, 50, 22);
    editY_ = new QLineEdit(QStringLiteral("0"), panel_);
    editY_->setObjectName(QStringLiteral("EditEMY"));
    editY_->setGeometry(900, 546, 100, 22);
    connect(editX_, &QLineEdit::returnPressed, this, &GraphicView::placeCursorFromEdits);
    connect(editY_, &QLineEdit::returnPressed, this, &GraphicView::placeCursorFromEdits);
}

void GraphicView::buildMenus() {
    QMenu* m = window_.ensureMenu(QStringLiteral("miDelineation"), caption("miDelineation"));
    auto add = [&](const char* name, void (GraphicView::*handler)()) {
        QAction* a = window_.addMenuItem(m, QString::fromLatin1(name), caption(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    add("EMOrigin", &GraphicView::emOriginClick);
    revert_ = add("EMRevert", &GraphicView::emRevertClick);
    add("AddShape", &GraphicView::addShapeClick);
    add("DelRecord", &GraphicView::delRecordClick);
    add("ShowWhole", &GraphicView::showWholeClick);
    showPoint_ = add("ShowPoint", &GraphicView::showPointClick);
    showPoint_->setCheckable(true);
    showNum_ = add("ShowNum", &GraphicView::showNumClick);
    showNum_->setCheckable(true);
    add("PrintEM", &GraphicView::printEMClick);
    add("DXF1", &GraphicView::dxf1Click);
    revert_->setEnabled(false);
    // Revert is enabled only while an origin shift is active; this is checked each time the menu
    // opens as well as after each change.
    connect(m, &QMenu::aboutToShow, this, [this] { revert_->setEnabled(elements_.shiftActive()); });

    if (QMenu* file = window_.menu(QStringLiteral("miFile"))) {
        QAction* a = window_.addMenuItem(file, QStringLiteral("miSaveDXF"), caption("miSaveDXF"));
        // Moves the new item just above Exit when Exit exists; otherwise it stays where
        // addMenuItem put it.
        if (QAction* exit = window_.action(QStringLiteral("miExit")); exit && exit != a) {
            file->removeAction(a);
            file->insertAction(exit, a);
        }
        connect(a, &QAction::triggered, this, &GraphicView::miSaveDXFClick);
    }
    // The edit-measurement commands add records: the view follows when it is shown.
    if (QMenu* edit = window_.menu(QStringLiteral("miEditM"))) {
        // Only actions present in the menu at this moment are connected.
        for (QAction* a : edit->actions())
            connect(a, &QAction::triggered, this, [this] {
                if (tabActive()) tabShow();
            });
    }
}

// ---------------------------------------------------------------- showing

void GraphicView::tabShow() {
    elements_.rebuild(station_.list);
    // The old cursor pixel refers to the previous view, so it is dropped.
    cursor_.reset();
    refresh();
    panel_->raise();
    grid_->setFocus();
}

void GraphicView::fillList() {
    // Set so that the currentCellChanged signals raised by clearing and re-selecting do not call
    // selectListRow.
    filling_ = true;
    const double f = station_.display.unitFactor;
    grid_->clearContents();
    // Row 0 is the header, so element i is row i+1; for example, 3 elements give 4 rows.
    grid_->setRowCount(elements_.count() + 1);
    grid_->setItem(0, 0, new QTableWidgetItem(qs(graphic::ElementList::headerText(f))));
    for (int i = 0; i < elements_.count(); ++i) grid_->setItem(i + 1, 0, new QTableWidgetItem(qs(elements_.rowText(i, f))));
    if (elements_.selected() >= 0) grid_->setCurrentCell(elements_.selected() + 1, 0);
    filling_ = false;
}

void GraphicView::refresh() {
    fillList();
    image_->update();
}

void GraphicView::afterChange() {
    revert_->setEnabled(elements_.shiftActive());
    refresh();
}

// ---------------------------------------------------------------- picking and selecting

void GraphicView::imageClicked(int px, int py) {
    const int e = elements_.pick(px, py);
    if (e < 0) return;
    // Setting the cell normally selects the element through currentCellChanged. The follow-up call
    // covers the case where that did not happen, such as when the row was already current.
    grid_->setCurrentCell(e + 1, 0);  // selects it as a click on its row does
    if (elements_.selected() != e) selectListRow(e + 1);
}

bool GraphicView::selectListRow(int row) {
    // Refuses the header row, rows past the last element, and any row while an XY move is busy;
    // nothing changes then.
    if (row < 1 || row > elements_.count() || station_.link.state.xyMoveBusy) return false;
    const int e = row - 1;
    elements_.select(e);
    // Brings the grid to the row without re-entering through the signal.
    if (grid_->currentRow() != row) {
        filling_ = true;
        grid_->setCurrentCell(row, 0);
        filling_ = false;
    }
    const graphic::Element& el = elements_.at(e);
    // An arc puts the cursor at its point 3, and every other type at point 0.
    const PointF c = elements_.view().pixel(el.point(el.type == graphic::ElementType::Arc ? 3 : 0));
    cursor_ = QPointF(c.x, c.y);
    image_->update();
    // The measurement grid shows the element's record, found by its id; a gone record selects nothing.
    const int position = elements_.recordPosition(station_.list, e);
    if (position >= 0) {
        // The measurement grid receives the record position plus one, then its marker moves.
        window_.grid()->selectRow(position + 1);
        window_.grid()->moveMarker();
    }
    return true;
}

void GraphicView::placeCursorFromEdits() {
    double x = 0, y = 0;
    if (!editsPosition(x, y)) return;
    // The origin shift is subtracted before mapping, so typed values are in the shifted system.
    // For example, a shift of (1000, 0) µm and a typed X of 3 mm give 3000 − 1000 = 2000 µm.
    const PointF c = elements_.view().pixel({x - elements_.shift().x, y - elements_.shift().y});
    cursor_ = QPointF(c.x, c.y);
    image_->update();
}

// The position typed in EditEMX / EditEMY (mm) in µm; the data-error message when either is no number.
bool GraphicView::editsPosition(double& x, double& y) {
    // Both edits must parse; if either fails, the message shows and the caller must not use x or
    // y. Parsed values are in mm and become µm, so "2" gives 2000.
    if (!parseWholeNumber(editX_->text().toStdString(), x) || !parseWholeNumber(editY_->text().toStdString(), y)) {
        station_.host().showMessage(text(kDataError));
        return false;
    }
    x *= 1000.0;
    y *= 1000.0;
    return true;
}

// ---------------------------------------------------------------- menu "圖型畫面"

void GraphicView::emOriginClick() {
    double x = 0, y = 0;
    if (!editsPosition(x, y)) return;
    elements_.setOrigin(x, y);
    cursor_.reset();
    afterChange();
}

void GraphicView::emRevertClick() {
    if (!elements_.shiftActive()) return;
    elements_.revert();
    cursor_.reset();
    afterChange();
    // Forced off here even though afterChange already set it from shiftActive.
    revert_->setEnabled(false);
}

void GraphicView::addShapeClick() {
    // With no records there is nothing to add.
    if (station_.list.empty()) {
        station_.host().showMessage(text(6028));
        return;
    }
    form_->prepare(FormAddShape::Mode::Add, station_.list.count());
    // Cancel, or a form that yields no range, leaves the elements untouched.
    if (runDialog(form_) != QDialog::Accepted || !form_->range()) return;
    elements_.addRecords(station_.list, form_->range()->first, form_->range()->last);
    afterChange();
}

void GraphicView::removeElements(int first, int last) {
    elements_.removeElements(first, last);
    // The cursor is cleared because the element it marked may be gone.
    cursor_.reset();
    afterChange();
}

void GraphicView::delRecordClick() {
    if (elements_.empty()) {
        station_.host().showMessage(text(6028));
        return;
    }
    form_->prepare(FormAddShape::Mode::Delete, elements_.count());
    if (runDialog(form_) != QDialog::Accepted || !form_->range()) return;
    // Passes the form's range unchanged; popupDeleteClick passes one grid row as both ends.
    removeElements(form_->range()->first, form_->range()->last);
}

void GraphicView::showWholeClick() {
    elements_.fit();
    cursor_.reset();
    image_->update();
}

void GraphicView::showPointClick() {
    elements_.showPoint = !elements_.showPoint;
    showPoint_->setChecked(elements_.showPoint);
    image_->update();
}

void GraphicView::showNumClick() {
    elements_.showNum = !elements_.showNum;
    showNum_->setChecked(elements_.showNum);
    image_->update();
}

void GraphicView::printEMClick() {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog so it opens in landscape, and set again after it because the user may
    // change the orientation there.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QString::fromLatin1(kPrintTitle));
    printer.setCreator(QStringLiteral("ZETA900"));
    if (!choosePrinter(printer)) return;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    // If the printer cannot start, the message shows and nothing is printed.
    if (!p.begin(&printer)) {
        station_.host().showMessage(text(kTextPrinterFailed));
        return;
    }
    // The drawing goes to the page as vectors, fitted into the printable area.
    QPainterCanvas canvas(p, printer.width(), printer.height());
    // Drawn in the printer's device pixels and fitted with pageFrame, not with the screen view's
    // scale.
    graphic::drawElements(canvas, elements_, graphic::pageFrame(printer.width(), printer.height()));
    p.end();
}

std::string GraphicView::askDxfFile() {
    FileDialogRequest req;
    req.title = text(kTextSaveDxf);
    req.folder = station_.home.root().string();
    req.filter = "*.DXF (*.DXF *.dxf)";
    req.defaultSuffix = "DXF";
    const auto file = station_.host().pickSaveFile(req);
    // Cancel gives an empty string, which both export commands treat as stop.
    return file ? *file : std::string();
}

void GraphicView::dxf1Click() {
    if (elements_.empty()) {
        station_.host().showMessage(text(6028));
        return;
    }
    const std::string file = askDxfFile();
    if (file.empty()) return;
    // Exports the element list, while miSaveDXFClick exports every record; both scale by the
    // display unit factor.
    const std::string dxf = graphic::dxfOfElements(elements_.elements(), station_.display.unitFactor);
    if (!graphic::writeDxfFile(file, dxf)) station_.host().showMessage(text(kTextDxfFailed));
}

void GraphicView::miSaveDXFClick() {
    if (station_.list.empty()) {
        station_.host().showMessage(text(6011));
        return;
    }
    const std::string file = askDxfFile();
    if (file.empty()) return;
    const std::string dxf = graphic::dxfOfRecords(station_.list.records(), station_.display.unitFactor);
    if (!graphic::writeDxfFile(file, dxf)) station_.host().showMessage(text(kTextFileFailed));
}

// ---------------------------------------------------------------- PopupMenu1

void GraphicView::popupDeleteClick() {
    const int row = grid_->currentRow();
    if (row < 1 || row > elements_.count()) return;
    removeElements(row, row);
}

void GraphicView::popupCopyClick() {
    const int row = grid_->currentRow();
    // Copies the text of whichever row is current, the header row included.
    if (auto* item = grid_->item(row, 0)) copied_ = item->text();
}

// Pasting changes only the grid cell text, not the elements or records; the next fillList replaces
// it.
void GraphicView::popupPasteClick() {
    const int row = grid_->currentRow();
    if (row < 0) return;
    if (auto* item = grid_->item(row, 0)) item->setText(copied_);
    else grid_->setItem(row, 0, new QTableWidgetItem(copied_));
}

}  // namespace z9::ui
