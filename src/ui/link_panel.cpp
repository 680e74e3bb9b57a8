/*
 * Builds the machine-link controls on the main window's video page and passes their clicks and
 * menu items to the Station's positions and link objects. The Station sends position texts, light
 * state and homing text back through the show methods. The constructor creates the main timer,
 * then the controls, the menu items and a destroy step, in that order. The timer only runs once
 * startClock is called. The light panel sits loose on the video page until a showLights call finds
 * a fitted light; placeLights then moves it and the edge-finding controls into one tab widget in
 * the lower right corner, and the event filter keeps that widget sized.
 */
#include "ui/link_panel.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "ui/caption_table.h"
#include "ui/language_menu.h"
#include "ui/light_panel_widget.h"
#include "ui/main_window.h"

namespace z9::ui {

LinkPanel::LinkPanel(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("LinkPanel"));
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("ClockTimer"));
    // The timer is created here but not started; startClock starts it when
    // MainWindow::linkConnected is called, and each tick runs the Station's MainTimerCycle.
    clockTimer_->setInterval(MainTimerCycle::kIntervalMs);
    connect(clockTimer_, &QTimer::timeout, this, [this] { station_.timerCycle.tick(); });

    // buildMenu depends on MainWindow having already built miSystem, and addSteps needs
    // clockTimer_, which exists by this point.
    buildControls();
    buildMenu();
    addSteps();
}

LinkPanel::~LinkPanel() {
    if (clockTimer_) clockTimer_->stop();
}

void LinkPanel::buildControls() {
    QWidget* tab = window_.videoTab();
    auto* box = new QWidget(tab);
    box->setObjectName(QStringLiteral("PanelPosition"));
    box->setGeometry(712, 504, 114, 100);  // below the grid's unit caption, left of the corner
    auto label = [box](const char* name, int row) {
        auto* l = new QLabel(box);
        l->setObjectName(QString::fromLatin1(name));
        // Rows are 17 px apart starting at y 2, so row 3 (LabelC) spans y 53 to 70, just above the
        // origin button at y 72.
        l->setGeometry(4, 2 + 17 * row, 110, 17);
        QFont f = l->font();
        f.setPointSize(10);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    labelX_ = label("LabelX", 0);
    labelY_ = label("LabelY", 1);
    labelZ_ = label("LabelZ", 2);
    labelC_ = label("LabelC", 3);
    labelX_->setText(QStringLiteral("X = 0.000"));
    labelY_->setText(QStringLiteral("Y = 0.000"));
    labelZ_->setText(QStringLiteral("Z = 0.000"));
    labelC_->setText(QStringLiteral("C = 0.0"));
    auto* origin = new QPushButton(caption("ButtonOriginPoint"), box);
    origin->setObjectName(QStringLiteral("ButtonOriginPoint"));
    origin->setGeometry(4, 72, 100, 24);
    connect(origin, &QPushButton::clicked, this, [this] { buttonOriginPointClick(); });

    for (int k = 0; k < 8; ++k) {
        auto* b = new QPushButton(QString::number(k + 1), tab);
        b->setObjectName(QStringLiteral("btGo%1").arg(k + 1));
        // The pitch is 22 px and each button is 21 px wide, leaving a 1 px gap; button 8 (k = 7)
        // starts at 836 + 154 = 990 and ends at 1011.
        b->setGeometry(836 + 22 * k, 452, 21, 28);
        // The filter catches right presses so they can store a position, while a normal click
        // moves to it; both handlers get the zero-based k, and the label shows k + 1.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, k] { btGoClick(k); });
        goButtons_[static_cast<std::size_t>(k)] = b;
    }

    // The widget is placed on the video tab for now; placeLights may later reparent it into a tab
    // page.
    lights_ = new LightPanelWidget(station_.link, station_.lightPanel, tab);
    lights_->setGeometry(830, 486, 182, 88);

    homingText_ = new QLabel(window_.videoArea());
    homingText_->setObjectName(QStringLiteral("HomingText"));
    homingText_->setStyleSheet(QStringLiteral("color: red; background: white; padding: 6px; font-size: 14pt;"));
    homingText_->setAlignment(Qt::AlignCenter);
    homingText_->setGeometry(122, 195, 460, 80);  // wide enough for the homing line at 14 pt
    // The label stays hidden until drawHomingText shows it.
    homingText_->hide();

    showHints();
    // MainWindow creates the LanguageMenu before this panel, so the lookup finds it; without the
    // connection the hints would stay in the start-up language.
    if (auto* lang = window_.findChild<LanguageMenu*>())
        connect(lang, &LanguageMenu::languageChanged, this, [this] { showHints(); });
}

// Hints of the Go buttons and the light panel in the current language (the caption table does the
// captions).
void LinkPanel::showHints() {
    for (int k = 0; k < 8; ++k)
        goButtons_[static_cast<std::size_t>(k)]->setToolTip(tx(1701) + QLatin1Char(' ') + QString::number(k + 1) + tx(1702));
    if (lights_) lights_->showHints();
}

void LinkPanel::buildMenu() {
    // ensureMenu returns the miSystem menu that MainWindow::buildMenus already made, so these
    // items follow its miSYSData item after a separator.
    QMenu* m = window_.ensureMenu(QStringLiteral("miSystem"), caption("miSystem"));
    m->addSeparator();
    connect(window_.addMenuItem(m, QStringLiteral("GoHome"), caption("GoHome")), &QAction::triggered, this,
            [this] { goHomeClick(); });
    connect(window_.addMenuItem(m, QStringLiteral("miWorkStart"), caption("miWorkStart")), &QAction::triggered, this,
            [this] { miWorkStartClick(); });
    connect(window_.addMenuItem(m, QStringLiteral("miGotoWorkStart"), caption("miGotoWorkStart")), &QAction::triggered, this,
            [this] { miGotoWorkStartClick(); });
    autoGotoWorkStart_ = window_.addMenuItem(m, QStringLiteral("miAutoGotoWorkStart"), caption("miAutoGotoWorkStart"));
    autoGotoWorkStart_->setCheckable(true);
    connect(autoGotoWorkStart_, &QAction::triggered, this, [this] { miAutoGotoWorkStartClick(); });
}

void LinkPanel::addSteps() {
    // The clock stops before the Station switches the lights off and closes the lines.
    station_.lifecycle.formDestroy.add(destroy_step::LightsOff - 1, "main timer off", [this] {
        clockTimer_->stop();
        return StepResult::Continue;
    });
}

void LinkPanel::startClock() { clockTimer_->start(); }

// ---------------------------------------------------------------- handlers

void LinkPanel::goHomeClick() { station_.link.goHome(); }

void LinkPanel::btGoMouseRight(int tag) { station_.positions.storeGoto(tag); }

void LinkPanel::btGoClick(int tag) { station_.positions.gotoStored(tag); }

void LinkPanel::miWorkStartClick() { station_.positions.workStart(); }

void LinkPanel::miGotoWorkStartClick() { station_.positions.gotoWorkStart(); }

void LinkPanel::miAutoGotoWorkStartClick() {
    // Qt has already toggled the checkable action; the check mark is overwritten with the state
    // the Station reports after toggling.
    autoGotoWorkStart_->setChecked(station_.positions.toggleAutoGotoWorkStart());
}

void LinkPanel::buttonOriginPointClick() { station_.positions.originPoint(); }

bool LinkPanel::eventFilter(QObject* watched, QEvent* event) {
    // A right press on a Go button stores the current position under that button's index and is
    // consumed, so the button neither presses down nor clicks.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (int k = 0; k < 8; ++k) {
            if (watched == goButtons_[static_cast<std::size_t>(k)]) {
                btGoMouseRight(k);
                return true;
            }
        }
    }
    // The video tab is watched only after placeLights has installed this filter; each resize
    // refits the corner tab widget to the new height.
    if (event->type() == QEvent::Resize && lightsOrEdges_ && watched == window_.videoTab())
        fitCorner();
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- what the Station shows

void LinkPanel::showPosition(const PositionTexts& t) {
    // LabelC is not set here; it has its own path through showLabelC, and the status-bar part of
    // the texts is set by MainWindow::showPosition.
    labelX_->setText(QString::fromStdString(t.labelX));
    labelY_->setText(QString::fromStdString(t.labelY));
    labelZ_->setText(QString::fromStdString(t.labelZ));
}

void LinkPanel::showLabelC(const std::string& text) { labelC_->setText(QString::fromStdString(text)); }

void LinkPanel::showLights() {
    if (!lights_) return;
    lights_->showLights();
    // Called after the widget shows the new state, so the fitted flags just received decide
    // whether the corner tabs get built.
    placeLights();
}

// The video page's lower right corner holds the edge-finding controls (circle type, gray levels).
// When a light is fitted its panel needs the same corner: both go into two tabs there, so neither
// covers the other.
void LinkPanel::placeLights() {
    const LightState& l = station_.link.lights;
    // This returns early when the tabs already exist or no light of any kind is fitted, so the
    // body runs at most once.
    if (lightsOrEdges_ || !(l.topFitted || l.sectionsFitted || l.bottomFitted)) return;
    QWidget* tab = window_.videoTab();
    lightsOrEdges_ = new QTabWidget(tab);
    lightsOrEdges_->setObjectName(QStringLiteral("PageLightsOrEdges"));
    fitCorner();
    tab->installEventFilter(this);  // the page's height is known once the window is laid out
    lightsOrEdges_->setDocumentMode(true);
    auto* lightsPage = new QWidget;
    lightsPage->setObjectName(QStringLiteral("TabSheetLights"));
    lights_->setParent(lightsPage);
    lights_->move(2, 1);
    // A reparented widget is hidden by Qt, so it has to be shown again.
    lights_->show();
    lightsOrEdges_->addTab(lightsPage, caption("TabSheetLights"));
    auto* edgesPage = new QWidget;
    edgesPage->setObjectName(QStringLiteral("TabSheetEdges"));
    int y = 0;
    for (const char* name : {"cbbCircleType", "GroupBoxGL"}) {
        // Only direct children of the video tab are taken; a missing one is skipped without
        // advancing y.
        if (auto* w = tab->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) {
            // Visibility is read before setParent hides the widget, then restored; each widget
            // sits 1 px below the one before, so a 22 px combo box would put GroupBoxGL at y 23.
            const bool shown = !w->isHidden();
            w->setParent(edgesPage);
            w->move(4, y);
            w->setVisible(shown);
            y += w->height() + 1;
        }
    }
    lightsOrEdges_->addTab(edgesPage, caption("TabSheetEdges"));
    lightsOrEdges_->show();
}

void LinkPanel::fitCorner() {
    constexpr int kTop = 482;  // below the start and stored-position buttons
    // The height fills the page below y 482 but is never less than 110: a page 620 px tall gives
    // 138, while one 560 px tall gives 78, which is raised to 110.
    lightsOrEdges_->setGeometry(828, kTop, 188, std::max(110, window_.videoTab()->height() - kTop));
}

void LinkPanel::drawHomingText(const std::string& line1, const std::string& line2) {
    // Text is only set while the label is hidden, so later calls keep the first text until
    // hideHomingText (reached through MainWindow::redrawOverlay) hides it; raise keeps it above
    // the video widget in the same area.
    if (homingText_->isHidden()) {
        homingText_->setText(QString::fromStdString(line1 + "\n" + line2));
        homingText_->show();
        homingText_->raise();
    }
}

void LinkPanel::hideHomingText() { homingText_->hide(); }

}  // namespace z9::ui
