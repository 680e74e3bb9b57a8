/*
 * Draws the light adjuster: a top level bar, an inner button, eight section buttons, a bottom
 * level bar and two full-light buttons. Each click or drag is passed to `LightPanel`, and then
 * `showLights` redraws everything from `link_.lights` and `link_.settings`. Which controls are
 * shown depends on the fitted flags, and the bar ranges come from the settings on each redraw.
 */
#include "ui/light_panel_widget.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "link/controller_link.h"
#include "link/light_panel.h"
#include "ui/caption_table.h"

namespace z9::ui {

namespace {

void paintButton(QPushButton* b, const QColor& c) {
    b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080; border-radius: 7px;").arg(c.name()));
}

// Row y of a mouse event in the bar's 85-pixel level scale.
int barRow(const QProgressBar* bar, const QMouseEvent* e) {
    // A bar with zero height falls back to `kBarHeight`, which avoids dividing by zero. For
    // example, a click at y 33 on a 66-pixel bar with `kBarHeight` 85 gives row 33 × 85 / 66 = 42.
    const int h = bar->height() > 0 ? bar->height() : LightPanel::kBarHeight;
    return static_cast<int>(e->position().y()) * LightPanel::kBarHeight / h;
}

}  // namespace

LightPanelWidget::LightPanelWidget(ControllerLink& link, LightPanel& panel, QWidget* parent)
    : QWidget(parent), link_(link), panel_(panel) {
    setObjectName(QStringLiteral("PanelLight"));
    auto* group = new QGroupBox(caption("gbLight"), this);  // the light adjuster
    group->setObjectName(QStringLiteral("gbLight"));
    group->setGeometry(0, 0, 182, 88);  // the section buttons and the bottom bar inside it too
    group_ = group;
    top_ = new QProgressBar(group);
    top_->setObjectName(QStringLiteral("pbLight"));
    top_->setOrientation(Qt::Vertical);
    // This range only holds until the first `showLights`, which sets the limits from the settings.
    top_->setRange(0, 255);
    top_->setTextVisible(false);
    top_->setGeometry(6, 16, 16, 66);  // clicks are scaled to the level formula's 85 rows
    top_->installEventFilter(this);
    inner_ = new QPushButton(group);
    inner_->setObjectName(QStringLiteral("cbtInner"));
    inner_->setGeometry(30, 16, 16, 16);
    topFull_ = new QPushButton(caption("btTopLightFull"), group);
    topFull_->setObjectName(QStringLiteral("btTopLightFull"));
    topFull_->setGeometry(28, 62, 36, 20);

    for (int k = 0; k < 8; ++k) {
        auto* b = new QPushButton(group);
        b->setObjectName(QStringLiteral("cbt%1").arg(k + 1));
        // The buttons form two columns of four. For example, k = 5 sits at x 92, y 50.
        b->setGeometry(74 + 18 * (k % 2), 16 + 17 * (k / 2), 16, 16);
        connect(b, &QPushButton::clicked, this, [this, k] {
            panel_.sectionClick(k);
            showLights();
        });
        sections_[static_cast<std::size_t>(k)] = b;
    }
    bottom_ = new QProgressBar(group);
    bottom_->setObjectName(QStringLiteral("pb_cbt7"));
    bottom_->setOrientation(Qt::Vertical);
    bottom_->setRange(0, 255);
    bottom_->setTextVisible(false);
    bottom_->setGeometry(118, 16, 16, 66);
    bottom_->installEventFilter(this);
    bottomFull_ = new QPushButton(caption("btDownLightFull"), group);
    bottomFull_->setObjectName(QStringLiteral("btDownLightFull"));
    bottomFull_->setGeometry(140, 62, 36, 20);

    connect(inner_, &QPushButton::clicked, this, [this] {
        panel_.innerClick();
        showLights();
    });
    connect(topFull_, &QPushButton::clicked, this, [this] {
        panel_.topFullClick();
        showLights();
    });
    connect(bottomFull_, &QPushButton::clicked, this, [this] {
        panel_.bottomFullClick();
        showLights();
    });
    showHints();
    showLights();
}

void LightPanelWidget::showHints() {
    inner_->setToolTip(tx(1711));
    for (int k = 0; k < 8; ++k)
        sections_[static_cast<std::size_t>(k)]->setToolTip(tx(1713) + QLatin1Char(' ') + QString::number(k + 1));
    bottom_->setToolTip(tx(1714));
}

void LightPanelWidget::showLights() {
    const LightState& l = link_.lights;
    // Hiding and disabling the group takes every control inside it along.
    group_->setVisible(l.topFitted);
    group_->setEnabled(l.topFitted);
    for (auto* b : sections_) b->setVisible(l.sectionsFitted);
    bottom_->setVisible(l.bottomFitted);
    bottomFull_->setVisible(l.bottomFitted);
    const auto& s = link_.settings;
    top_->setRange(s.topLightMin, s.topLightMax);
    // The level is clamped to the configured range before being shown.
    top_->setValue(std::clamp(panel_.topBarLevel(), s.topLightMin, s.topLightMax));
    paintButton(inner_, l.innerChosen ? QColor(Qt::red) : QColor(0xC0, 0xC0, 0xC0));
    for (int k = 0; k < 8; ++k)
        paintButton(sections_[static_cast<std::size_t>(k)], (l.sections >= 0 && (l.sections & (1 << k))) ? QColor(Qt::red) : QColor(Qt::white));
    bottom_->setRange(s.downLightMin, s.downLightMax);
    // A switch-only bottom light shows the maximum for an odd level and the minimum for an even
    // one.
    const int b = l.bottomSwitchOnly ? (l.bottom % 2 == 1 ? s.downLightMax : s.downLightMin) : l.bottom;
    bottom_->setValue(std::clamp(b, s.downLightMin, s.downLightMax));
}

bool LightPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == top_ || watched == bottom_) &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        auto* e = static_cast<QMouseEvent*>(event);
        const bool left = e->buttons() & Qt::LeftButton;
        if (watched == top_) panel_.topBarMouseMove(barRow(top_, e), left);
        else panel_.bottomBarMouseMove(barRow(bottom_, e), left);
        showLights();
        // Returning true keeps the bar from handling the mouse itself. Presses and moves set the
        // level whether or not the left button is held, and the flag is passed along.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace z9::ui
