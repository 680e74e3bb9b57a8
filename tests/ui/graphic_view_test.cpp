// The graphic view tab in the main window, driven as an operator would: showing the tab draws the
// records, a click selects an element with its list row and its record's grid row, the menu adds,
// removes, shifts, prints and exports.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "draw/recording_canvas.h"
#include "geometry/plane.h"
#include "graphic/dxf_writer.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "ui/form_add_shape.h"
#include "ui/graphic_view.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/station_window.h"
#include "video/overlay.h"

namespace z9::ui {
namespace {

// Drives the station window's graphic view tab through its own actions and widgets, then checks
// the drawn elements, the list beside the drawing and the record grid against each other. Each
// test builds its window on a fresh temporary home and puts records straight into the measure
// list. Coordinates are in micrometres, so 10000 shows as 10.000 in a mm list. Each test record
// has one main point and two more points: one 1000 to its left, and one 1000 to its right and 500
// up. The last tests use the simulated camera stage and compare the corners of a turned pad
// against exact geometry.
MeasureRecord rec(int kind, double x, double y, double v1, double v2 = 0) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    r.x[0] = x;
    r.y[0] = y;
    r.x[1] = x - 1000;
    r.y[1] = y;
    r.x[2] = x + 1000;
    r.y[2] = y + 500;
    r.value1 = v1;
    r.value2 = v2;
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One station window on a temporary home, plus the scripted host that answers its dialogs and
// collects its messages; `view` points into the window, so it is valid only while `window` is
// open.
struct GraphicWindow {
    QTemporaryDir dir;
    ScriptedHost host;
    StationWindow window;
    GraphicView* view = nullptr;

    GraphicWindow() {
        window.open(StationSetup{dir.path().toStdString(), false, false}, host);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = &window->graphicView();
        // The start-up messages and questions are dropped so each test counts only the ones its
        // own actions produce.
        host.messages.clear();
        host.questions.clear();
    }
    MeasureList& list() { return window->list(); }
    void add(MeasureRecord r) {
        // Each record takes the list's next id before it is copied in, so ids run 1, 2, 3… in the
        // order of `add`.
        r.id = list().nextId;
        list().appendCopy(r);
    }
    // A circle, a distance, a board-edge point and a rectangle, shown in the grid.
    void fourRecords() {
        add(rec(1, 10000, 5000, 4000));
        add(rec(111, 3000, 2000, 2000));
        add(rec(41, 20000, 12000, 0));
        add(rec(31, 15000, -3000, 6000, 3000));
        // The list is changed behind the grid's back, so the grid is refreshed by hand before
        // anything reads it.
        window->refreshGrid();
    }
    void showTab() {
        window->pages()->setCurrentWidget(window->editMeasureTab());
        // Switching the tab is what rebuilds the drawing; processing events lets that happen
        // before the test reads the elements.
        QApplication::processEvents();
    }
    // The range dialog answered with `first`..`last` and OK.
    void answerRange(const char* first, const char* last) {
        // The pointers are captured by value and must outlive the dialog run, which holds for the
        // string literals the tests pass. Pressing OK through the form's own handler runs the same
        // checks an operator's click would.
        view->runDialog = [first, last](QDialog* d) {
            auto* f = qobject_cast<FormAddShape*>(d);
            f->startEdit()->setText(QString::fromLatin1(first));
            f->endEdit()->setText(QString::fromLatin1(last));
            f->okClick();
            return d->result();
        };
    }
    QString row(int r) const {
        auto* item = view->listGrid()->item(r, 0);
        // A row past the end, or a cell with no item, reads as an empty string instead of a null
        // dereference.
        return item ? item->text() : QString();
    }
};

TEST(GraphicView, TheTabDrawsTheRecordsAndAClickSelectsElementListRowAndRecord) {
    GraphicWindow w;
    w.fourRecords();
    w.showTab();
    // Four records give four elements; the list has one more row, because row 0 holds the unit
    // line and row n holds element n.
    ASSERT_EQ(w.view->elements().count(), 4);
    EXPECT_EQ(w.view->listGrid()->rowCount(), 5);
    EXPECT_EQ(w.row(0), QStringLiteral("Unit = mm"));
    // The circle's value1 of 4000 µm is its diameter, so the list shows r = 4000 / 2 / 1000 =
    // 2.000 mm, centred at (10.000, 5.000).
    EXPECT_EQ(w.row(1), QString::fromUtf8("1圓 r=  2.000,圓心(10.000,5.000)"));
    EXPECT_EQ(w.row(3), QString::fromUtf8("3點 = ( 20.000, 12.000)"));

    // Numbers on: the tab as the operator sees it.
    w.window->action(QStringLiteral("ShowNum"))->trigger();
    w.window->action(QStringLiteral("ShowPoint"))->trigger();
    EXPECT_TRUE(w.view->elements().showNum);
    // At least 200 dark pixels in the grabbed image show that the elements and their numbers were
    // painted, without tying the test to exact pixels.
    const QImage shot = w.view->image()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 200);
    w.window->grab().save(QStringLiteral("/tmp/z9-graphic-view.png"));

    // A click on the distance's middle selects it, its list row and the grid row of record 2.
    const PointF mid = w.view->elements().view().pixel({3000, 2250});
    QTest::mouseClick(w.view->image(), Qt::LeftButton, {}, QPoint(int(mid.x), int(mid.y)));
    // The element index is zero-based (1 is the second element), while the list row and the grid
    // row count from 1, so all three refer to record 2.
    EXPECT_EQ(w.view->elements().selected(), 1);
    EXPECT_EQ(w.view->listGrid()->currentRow(), 2);
    EXPECT_EQ(w.window->grid()->selectedRow(), 2);
    ASSERT_TRUE(w.view->cursor());
    // The list row of the rectangle selects the fourth record.
    EXPECT_TRUE(w.view->selectListRow(4));
    EXPECT_EQ(w.window->grid()->selectedRow(), 4);
    EXPECT_EQ(w.view->listGrid()->currentRow(), 4);
    EXPECT_EQ(w.view->elements().selected(), 3);
    // Row 0 is the unit line and has no element, so selecting it is refused.
    EXPECT_FALSE(w.view->selectListRow(0));
    w.window->grab().save(QStringLiteral("/tmp/z9-graphic-view-selected.png"));

    // A list emptied while the tab was away: showing it again empties the drawing too.
    w.window->pages()->setCurrentWidget(w.window->dataTab());
    w.list().clearList();
    w.showTab();
    EXPECT_EQ(w.view->elements().count(), 0);
    // One row is left: the unit line, which stays even when no records remain.
    EXPECT_EQ(w.view->listGrid()->rowCount(), 1);
}

TEST(GraphicView, ARelationRecordMadeWhileTheTabIsShownIsDrawnAtOnce) {
    GraphicWindow w;
    w.fourRecords();
    w.showTab();
    ASSERT_EQ(w.view->elements().count(), 4);
    // Two-point distance of records 1 and 3, typed into the relation dialog.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Fields X and Y of the two-point dialog take the numbers of the two records to join.
        for (auto [name, value] : {std::pair{"EditOffSetX", "1"}, {"EditOffSetY", "3"}}) {
            auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(e, nullptr) << name;
            e->setText(QString::fromLatin1(value));
        }
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        // If OK did not close the dialog, rejecting it still ends the modal loop so the test
        // cannot hang.
        if (d->isVisible()) d->reject();
    });
    w.window->action(QStringLiteral("miETwoPoint"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.list().count(), 5);
    ASSERT_EQ(w.view->elements().count(), 5);
    // From (10000, 5000) to (20000, 12000) the sides are 10000 and 7000, so the length is √(1.0e8
    // + 4.9e7) ≈ 12206.6 µm, shown as 12.207.
    EXPECT_EQ(w.row(5), QString::fromUtf8("5線 長= 12.207,點1(10.000,5.000),點2(20.000,12.000)"));
}

TEST(GraphicView, AddShapeAndDelRecordTakeTheirRanges) {
    GraphicWindow w;
    w.fourRecords();
    w.showTab();
    // Delete 0..2 → 1..2; two elements stay, renumbered; the records stay.
    w.answerRange("0", "2");
    w.window->action(QStringLiteral("DelRecord"))->trigger();
    ASSERT_EQ(w.view->elements().count(), 2);
    EXPECT_EQ(w.list().count(), 4);
    EXPECT_TRUE(w.row(1).startsWith(QString::fromUtf8("1點")));
    // Add records 3..9 → 3..4.
    w.answerRange("3", "9");
    w.window->action(QStringLiteral("AddShape"))->trigger();
    EXPECT_EQ(w.view->elements().count(), 4);
    EXPECT_TRUE(w.row(3).startsWith(QString::fromUtf8("3點")));
    EXPECT_EQ(w.view->formAddShape()->windowTitle(), QString::fromStdString(text(6220)));
    // A start that is no number: the data-error message, the dialog stays open.
    w.view->runDialog = [&](QDialog* d) {
        auto* f = qobject_cast<FormAddShape*>(d);
        f->startEdit()->setText(QStringLiteral("x"));
        f->okClick();
        return QDialog::Rejected;
    };
    w.window->action(QStringLiteral("DelRecord"))->trigger();
    EXPECT_EQ(w.host.messages.size(), 1u);
    EXPECT_EQ(w.view->elements().count(), 4);
    // The popup's Delete removes the current row's element.
    w.view->listGrid()->setCurrentCell(1, 0);
    w.view->popup()->findChild<QAction*>(QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(w.view->elements().count(), 3);
}

TEST(GraphicView, OriginShiftAndRevert) {
    GraphicWindow w;
    w.fourRecords();
    w.showTab();
    QMenu* menu = w.window->menu(QStringLiteral("miDelineation"));
    ASSERT_NE(menu, nullptr);
    QAction* revert = w.window->action(QStringLiteral("EMRevert"));
    // Emitting the menu's aboutToShow runs the same update of enabled items that opening the menu
    // would.
    emit menu->aboutToShow();
    EXPECT_FALSE(revert->isEnabled());
    // Not a number: the message, nothing moves.
    w.view->editX()->setText(QStringLiteral("1O"));
    w.window->action(QStringLiteral("EMOrigin"))->trigger();
    EXPECT_EQ(w.host.messages.size(), 1u);
    EXPECT_FALSE(w.view->elements().shiftActive());
    w.view->editX()->setText(QStringLiteral("10"));
    w.view->editY()->setText(QStringLiteral("5"));
    w.window->action(QStringLiteral("EMOrigin"))->trigger();
    // Moving the origin by (10, 5) mm puts the circle's centre, first at (10, 5), on (0, 0).
    EXPECT_EQ(w.row(1), QString::fromUtf8("1圓 r=  2.000,圓心(0.000,0.000)"));
    emit menu->aboutToShow();
    EXPECT_TRUE(revert->isEnabled());
    // The shift stays through a rebuild; revert gives the own origin back.
    w.window->pages()->setCurrentWidget(w.window->dataTab());
    // Leaving the tab and coming back rebuilds the elements, and the shift must be applied again
    // during that rebuild.
    w.showTab();
    EXPECT_EQ(w.row(1), QString::fromUtf8("1圓 r=  2.000,圓心(0.000,0.000)"));
    revert->trigger();
    EXPECT_EQ(w.row(1), QString::fromUtf8("1圓 r=  2.000,圓心(10.000,5.000)"));
    emit menu->aboutToShow();
    EXPECT_FALSE(revert->isEnabled());
}

TEST(GraphicView, PrintsThePageAndExportsDxf) {
    GraphicWindow w;
    w.fourRecords();
    w.showTab();
    w.window->action(QStringLiteral("ShowNum"))->trigger();
    const std::string pdf = w.dir.filePath(QStringLiteral("page.pdf")).toStdString();
    // Instead of the print dialog, the printer is set up to write a PDF into the temporary home,
    // and returning true counts as the operator's OK.
    w.view->choosePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    w.window->action(QStringLiteral("PrintEM"))->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The PDF's text is checked only where pdftotext is installed. The element numbers 1 to 4
    // shown by ShowNum must appear in it.
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
        const std::string txt = pdf + ".txt";
        ASSERT_EQ(std::system(("pdftotext " + pdf + " " + txt).c_str()), 0);
        const std::string text = readFile(txt);
        for (const char* n : {"1", "2", "3", "4"}) EXPECT_NE(text.find(n), std::string::npos) << n;
    }

    // DXF of the view (with its shift) and of the records, in the display unit.
    const std::string a = w.dir.filePath(QStringLiteral("view.DXF")).toStdString();
    const std::string b = w.dir.filePath(QStringLiteral("records.DXF")).toStdString();
    // The host hands out the queued names in order, so the first save dialog (the view's DXF) gets
    // `a` and the second (the records') gets `b`.
    w.host.saveFiles = {a, b};
    w.window->action(QStringLiteral("DXF1"))->trigger();
    w.window->action(QStringLiteral("miSaveDXF"))->trigger();
    // The factor 1000 turns the micrometre coordinates into the millimetres shown in the list.
    EXPECT_EQ(readFile(a), graphic::dxfOfElements(w.view->elements().elements(), 1000.0));
    EXPECT_EQ(readFile(b), graphic::dxfOfRecords(w.list().records(), 1000.0));
    EXPECT_TRUE(w.host.messages.empty());
    // A target that cannot be written: the message, nothing else.
    w.host.saveFiles = {w.dir.filePath(QStringLiteral("no/such.DXF")).toStdString()};
    w.window->action(QStringLiteral("DXF1"))->trigger();
    ASSERT_EQ(w.host.messages.size(), 1u);
    EXPECT_EQ(w.host.messages[0], "Can't open DXF file.");
    // A cancelled dialog writes nothing and says nothing.
    w.window->action(QStringLiteral("miSaveDXF"))->trigger();
    EXPECT_EQ(w.host.messages.size(), 1u);
}

// The largest distance from each of `got` to the nearest of `want`.
double worstCorner(const std::vector<PointF>& got, const std::vector<PointF>& want) {
    // The search starts at 1e18, so an empty `want` gives that value back, while an empty `got`
    // gives 0.
    double worst = 0;
    for (const auto& g : got) {
        double best = 1e18;
        for (const auto& w : want) best = std::min(best, distance(g, w));
        worst = std::max(worst, best);
    }
    return worst;
}

TEST(GraphicView, RectangleOfATurnedPadLiesOnThePad) {
    // A pad 1.5 x 0.8 mm turned 10 degrees counter-clockwise, alone on a board, on a camera of
    // 100 pixels per millimetre.
    QTemporaryDir sceneDir;
    const std::string scene = sceneDir.filePath(QStringLiteral("pad.json")).toStdString();
    // The scene puts the stage on the pad's centre at start, with 1 µm per count and a camera of
    // 100 px/mm, so one pixel covers 10 µm.
    std::ofstream(scene) << R"({
  "name": "one turned pad",
  "machine": { "type": 4, "start_mm": [105.0, 85.0, 0.0], "um_per_count": [1.0, 1.0, 1.0],
               "travel_mm": [600.0, 400.0, 100.0] },
  "camera":  { "px_per_mm": [100.0, 100.0], "blur_px": 1.0, "noise": 2.0, "seed": 1,
               "default_lights": { "top": 180, "inner": 0, "sections": 0, "bottom": 0 } },
  "features": [ { "type": "pad", "name": "pad", "x": 105.0, "y": 85.0, "w": 1.5, "h": 0.8, "angle": 10.0 } ]
})";
    QTemporaryDir home;
    ScriptedHost host;
    // The third setup field is true here, so the station runs on the simulated stage and camera
    // that the scene file describes.
    StationWindow window(StationSetup{home.path().toStdString(), true, false, scene}, host);
    window->show();
    QApplication::processEvents();
    Station& st = *window.station;
    st.aid.shape = AidShape::Rectangle;
    // The aid's rectangle sizes are set before the measurement starts, and the stage position is
    // put at the pad centre in µm.
    st.aid.rectEx = 100;
    st.aid.rectEy = 60;
    st.coords.workX = 105000.0;
    st.coords.workY = 85000.0;
    window->action("miARectangle")->trigger();
    auto* ok = window->findChild<QPushButton*>("btVedioMOK");
    ASSERT_NE(ok, nullptr);
    // The rectangle measurement takes two presses of OK. If no record comes out, the failure shows
    // the host's first message.
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(window->list().count(), 1) << (host.messages.empty() ? "" : host.messages.front());
    const MeasureRecord& r = window->list().at(0);
    ASSERT_EQ(r.kind, 31);

    std::vector<PointF> truth;
    // Exact corners: half sizes of 750 and 400 µm around (105000, 85000), turned 10° about that
    // centre.
    for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        truth.push_back(rotateAbout({105000.0 + sx * 750.0, 85000.0 + sy * 400.0}, {105000.0, 85000.0}, 10.0));

    // The element, and the records' DXF (the same corners).
    const auto e = graphic::elementOf(r, 0);
    ASSERT_TRUE(e);
    std::vector<PointF> element;
    for (int i = 0; i < 4; ++i) element.push_back(e->point(i));
    // A tolerance of 5 µm is half a 10 µm pixel.
    EXPECT_LT(worstCorner(element, truth), 5.0);
    const std::vector<MeasureRecord> one{r};
    // A scale of 1.0 keeps the DXF in µm so it can be compared with `truth` directly.
    const std::string dxf = graphic::dxfOfRecords(one, 1.0);
    std::vector<PointF> dxfStarts;
    std::istringstream in(dxf);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "LINE") dxfStarts.push_back({std::stod(lines[i + 4]), std::stod(lines[i + 6])});
    ASSERT_EQ(dxfStarts.size(), 4u);
    EXPECT_LT(worstCorner(dxfStarts, truth), 5.0);

    // The aid the measurement left: its outline, about the crosshair centre, turned as the pad is.
    RecordingCanvas canvas(704, 480);
    AidSettings aid = st.aid;
    drawOverlay(canvas, aid, st.calibration.current(), st.display, nullptr);
    std::vector<PointF> overlay;
    for (const auto& op : canvas.ops) {
        // Only ops that begin with "polygon " are read, and each point after that 8-character
        // prefix is an "x,y" pair.
        if (op.rfind("polygon ", 0) != 0) continue;
        std::istringstream ps(op.substr(8));
        for (std::string pt; ps >> pt;) {
            const double px = std::stod(pt.substr(0, pt.find(','))), py = std::stod(pt.substr(pt.find(',') + 1));
            // Each pixel is 10 µm. Screen y grows downward, so it is subtracted: a point at pixel
            // (362, 230) maps to (105100, 85100).
            overlay.push_back({105000.0 + (px - 352) * 10.0, 85000.0 - (py - 240) * 10.0});
        }
    }
    ASSERT_EQ(overlay.size(), 4u);
    EXPECT_LT(worstCorner(overlay, truth), 5.0);  // corners on whole pixels of 10 µm
    std::printf("[ corners ] element %.2f um, DXF %.2f um, overlay %.2f um (whole pixels of 10 um)\n",
                worstCorner(element, truth), worstCorner(dxfStarts, truth), worstCorner(overlay, truth));
}

TEST(GraphicView, MeasuredOnTheTwinThenDrawnPrintedAndExported) {
    QTemporaryDir home;
    ScriptedHost host;
    StationWindow window(StationSetup{home.path().toStdString(), true, false}, host);
    window->show();
    QApplication::processEvents();
    Station& st = *window.station;
    auto* ok = window->findChild<QPushButton*>("btVedioMOK");
    ASSERT_NE(ok, nullptr);
    // The stage position is written in µm straight into the station's coordinates, with no moves
    // simulated.
    auto stageAt = [&](double xMm, double yMm) {
        st.coords.workX = xMm * 1000.0;
        st.coords.workY = yMm * 1000.0;
    };
    // Two drills, their distance by hand, and a pad.
    stageAt(100.0, 80.0);
    window->action("miACircleCD")->trigger();
    QTest::mouseClick(ok, Qt::LeftButton);
    stageAt(103.0, 80.0);
    window->action("miACircleCD")->trigger();
    QTest::mouseClick(ok, Qt::LeftButton);
    // The two-point distance by hand takes one OK at each drill's position and a third OK to
    // finish.
    window->action("miHTwoPoint")->trigger();
    stageAt(100.0, 80.0);
    QTest::mouseClick(ok, Qt::LeftButton);
    stageAt(103.0, 80.0);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    st.aid.shape = AidShape::Rectangle;
    st.aid.rectEx = 100;
    st.aid.rectEy = 60;
    stageAt(105.0, 85.0);
    window->action("miARectangle")->trigger();
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(window->list().count(), 4) << (host.messages.empty() ? "" : host.messages.front());

    window->pages()->setCurrentWidget(window->editMeasureTab());
    QApplication::processEvents();
    GraphicView& view = window->graphicView();
    ASSERT_EQ(view.elements().count(), 4);
    window->action(QStringLiteral("ShowNum"))->trigger();
    window->action(QStringLiteral("ShowPoint"))->trigger();
    // 85400 is the centre plus half of the pad's 800 µm height, which is where the click lands.
    const PointF pad = view.elements().view().pixel({105000.0, 85400.0});
    QTest::mouseClick(view.image(), Qt::LeftButton, {}, QPoint(int(pad.x), int(pad.y)));
    EXPECT_EQ(view.elements().selected(), 3);
    // Element 3, the fourth one drawn, matches grid row 4.
    EXPECT_EQ(window->grid()->selectedRow(), 4);
    const QString shots = QString::fromUtf8(std::getenv("Z9_SCREENSHOT_DIR") ? std::getenv("Z9_SCREENSHOT_DIR") : "/tmp");
    window->grab().save(shots + QStringLiteral("/z9-graphic-twin.png"));

    const std::string pdf = home.filePath(QStringLiteral("twin.pdf")).toStdString();
    view.choosePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    window->action(QStringLiteral("PrintEM"))->trigger();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    const std::string dxf = home.filePath(QStringLiteral("twin.DXF")).toStdString();
    host.saveFiles = {dxf};
    window->action(QStringLiteral("DXF1"))->trigger();
    const std::string text = readFile(dxf);
    EXPECT_EQ(text, graphic::dxfOfElements(view.elements().elements(), 1000.0));
    // The DXF text holds entity name, layer code "  8", layer "0", x code " 10" and then x, so the
    // first drill's x shows as 100.0 mm.
    EXPECT_NE(text.find("CIRCLE\n  8\n0\n 10\n100.0"), std::string::npos);  // the first drill, in mm
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

}  // namespace
}  // namespace z9::ui
