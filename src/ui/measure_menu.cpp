#include "ui/measure_menu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include "measure/measure_start_table.h"
#include "ui/link_panel.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/video_message_panel.h"
#include "ui/video_panel.h"
#include "ui/video_view.h"

namespace z9::ui {

namespace {
constexpr const char* kObjectName = "MeasureMenu";

// Typing in an edit field keeps its keys.
bool focusTakesText() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
        return true;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable();
    return false;
}
}  // namespace

MeasureMenu::MeasureMenu(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(kObjectName));
    refreshCamera();
    ownCoords_.settings.machineType = window_.config().machineType;
    session_ = std::make_unique<measure::MeasureSession>(window_.host(), window_.display(), window_.list(), ownCoords_,
                                                         camera_);
    auto& s = *session_;
    s.machine.hooks.videoTabActive = [this] { return window_.pages()->currentWidget() == window_.videoTab(); };
    s.machine.hooks.gray = [this] { return gray_; };
    s.machine.hooks.setGray = [this](const measure::GrayState& g) { gray_ = g; };
    s.machine.hooks.refreshView = [this] { window_.videoArea()->update(); };
    s.store.selectedRow = [this] { return window_.selectedRow(); };
    s.store.stored = [this](int position) { recordStored(position); };
    s.procedure.changed = [this] { showPanelState(); };

    panel_ = new VideoMessagePanel(window_.videoTab());
    panel_->okClicked = [this] {
        procedure().ok();
        // the grid takes the focus after each step
        if (window_.grid() && window_.grid()->view()) window_.grid()->view()->setFocus();
    };
    panel_->cancelClicked = [this] { procedure().cancel(); };
    panel_->retryClicked = [this] { procedure().retry(); };

    vision_ = std::make_shared<measure::VisionState>();
    measure::bindVisionFinders(s, vision_);

    buildMenu();
    bindWindowParts();
    qApp->installEventFilter(this);
}

MeasureMenu::~MeasureMenu() {
    if (qApp) qApp->removeEventFilter(this);
}

MeasureMenu* MeasureMenu::of(const MainWindow& window) {
    return window.findChild<MeasureMenu*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

void MeasureMenu::bindMachine(CoordinateModel& coords, ControllerLink* link) {
    session_->machine.bind(coords, camera_);
    session_->machine.link = link;
}

void MeasureMenu::refreshCamera() {
    camera_ = ccdCalibrationFrom(window_.ccdCalibration());
    ownCoords_.settings.machineType = window_.config().machineType;
}

namespace {
measure::AidState toAidState(const AidSettings& a) {
    measure::AidState s;
    s.shape = static_cast<int>(a.shape);
    s.r = a.circleR;
    s.h = a.squareH;
    s.s = a.rectS;
    s.ex = a.rectEx;
    s.ey = a.rectEy;
    s.R = a.arcR;
    s.w = a.arcW;
    s.S = a.arcS;
    s.rotation = a.rotationText;
    return s;
}

void fromAidState(const measure::AidState& s, AidSettings& a) {
    a.shape = static_cast<AidShape>(s.shape);
    a.circleR = s.r;
    a.squareH = s.h;
    a.rectS = s.s;
    a.rectEx = s.ex;
    a.rectEy = s.ey;
    a.arcR = s.R;
    a.arcW = s.w;
    a.arcS = s.S;
    a.rotationText = s.rotation;
}
}  // namespace

void MeasureMenu::bindWindowParts() {
    if (!linkBound_) {
        if (LinkPanel* link = LinkPanel::of(window_)) {
            linkBound_ = true;
            bindMachine(link->coords(), &link->link());
            session_->machine.hooks.lights = [link] {
                const LightState& l = link->link().lights;
                return measure::LightLevels{l.top, l.sections, l.inner, l.bottom};
            };
        }
    }
    if (videoBound_) return;
    VideoPanel* video = VideoPanel::of(window_);
    if (!video) return;
    videoBound_ = true;
    auto& h = session_->machine.hooks;
    h.aid = [video] { return toAidState(video->aid()); };
    h.setAid = [video](const measure::AidState& s) {
        fromAidState(s, video->aid());
        video->showAidSettings();
    };
    h.refreshView = [video] { video->refreshView(); };
    session_->detector.grab = [this, video] {
        return video->grabFrame(0, 0, kFrameHeight, kFrameWidth);
    };
    vision_->gray = &video->grabber().gray;
    if (VideoView* view = video->view()) {
        // the found element is drawn over the overlay while the measurement is open
        auto overlay = view->drawOverlay;
        // (drawn first: the overlay may let events run and end the painter's turn)
        view->drawOverlay = [this, overlay](Canvas& canvas) {
            const auto& marks = session_->detector.marks;
            if (!marks.empty()) measure::drawFoundMarks(canvas, marks, camera_.kx, camera_.ky);
            if (overlay) overlay(canvas);
        };
    }
    if (!video->grabber().afterGrab) {
        video->grabber().afterGrab = [this](const GrayImage& image) {
            measure::levelsAfterGrab(*session_, *vision_, image);
        };
    }
}

void MeasureMenu::buildMenu() {
    QMenu* measure = window_.ensureMenu(QStringLiteral("miMeasure"), QString::fromUtf8("量測(&M)"),
                                        QStringLiteral("miSystem"));
    QMenu* autoMenu = measure->findChild<QMenu*>(QStringLiteral("miAutoM"));
    if (!autoMenu) {
        autoMenu = measure->addMenu(QString::fromUtf8("自動量測(&A)"));
        autoMenu->setObjectName(QStringLiteral("miAutoM"));
    }
    QMenu* manualMenu = measure->findChild<QMenu*>(QStringLiteral("miManualM"));
    if (!manualMenu) {
        manualMenu = measure->addMenu(QString::fromUtf8("手動量測(&M)"));
        manualMenu->setObjectName(QStringLiteral("miManualM"));
    }
    for (const auto& e : measure::startTable()) {
        QMenu* m = e.submenu == measure::Submenu::Automatic ? autoMenu : manualMenu;
        const QString item = QString::fromLatin1(e.item.data(), static_cast<int>(e.item.size()));
        QAction* a = window_.addMenuItem(m, item, QString::fromUtf8(e.caption.data(), static_cast<int>(e.caption.size())));
        a->setVisible(e.visible);
        if (e.shortcut) {
            a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (e.shortcut - 'A'))));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, [this, item] { startItem(item); });
    }
}

void MeasureMenu::startItem(const QString& item) {
    bindWindowParts();
    refreshCamera();
    session_->detector.marks.clear();
    procedure().start(item.toStdString());
}

void MeasureMenu::showPanelState() {
    if (!procedure().isOpen() && !session_->detector.marks.empty()) {
        session_->detector.marks.clear();
        session_->machine.refreshView();
    }
    panel_->showState(procedure().panel());
}

void MeasureMenu::recordStored(int position) {
    if (position == window_.list().count() - 1) {
        window_.showRecord(position);
    } else {
        // inserted: every row below moved down
        window_.refreshGrid();
        window_.showRecord(position);
    }
}

bool MeasureMenu::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    if (window_.pages()->currentWidget() != window_.videoTab()) return false;
    auto& p = procedure();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (p.isOpen()) {
            p.ok();
            return true;
        }
        // a relation kind or the centre of gravity is the edit commands' to repeat
        bindWindowParts();
        refreshCamera();
        return p.restartCurrentKind();
    case Qt::Key_Escape:
        // also the stop request of long procedures: the key goes on to the others
        if (p.isOpen()) p.cancel();
        return false;
    case Qt::Key_Space:
        if (!p.isOpen()) return false;
        p.retry();
        return true;
    case Qt::Key_Period:
    case Qt::Key_Slash: {
        measure::AidState aid = session_->machine.aid();
        measure::stepAidSize(aid, key == Qt::Key_Slash);
        session_->machine.setAid(aid);
        session_->machine.refreshView();
        return true;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (!(modifiers & Qt::KeypadModifier)) return false;
        measure::stepGrayThreshold(gray_, key == Qt::Key_Plus);
        return true;
    default: return false;
    }
}

bool MeasureMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != &window_ || !window_.isActiveWindow()) return false;
    if (focusTakesText()) return false;
    // no key acts while the controller is busy or the CCD calibration panel is shown
    if (LinkPanel* link = LinkPanel::of(window_); link && link->link().state.anyControllerBusy()) return false;
    if (auto* cal = window_.findChild<QWidget*>(QStringLiteral("PanelCCDCalibration2")); cal && cal->isVisible())
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    return handleKey(k->key(), k->modifiers());
}

void installMeasureMenu(MainWindow& window) {
    if (!MeasureMenu::of(window)) new MeasureMenu(window);
}

}  // namespace z9::ui
