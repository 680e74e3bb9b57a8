/*
 * Binds the core's calibration, zoom-table, work-origin and alignment procedures to the window:
 * buildMenus adds items to the calibration and System menus, and buildPanels builds one panel per
 * procedure on the video tab. Each menu handler resets its procedure object or readouts and opens
 * its panel through showPanel; the panel's buttons then drive that object. A show* method repaints
 * the panel from the object's state after each step. The station is shared state throughout, and
 * OK buttons write results back to it, then close the panels and redraw the overlay.
 */
#include "ui/calibration_panels.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "coords/ccd_files.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/form_scan_area.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/tool_panel.h"
#include "video/picture_state.h"

namespace z9::ui {

namespace {

// Object names and caption keys are the same Latin-1 strings, so one literal serves both lookups.
QString name(const char* objectName) { return QString::fromLatin1(objectName); }


// A procedure panel; its title label is "<name>Title", captioned from the caption table.
QWidget* panel(QWidget* parent, const char* name) {
    // The returned panel also carries a bold title label; callers add their own controls below it,
    // starting at y = 28.
    QWidget* p = makeToolPanel(parent, name);
    // The suffix ties the title to a caption-table entry, e.g. "PanelZoom" looks up
    // "PanelZoomTitle".
    const std::string title = std::string(name) + "Title";
    auto* t = new QLabel(caption(title), p);
    t->setObjectName(QString::fromStdString(title));
    t->setGeometry(4, 2, 296, 22);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    return p;
}

// A button captioned from the caption table by its name.
QPushButton* button(QWidget* parent, const char* name, int x, int y, int w = 140) {
    // Every button is 28 pixels high; the default width of 140 fits two buttons side by side in a
    // 300-pixel panel.
    auto* b = new QPushButton(caption(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 28);
    return b;
}

// Unlike button(), a label gets no caption here; callers set its text, since most labels show live
// values. Word wrap lets the multi-line instructions fit the panel width.
QLabel* label(QWidget* parent, const char* name, int x, int y, int w = 296, int h = 22) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    return l;
}

// Appends the value to caption id as ": " plus a 10-wide, 5-decimal number, e.g. 0.0123 gives ":
// 0.01230".
QString calText(int id, double v) { return tx(id) + cNumber(": %10.5f", v); }

}  // namespace

CalibrationPanels::CalibrationPanels(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station), site_(station), rig_(station) {
    setObjectName(QStringLiteral("CalibrationPanels"));
    // The default asks in a modal dialog over the window; a cancelled dialog gives nullopt, so
    // callers can tell cancel from an empty answer.
    askText = [this](const QString& title, const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(&window_, title, title, QLineEdit::Normal, current, &ok);
        if (!ok) return std::nullopt;
        return t;
    };
    // Panels come before menus, so every control a menu handler touches already exists when the
    // first item can fire.
    buildPanels();
    buildMenus();
    // The panels' captions follow the caption table; the hint and the distance prompt follow here.
    if (auto* lang = window_.findChild<LanguageMenu*>())
        connect(lang, &LanguageMenu::languageChanged, this, [this] {
            // Without a LanguageMenu in the window, the tooltip and placeholder keep the language
            // they had at construction.
            magnification_->setToolTip(tx(1402));
            rulerDistance_->setPlaceholderText(tx(1417));
        });
    // Any change to the calibration, from whatever source, refreshes the magnification label.
    station_.calibration.onChange([this](const CcdCalibration&) { showMagnification(); });
    showMagnification();
    // The zoom menu is left empty by buildMenus and the constructor never fills it; this form-show
    // step is what first fills it from the station's table.
    station_.lifecycle.formShow.add(1000, "zoom menu", [this] {
        rebuildZoomMenu();
        showMagnification();
        return StepResult::Continue;
    });
}

// The lens-centre hook captures this object, so it is cleared here to keep the station from
// calling into a destroyed panel set.
CalibrationPanels::~CalibrationPanels() { station_.session.procedure.lensCentre = nullptr; }

// ---------------------------------------------------------------- menus

void CalibrationPanels::buildMenus() {
    // Each item's object name doubles as its caption key, and the handler is connected with this
    // as context, so it stops firing once this object is gone.
    auto item = [this](QMenu* m, const char* objectName, std::function<void()> f) {
        connect(window_.addMenuItem(m, name(objectName), caption(objectName)), &QAction::triggered, this, std::move(f));
    };
    // The calibration menu is found or created by object name, so building it again reuses the
    // same menu.
    QMenu* c = window_.ensureMenu(QStringLiteral("miCalibration"), caption("miCalibration"), QStringLiteral("miSystem"));
    item(c, "CCDCalibration1", [this] { ccdCalibrationRulerClick(); });
    item(c, "CCDCalibration2", [this] { ccdCalibration2Click(2); });
    item(c, "CCDCalibration3", [this] { ccdCalibration2Click(3); });
    item(c, "miCCDCalibrationAuto", [this] { ccdCalibrationAutoClick(); });
    item(c, "CCDCalibrationShow", [this] { ccdCalibrationShowClick(); });
    c->addSeparator();
    item(c, "miSaveCalibration", [this] { saveCalibrationClick(); });
    item(c, "miLoadCalibration", [this] { loadCalibrationClick(); });
    c->addSeparator();
    item(c, "miAddCalibra", [this] { addCalibraClick(); });
    // The submenu and its menu action carry the same object name, so either can be found by name;
    // rebuildZoomMenu enables or disables the action.
    zoomMenu_ = c->addMenu(caption("miCalibra"));
    zoomMenu_->setObjectName(QStringLiteral("miCalibra"));
    zoomMenu_->menuAction()->setObjectName(QStringLiteral("miCalibra"));

    QMenu* s = window_.ensureMenu(QStringLiteral("miSystem"), caption("miSystem"));
    s->addSeparator();
    item(s, "CCDOrigin", [this] { ccdOriginClick(); });
    item(s, "CCDHorizontalAngle", [this] { angleClick(AlignmentRule::Horizontal); });
    item(s, "CCDVerticalAngle", [this] { angleClick(AlignmentRule::Vertical); });
    item(s, "miAngleInput", [this] { angleInputClick(); });
    item(s, "miSaveOriginalData", [this] { saveOriginalDataClick(); });
    item(s, "miLoadOriginalData", [this] { loadOriginalDataClick(); });
    // The result of the auto run is dropped here; the host then waits 200 ms before the handler
    // returns.
    item(s, "miAutoRunOriginData", [this] {
        autoRunOriginDataClick();
        station_.host().delayMs(200);
    });
}

void CalibrationPanels::rebuildZoomMenu() {
    // Clearing removes the previous step actions before the table is read again, so steps never
    // appear twice.
    zoomMenu_->clear();
    const ZoomTable& t = station_.zoomTable;
    auto* group = new QActionGroup(zoomMenu_);
    for (int i = 0; i < static_cast<int>(t.entries.size()); ++i) {
        QAction* a = zoomMenu_->addAction(QString::fromStdString(t.caption(i)));
        a->setObjectName(QStringLiteral("Zoom%1").arg(i));
        // The index stored as data is what selectZoomStep compares against the table's current
        // step to set the check marks.
        a->setData(i);
        a->setCheckable(true);
        a->setChecked(false);  // checked once a step is selected
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { selectZoomStep(i); });
    }
    // Steps can only be chosen when the configured machine type is 7; addCalibraClick refuses to
    // record a table on any other type.
    zoomMenu_->menuAction()->setEnabled(station_.config.machineType == 7);
}

void CalibrationPanels::showMagnification() {
    // Does nothing until buildPanels has created the label.
    if (magnification_) magnification_->setText(QString::fromStdString(station_.calibration.current().magnificationLabel()));
}

void CalibrationPanels::showPanel(QWidget* p) {
    // Switching to the video tab and closing every registered panel first means only one procedure
    // panel is ever open.
    window_.showVideoTab();
    window_.closeAllPanels();
    p->show();
    p->raise();
}

// ---------------------------------------------------------------- panels

void CalibrationPanels::buildPanels() {
    // Every panel is built once, placed on the video tab and registered with the window, so
    // closeAllPanels can hide it and showPanel can bring it back.
    QWidget* tab = window_.videoTab();
    magnification_ = label(tab, "LabelCCDCalibra", 716, 84, 200, 22);
    magnification_->setToolTip(tx(1402));
    // L goes to the first alignment record and R to the second, through gotoRecordClick(1) and
    // (2).
    auto* gotoL = button(tab, "btGotoL", 716, 110, 100);
    auto* gotoR = button(tab, "btGotoR", 820, 110, 100);
    connect(gotoL, &QPushButton::clicked, this, [this] { gotoRecordClick(1); });
    connect(gotoR, &QPushButton::clicked, this, [this] { gotoRecordClick(2); });
    window_.registerGotoButton(gotoL);
    window_.registerGotoButton(gotoR);

    // Work origin.
    originPanel_ = panel(tab, "PanelCCDOrigin");
    auto* originText = label(originPanel_, "LabelCCDOriginText", 4, 28, 296, 44);
    originText->setText(caption("LabelCCDOriginText"));
    originX_ = label(originPanel_, "LabelCCDOriginX", 4, 80);
    originY_ = label(originPanel_, "LabelCCDOriginY", 4, 104);
    originZ_ = label(originPanel_, "LabelCCDOriginZ", 4, 128);
    auto* set = button(originPanel_, "ButtonCCDOriginSet", 4, 160);
    auto* ok = button(originPanel_, "ButtonCCDOriginOK", 4, 356, 140);
    auto* cancel = button(originPanel_, "ButtonCCDOriginCancel", 156, 356, 140);
    connect(set, &QPushButton::clicked, this, [this] {
        // The readouts change only when set() returns a point; on failure they keep what they
        // showed.
        if (const auto p = origin_->set()) {
            originX_->setText(cNumber("X = %.5f", p->point.machineX));
            originY_->setText(cNumber("Y = %.5f", p->point.machineY));
            originZ_->setText(cNumber("Z = %.5f", p->scaleZ));
        }
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // If the origin is refused, the panel stays open so the operator can set it again.
        if (!origin_->ok()) return;
        window_.closeAllPanels();
        station_.view().redrawOverlay();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { window_.closeAllPanels(); });
    window_.registerProcedurePanel(originPanel_);
    // The procedure object is created after the buttons are connected, which works because the
    // lambdas read origin_ only when clicked.
    origin_ = std::make_unique<OriginPanel>(station_.coords, station_.alignment, site_);

    // Horizontal and vertical alignment.
    auto anglePanel = [&](const char* name, QLabel*& text, QLabel*& angle) {
        QWidget* p = panel(tab, name);
        text = label(p, nullptr, 4, 28, 296, 66);
        angle = label(p, nullptr, 4, 98, 296, 22);
        window_.registerProcedurePanel(p);
        return p;
    };
    hPanel_ = anglePanel("PanelCCDHorizontalAngle", hText_, hAngle_);
    hLeft_ = button(hPanel_, "ButtonCCDHorizontalAngleLeft", 4, 130);
    hOriginLeft_ = button(hPanel_, "ButtonOriginAndLeft", 150, 130, 150);
    hRight_ = button(hPanel_, "ButtonCCDHorizontalAngleRight", 4, 164);
    auto* hOk = button(hPanel_, "ButtonCCDHorizontalAngleOK", 4, 356);
    auto* hCancel = button(hPanel_, "ButtonCCDHorizontalAngleCancel", 156, 356);
    vPanel_ = anglePanel("PanelCCDVerticalAngle", vText_, vAngle_);
    vFirst_ = button(vPanel_, "ButtonCCDVATop", 4, 130);
    vSecond_ = button(vPanel_, "ButtonCCDVABottom", 4, 164);
    auto* vOk = button(vPanel_, "ButtonCCDVAOK", 4, 356);
    auto* vCancel = button(vPanel_, "ButtonCCDVACancel", 156, 356);
    // Runs one step of the angle procedure by member pointer and repaints only when the step
    // reports success; before any angleClick, angle_ is null and clicks do nothing.
    auto step = [this](bool (AnglePanel::*f)()) {
        if (angle_ && ((*angle_).*f)()) showAnglePanel();
    };
    // Horizontal and vertical buttons drive the same angle_ object, which is safe because
    // showPanel keeps only one of the two panels open.
    connect(hLeft_, &QPushButton::clicked, this, [step] { step(&AnglePanel::first); });
    connect(hOriginLeft_, &QPushButton::clicked, this, [step] { step(&AnglePanel::originAndFirst); });
    connect(hRight_, &QPushButton::clicked, this, [step] { step(&AnglePanel::second); });
    connect(vFirst_, &QPushButton::clicked, this, [step] { step(&AnglePanel::first); });
    connect(vSecond_, &QPushButton::clicked, this, [step] { step(&AnglePanel::second); });
    auto okAngle = [this] {
        // A refused result leaves the panel open; a null angle_ does the same.
        if (!angle_ || !angle_->ok()) return;
        window_.closeAllPanels();
        station_.view().redrawOverlay();
    };
    auto cancelAngle = [this] {
        // cancel() lets the procedure undo its partial steps before the panel closes.
        if (angle_) angle_->cancel();
        window_.closeAllPanels();
    };
    connect(hOk, &QPushButton::clicked, this, okAngle);
    connect(vOk, &QPushButton::clicked, this, okAngle);
    connect(hCancel, &QPushButton::clicked, this, cancelAngle);
    connect(vCancel, &QPushButton::clicked, this, cancelAngle);

    // Fully automatic.
    autoPanel_ = panel(tab, "PanelCCDCalibrationAuto");
    auto* autoText = label(autoPanel_, "LabelCCDCalibrationAuto", 4, 28, 296, 66);
    autoText->setText(caption("LabelCCDCalibrationAuto"));
    autoX_ = label(autoPanel_, "LabelCCDCalibrationAutoX", 4, 100);
    autoY_ = label(autoPanel_, "LabelCCDCalibrationAutoY", 4, 124);
    auto* run = button(autoPanel_, "btCCDCalibrationRun", 4, 160);
    auto* autoOk = button(autoPanel_, "btCCDCalibrationOK", 4, 356);
    auto* autoCancel = button(autoPanel_, "btCCDCalibrationCancel", 156, 356);
    connect(run, &QPushButton::clicked, this, [this, run] {
        // The button is disabled for the whole synchronous run so it cannot start a second run.
        run->setEnabled(false);
        AutoCalibration procedure(rig_, rig_);
        const auto r = procedure.run();
        run->setEnabled(true);
        if (!r.ok) {
            station_.host().showMessage(z9::text(6270));
            return;
        }
        // Only a successful run is kept, and only a kept result can be stored by OK.
        autoResult_ = r;
        autoX_->setText(calText(4045, r.calX));
        autoY_->setText(calText(4046, r.calY));
    });
    connect(autoOk, &QPushButton::clicked, this, [this] {
        std::string why;
        // With no result OK does nothing; with a result that storing refuses, the reason is shown
        // and the panel stays open.
        if (!autoResult_ || !storeCalibration(station_, autoResult_->calX, autoResult_->calY, CalibrationTarget::Both, &why)) {
            if (autoResult_) station_.host().showMessage(why);
            return;
        }
        window_.closeAllPanels();
        station_.view().redrawOverlay();
    });
    connect(autoCancel, &QPushButton::clicked, this, [this] { window_.closeAllPanels(); });
    window_.registerProcedurePanel(autoPanel_);

    // Optical scale, manual and automatic.
    scalePanel_ = panel(tab, "PanelCCDCalibration2");
    scaleText_ = label(scalePanel_, "LabelCCDCalibration2", 4, 28, 296, 66);
    scaleX_ = label(scalePanel_, "LabelCCDCalibration2X", 4, 100);
    scaleY_ = label(scalePanel_, "LabelCCDCalibration2Y", 4, 124);
    scaleStep_ = button(scalePanel_, "ButtonCCDCalibration2Step", 4, 160);
    scaleOk_ = button(scalePanel_, "ButtonCCDOK", 4, 356);
    auto* scaleCancel = button(scalePanel_, "ButtonCCDCancel", 156, 356);
    connect(scaleStep_, &QPushButton::clicked, this, [this] {
        std::string failed;
        // A failed press shows the failure reason, but the panel is repainted either way so the
        // step button and guide match the procedure's state.
        if (scale_ && !scale_->press(&failed)) station_.host().showMessage(z9::text(6270) + ": " + failed);
        showScaleState();
    });
    connect(scaleOk_, &QPushButton::clicked, this, [this] {
        std::string why;
        // Both axes must have a value; OK is also enabled only once the procedure reaches Done.
        if (!scale_ || !scale_->calX() || !scale_->calY()) return;
        if (!storeCalibration(station_, *scale_->calX(), *scale_->calY(), CalibrationTarget::Both, &why)) {
            station_.host().showMessage(why);
            return;
        }
        window_.closeAllPanels();
        station_.view().redrawOverlay();
    });
    connect(scaleCancel, &QPushButton::clicked, this, [this] { window_.closeAllPanels(); });
    window_.registerProcedurePanel(scalePanel_);

    // Ruler on the still picture.
    rulerPanel_ = panel(tab, "PanelCCDCalibration3");
    rulerText_ = label(rulerPanel_, "LabelCCDCalibration3", 4, 28, 296, 66);
    rulerH_ = button(rulerPanel_, "ButtonCCDCalibration3H", 4, 100);
    rulerV_ = button(rulerPanel_, "ButtonCCDCalibration3V", 156, 100);
    rulerMark_ = button(rulerPanel_, "ButtonCCDCalibration3Mark", 4, 134);
    rulerDistance_ = new QLineEdit(rulerPanel_);
    rulerDistance_->setObjectName(QStringLiteral("EditCCDCalibration3Distance"));
    rulerDistance_->setGeometry(4, 168, 140, 26);
    rulerDistance_->setPlaceholderText(tx(1417));
    rulerValue_ = label(rulerPanel_, "LabelCCDCalibration3Value", 4, 200);
    auto* rulerOk = button(rulerPanel_, "ButtonCCDOK3", 4, 356);
    auto* rulerCancel = button(rulerPanel_, "ButtonCCDCancel3", 156, 356);
    // Choosing an axis restarts the ruler: the marks and any computed result are dropped.
    auto startAxis = [this](bool horizontal) {
        rulerHorizontal_ = horizontal;
        rulerMarks_ = 0;
        rulerResult_.reset();
        // When the live video page is active, a fresh frame is grabbed and turned into the still
        // picture; otherwise the picture already on the picture tab is used.
        if (station_.view().videoPageActive()) {
            station_.grabFrame();
            startPictureFromGrab(station_.grabber, station_.picture, station_.calibration.current(), station_.host());
        }
        window_.showPictureTab();
        // The panel moves to the picture tab so it stays visible over the still picture;
        // ccdCalibrationRulerClick moves it back.
        rulerPanel_->setParent(window_.pictureTab());
        rulerPanel_->show();
        rulerPanel_->raise();
        showRulerState();
    };
    connect(rulerH_, &QPushButton::clicked, this, [startAxis] { startAxis(true); });
    connect(rulerV_, &QPushButton::clicked, this, [startAxis] { startAxis(false); });
    connect(rulerMark_, &QPushButton::clicked, this, [this] {
        // The mark in picture pixels: the crosshair is kept in view pixels, which the page zoom scales.
        const PictureState& pic = station_.picture;
        // For example, zoom 2 gives 2.0 picture pixels per view pixel, so scrollX 50 and crossX
        // 100 mark 250. A zoom of 0 or less is treated as 1, which gives 4.0.
        const double perView = 4.0 / std::max(pic.zoom, 1);
        const double p = rulerHorizontal_ ? pic.scrollX + pic.crossX * perView : pic.scrollY + pic.crossY * perView;
        if (rulerMarks_ == 0) rulerP1_ = p;
        else rulerP2_ = p;
        // The first click sets P1 and later clicks set P2; the count stops at 2, and
        // showRulerState then disables the button.
        rulerMarks_ = std::min(rulerMarks_ + 1, 2);
        showRulerState();
    });
    connect(rulerDistance_, &QLineEdit::editingFinished, this, [this] {
        // A distance typed before both marks exist is ignored until Enter or focus loss after the
        // second mark.
        if (rulerMarks_ < 2) return;
        std::string why;
        const auto d = parseAngleInput(rulerDistance_->text().toStdString());  // a finite number
        // A distance that does not parse clears any earlier result, just as a refused calculation
        // does.
        rulerResult_ = d ? rulerCalibration(rulerP1_, rulerP2_, *d, &why) : std::nullopt;
        if (!rulerResult_) {
            // A calculation that gives no reason, or a distance that does not parse, falls back to
            // a fixed message.
            station_.host().showMessage(why.empty() ? z9::text(6271) : why);
            return;
        }
        rulerValue_->setText(rulerHorizontal_ ? calText(4045, *rulerResult_) : calText(4046, *rulerResult_));
    });
    connect(rulerOk, &QPushButton::clicked, this, [this] {
        if (!rulerResult_) return;
        std::string why;
        // One axis value is passed for both; the target limits storing to X for a horizontal run
        // and Y for a vertical one.
        if (!storeCalibration(station_, *rulerResult_, *rulerResult_,
                              rulerHorizontal_ ? CalibrationTarget::XOnly : CalibrationTarget::YOnly, &why)) {
            station_.host().showMessage(why);
            return;
        }
        // Only this panel is hidden, since it may sit on the picture tab, outside what
        // closeAllPanels is used for elsewhere.
        rulerPanel_->hide();
    });
    connect(rulerCancel, &QPushButton::clicked, this, [this] { rulerPanel_->hide(); });
    window_.registerProcedurePanel(rulerPanel_);

    // Zoom table recording.
    zoomPanel_ = panel(tab, "PanelZoom");
    auto* zoomText = label(zoomPanel_, "LabelZoomText", 4, 28, 296, 66);
    zoomText->setText(caption("LabelZoomText"));
    zoomNum_ = button(zoomPanel_, "ButtonZoomNum", 4, 100);
    zoomNum_->setText(QStringLiteral("1 O.K."));
    auto* centre = button(zoomPanel_, "ButtonZoomCompen", 156, 100);
    compenX_ = label(zoomPanel_, "LabelCompenX", 4, 136);
    compenY_ = label(zoomPanel_, "LabelCompenY", 4, 160);
    auto* zoomOk = button(zoomPanel_, "ButtonZoomOK", 4, 356);
    auto* zoomCancel = button(zoomPanel_, "ButtonZoomCancel", 156, 356);
    connect(zoomNum_, &QPushButton::clicked, this, [this] {
        std::string why;
        const CcdCalibration& c = station_.calibration.current();
        // With a machine link the position is read first, so the C and Z counts stored with the
        // step are the current ones.
        if (station_.options().machineLink) station_.link.readPosition();
        // Each record stores the current calibration with the machine's C and Z counts; on refusal
        // the step caption does not advance.
        if (!station_.zoomRecorder.record(c.calX, c.calY, station_.coords.counts.c, station_.coords.counts.z, &why)) {
            station_.host().showMessage(why);
            return;
        }
        zoomNum_->setText(QString::fromStdString(station_.zoomRecorder.stepCaption()));
    });
    connect(centre, &QPushButton::clicked, this, [this] {
        // The circle must already be measured on the site; without one nothing is marked.
        const auto p = site_.circlePoint(true);
        if (!p) {
            station_.host().showMessage(z9::text(6272));
            return;
        }
        if (markLensCentre(station_, p->point.machineX, p->point.machineY)) showLensOffsets();
    });
    // Kind 1 (Circle Center & Diameter) measured while this panel is shown: its OK records the
    // step's lens-centre offset instead of a record.
    station_.session.procedure.lensCentre = [this](const measure::AutoResult& found) {
        // Returns false when the zoom panel is hidden or takeLensCentre declines, so the
        // measurement takes its normal path.
        if (!zoomPanel_->isVisible() || !takeLensCentre(station_, found)) return false;
        showLensOffsets();
        return true;
    };
    connect(zoomOk, &QPushButton::clicked, this, [this] {
        // A table with no recorded steps, or one that fails to finish, is cancelled rather than
        // saved; the menu is rebuilt only after a successful finish.
        const bool any = station_.zoomRecorder.count() > 0;
        if (any && finishZoomRecording(station_)) {
            rebuildZoomMenu();
            station_.host().showMessage(z9::text(6049));
        } else {
            station_.zoomRecorder.cancel();
        }
        window_.closeAllPanels();
    });
    connect(zoomCancel, &QPushButton::clicked, this, [this] {
        station_.zoomRecorder.cancel();
        window_.closeAllPanels();
    });
    window_.registerProcedurePanel(zoomPanel_);
}

// ---------------------------------------------------------------- calibration handlers

void CalibrationPanels::ccdCalibrationAutoClick() {
    // Rotation is cleared before calibrating, and the old result is dropped so OK cannot store a
    // value from an earlier run.
    clearRotation(station_);
    autoResult_.reset();
    const CcdCalibration& c = station_.calibration.current();
    autoX_->setText(calText(4045, c.calX));
    autoY_->setText(calText(4046, c.calY));
    showPanel(autoPanel_);
    station_.view().redrawOverlay();
}

void CalibrationPanels::ccdCalibration2Click(int tag) {
    clearRotation(station_);
    // Tag 3 hands the rig over as a mark detector; tag 2 passes none. A new object each time
    // restarts the procedure from its first step.
    scale_ = std::make_unique<ScaleCalibration>(rig_, tag == 3 ? static_cast<MarkDetector*>(&rig_) : nullptr);
    const CcdCalibration& c = station_.calibration.current();
    scaleX_->setText(calText(4045, c.calX));
    scaleY_->setText(calText(4046, c.calY));
    showPanel(scalePanel_);
    showScaleState();
}

void CalibrationPanels::showScaleState() {
    // Indexed by the Step value, so the Step whose value is 2 shows caption 1413.
    static constexpr int kSteps[] = {1411, 1412, 1413, 1414};  // left, right, top, bottom line
    const auto s = scale_ ? scale_->step() : ScaleCalibration::Step::Done;
    const bool done = s == ScaleCalibration::Step::Done;
    scaleStep_->setEnabled(!done);
    // At Done the step button is disabled and keeps its last caption, since Done has no entry in
    // kSteps.
    if (!done) scaleStep_->setText(tx(kSteps[static_cast<int>(s)]));
    // While the procedure has a guide pair, its two values fill the two arguments of caption 4300.
    if (const auto g = scale_ ? scale_->guide() : std::nullopt)
        scaleText_->setText(tx(4300).arg(g->first).arg(g->second));
    else
        scaleText_->setText(tx(4301));
    if (scale_ && scale_->calX()) scaleX_->setText(calText(4045, *scale_->calX()));
    if (scale_ && scale_->calY()) scaleY_->setText(calText(4046, *scale_->calY()));
    // OK is enabled only at Done, which matches its handler's need for both axis values.
    scaleOk_->setEnabled(done);
}

void CalibrationPanels::ccdCalibrationRulerClick() {
    // A previous axis choice may have moved the panel to the picture tab; it returns to the video
    // tab before showPanel.
    rulerPanel_->setParent(window_.videoTab());
    rulerMarks_ = 0;
    rulerResult_.reset();
    rulerDistance_->clear();
    rulerValue_->clear();
    showPanel(rulerPanel_);
    rulerText_->setText(tx(4302));
    // Marking stays off until H or V is chosen, since no axis is known yet.
    rulerMark_->setEnabled(false);
}

void CalibrationPanels::showRulerState() {
    const CcdCalibration& c = station_.calibration.current();
    // The current value of the axis being measured heads every instruction, so old and new can be
    // compared.
    const QString now = rulerHorizontal_ ? calText(4045, c.calX) : calText(4046, c.calY);
    rulerMark_->setEnabled(rulerMarks_ < 2);
    if (rulerMarks_ == 0) {
        rulerMark_->setText(tx(rulerHorizontal_ ? 1411 : 1413));
        rulerText_->setText(now + QLatin1Char('\n') + tx(4303));
    } else if (rulerMarks_ == 1) {
        rulerMark_->setText(tx(rulerHorizontal_ ? 1412 : 1414));
        rulerText_->setText(now + QLatin1Char('\n') + tx(4304));
    } else {
        rulerText_->setText(now + QLatin1Char('\n') + tx(4305));
    }
}

void CalibrationPanels::ccdCalibrationShowClick() {
    // The dialog starts empty; a cancelled dialog ends the handler with no message.
    const auto t = askText(tx(1096), QString());
    if (!t) return;
    const auto v = parseAngleInput(t->toStdString());
    std::string why;
    // Both a parse failure and a refused value are reported; when no reason is given, the fixed
    // message 6274 is shown.
    if (!v || !storeLensValue(station_, *v, &why)) station_.host().showMessage(why.empty() ? z9::text(6274) : why);
}

void CalibrationPanels::saveCalibrationClick() {
    FileDialogRequest r;
    r.title = z9::text(1098);
    r.folder = station_.home.root().string();
    r.filter = "CCD files (*.CCD)";
    r.defaultSuffix = "CCD";
    // Cancelling the dialog writes nothing; the file gets the current calibration of both axes.
    const auto path = station_.host().pickSaveFile(r);
    if (!path) return;
    const CcdCalibration& c = station_.calibration.current();
    writeNamedCcd(*path, c.calX, c.calY, &station_.host());
}

void CalibrationPanels::loadCalibrationClick() {
    FileDialogRequest r;
    r.title = z9::text(1099);
    r.folder = station_.home.root().string();
    r.filter = "CCD files (*.CCD)";
    const auto path = station_.host().pickOpenFile(r);
    // Loading goes through the station, so the calibration change listener updates the
    // magnification label.
    if (path) loadNamedCalibration(station_, *path);
}

void CalibrationPanels::addCalibraClick() {
    // The recorder opens with the configured base offsets, which the compensation readouts then
    // display.
    if (station_.config.machineType != 7) return;
    station_.zoomRecorder.open(station_.config.zoomCompenBaseX, station_.config.zoomCompenBaseY);
    zoomNum_->setText(QString::fromStdString(station_.zoomRecorder.stepCaption()));
    compenX_->setText(tx(6056) + QStringLiteral(" X ="));
    compenY_->setText(tx(6056) + QStringLiteral(" Y ="));
    showPanel(zoomPanel_);
}

void CalibrationPanels::showLensOffsets() {
    const QString base = tx(6056);
    // Offsets are scaled by 0.001 to print in mm, e.g. 1250 shows as " X =  1.2500 mm".
    compenX_->setText(base + cNumber(" X = %7.4f mm", station_.zoomRecorder.slotOffsetX() * 0.001));
    compenY_->setText(base + cNumber(" Y = %7.4f mm", station_.zoomRecorder.slotOffsetY() * 0.001));
}

void CalibrationPanels::selectZoomStep(int index) {
    const bool ok = z9::selectZoomStep(station_, index);
    // Only the action whose index equals the table's current step is checked, and only on success;
    // a failure unchecks every action.
    for (QAction* a : zoomMenu_->actions()) a->setChecked(a->data().toInt() == station_.zoomTable.current && ok);
    if (!ok) station_.host().showMessage(z9::text(6273));
}

// ---------------------------------------------------------------- origin and alignment handlers

void CalibrationPanels::ccdOriginClick() {
    // The previous origin readouts are cleared so values from an earlier run are not taken for new
    // ones.
    originX_->clear();
    originY_->clear();
    originZ_->clear();
    showPanel(originPanel_);
}

void CalibrationPanels::angleClick(AlignmentRule rule) {
    // A new AnglePanel for each click restarts the procedure at its first stage.
    angle_ = std::make_unique<AnglePanel>(rule, station_.coords, station_.alignment, site_);
    showPanel(rule == AlignmentRule::Horizontal ? hPanel_ : vPanel_);
    showAnglePanel();
}

void CalibrationPanels::showAnglePanel() {
    const bool h = angle_->rule() == AlignmentRule::Horizontal;
    const auto stage = angle_->stage();
    using S = AnglePanel::Stage;
    QLabel* text = h ? hText_ : vText_;
    QLabel* angle = h ? hAngle_ : vAngle_;
    const int base = h ? 4055 : 5000;
    const int caption = h ? 4058 : 5003;
    // The instruction id is base plus the stage value, e.g. stage value 1 on the horizontal panel
    // shows caption 4056.
    text->setText(tx(base + static_cast<int>(stage)));
    // In Ready the pending angle is dereferenced directly, so AnglePanel must provide one in that
    // stage; in other stages the angle readout keeps its text.
    if (stage == S::Ready)
        angle->setText(tx(caption) + cNumber(" = %+8.3f Deg", *angle_->pendingAngle()));
    else if (stage == S::First)
        angle->setText(tx(caption) + cNumber(" = %+8.3f Deg(Now)", station_.coords.alignedAngle));
    (h ? hLeft_ : vFirst_)->setEnabled(stage == S::First);
    // Taking the origin and the first point together exists only on the horizontal panel.
    if (h) hOriginLeft_->setEnabled(stage == S::First);
    (h ? hRight_ : vSecond_)->setEnabled(stage == S::Second);
}

void CalibrationPanels::angleInputClick() {
    // The dialog starts with the current angle offset to 4 decimals, so confirming it unchanged
    // applies the same value.
    const auto t = askText(tx(1103), cNumber("%.4f", station_.coords.angleOffset));
    if (!t) return;
    if (!applyAngleInput(station_.coords, t->toStdString())) {
        station_.host().showMessage(z9::text(6275));
        return;
    }
    station_.view().redrawOverlay();
}

void CalibrationPanels::saveOriginalDataClick() {
    FileDialogRequest r;
    r.title = z9::text(1418);
    r.folder = station_.home.root().string();
    r.filter = "*.OGD (*.OGD)";
    r.defaultSuffix = "OGD";
    const auto path = station_.host().pickSaveFile(r);
    if (!path) return;
    // The rule is taken from the second alignment record: marker 2 saves as vertical, any other
    // marker as horizontal.
    const AlignmentRule rule = station_.alignment.records[1].marker == 2 ? AlignmentRule::Vertical : AlignmentRule::Horizontal;
    writeOriginalData(*path, originalDataOf(station_.coords, station_.alignment, rule), &station_.host());
}

void CalibrationPanels::loadOriginalDataClick() {
    FileDialogRequest r;
    r.title = z9::text(1419);
    r.folder = station_.home.root().string();
    r.filter = "*.OGD (*.OGD)";
    const auto path = station_.host().pickOpenFile(r);
    if (!path) return;
    // The current data, built under the horizontal rule, is handed to the reader as base before
    // any file value is applied.
    const OriginalDataFile base = originalDataOf(station_.coords, station_.alignment, AlignmentRule::Horizontal);
    OriginalDataFile f;
    std::string error;
    if (!readOriginalData(*path, base, f, &error)) {
        // Any read failure shows the same fixed message, and nothing is applied.
        station_.host().showMessage(kOgdReadMessage);
        return;
    }
    applyOriginalData(station_.coords, station_.alignment, f);
    station_.view().redrawOverlay();
}

bool CalibrationPanels::autoRunOriginDataClick() {
    // The overlay is redrawn whatever the result, since a partial run may already have changed the
    // alignment.
    const bool ok = autoRunOriginData(station_, -1, &FormScanArea::of(window_, station_));
    station_.view().redrawOverlay();
    return ok;
}

void CalibrationPanels::gotoRecordClick(int step) {
    // The records are reloaded first, so the move uses the stored alignment rather than stale
    // values.
    loadAlignmentRecords(station_);
    const auto r = gotoRecord(station_.alignment, step, site_);
    if (!r) return;
    station_.link.moveByScale(true, r->scaleX, r->scaleY);
    // Z follows only on machine types above 5, going to the work Z of the point that matches the
    // step.
    if (station_.config.machineType > 5)
        station_.link.moveToZ(step == 1 ? station_.alignment.firstPoint.workZ : station_.alignment.secondPoint.workZ);
}

}  // namespace z9::ui
