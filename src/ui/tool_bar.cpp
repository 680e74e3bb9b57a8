/*
 * Builds the main window's tool bar from a list of ToolButton entries and draws each button's
 * 24×24 icon in code. The kImages table maps an image number to a glyph shape and a family colour,
 * and toolButtonImage() paints the first matching entry. Each bar action stands in for the window
 * QAction whose object name toolImageItem() gives for its image, and triggers that action when
 * clicked. The list is read from the tool-button file during the form-create ToolBar step, falling
 * back to missingFileToolBar(). It is edited in the lazily created FormToolBar dialog and written
 * back, and a language change rereads the hints.
 */
#include "ui/tool_bar.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>

#include "shell/home_folder.h"
#include "shell/texts.h"
#include "station/station.h"
#include "ui/caption_table.h"
#include "ui/form_tool_bar.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"

namespace z9::ui {

namespace {

// Shapes only; one glyph can serve several image numbers, which then differ only by family colour.
enum class Glyph {
    New, Open, Save, Print, Circle, Circle3P, Arc, MaxTwoCircles, MinTwoCircles, TwoPoints, XDistance, YDistance,
    PointToLine, LineToLine, AngleCross, LineWidth, BoardEdge, Height, Rect, Rect5P, Cross, MaxCircleLine,
    MinCircleLine, MidTwoCircles, Calibration, HorizontalAngle, VerticalAngle
};

// Selects the ink colour in familyColour(); File icons use the default dark grey.
enum class Family { File, Automatic, Manual, Relation, Calibration };

struct ImageSpec {
    int image;
    Glyph glyph;
    Family family;
};

// Searched linearly by image number, so an image number that is not listed gets a null pixmap and
// its button shows text only.
constexpr ImageSpec kImages[] = {
    {38, Glyph::New, Family::File}, {0, Glyph::Open, Family::File}, {1, Glyph::Save, Family::File},
    {2, Glyph::Print, Family::File},
    {42, Glyph::Circle, Family::Automatic}, {73, Glyph::Circle3P, Family::Automatic},
    {74, Glyph::MaxTwoCircles, Family::Automatic}, {75, Glyph::MinTwoCircles, Family::Automatic},
    {43, Glyph::TwoPoints, Family::Automatic}, {77, Glyph::XDistance, Family::Automatic},
    {78, Glyph::YDistance, Family::Automatic}, {79, Glyph::PointToLine, Family::Automatic},
    {80, Glyph::LineToLine, Family::Automatic}, {81, Glyph::AngleCross, Family::Automatic},
    {39, Glyph::LineWidth, Family::Automatic}, {40, Glyph::BoardEdge, Family::Automatic},
    {59, Glyph::Circle, Family::Manual}, {60, Glyph::Circle3P, Family::Manual}, {61, Glyph::Arc, Family::Manual},
    {62, Glyph::TwoPoints, Family::Manual}, {63, Glyph::XDistance, Family::Manual}, {64, Glyph::YDistance, Family::Manual},
    {70, Glyph::PointToLine, Family::Manual}, {69, Glyph::Cross, Family::Manual}, {65, Glyph::AngleCross, Family::Manual},
    {66, Glyph::Height, Family::Manual}, {67, Glyph::Rect, Family::Manual}, {68, Glyph::Rect5P, Family::Manual},
    {71, Glyph::LineToLine, Family::Manual},
    {49, Glyph::TwoPoints, Family::Relation}, {50, Glyph::XDistance, Family::Relation},
    {51, Glyph::YDistance, Family::Relation}, {52, Glyph::MaxTwoCircles, Family::Relation},
    {53, Glyph::MinTwoCircles, Family::Relation}, {54, Glyph::PointToLine, Family::Relation},
    {55, Glyph::LineToLine, Family::Relation}, {56, Glyph::MaxCircleLine, Family::Relation},
    {57, Glyph::MinCircleLine, Family::Relation}, {58, Glyph::MidTwoCircles, Family::Relation},
    {22, Glyph::Calibration, Family::Calibration}, {18, Glyph::HorizontalAngle, Family::Calibration},
    {35, Glyph::VerticalAngle, Family::Calibration},
};

QColor familyColour(Family f) {
    switch (f) {
        case Family::Automatic: return QColor(0x1F, 0x5F, 0xBF);
        case Family::Manual: return QColor(0x1E, 0x7D, 0x32);
        case Family::Relation: return QColor(0xB8, 0x56, 0x0F);
        case Family::Calibration: return QColor(0x6A, 0x1B, 0x9A);
        case Family::File: break;
    }
    return QColor(0x30, 0x30, 0x30);
}

// A small dot of radius 1.6 at c; its fill depends on the painter's current brush.
void dot(QPainter& p, QPointF c) { p.drawEllipse(c, 1.6, 1.6); }

// Coordinates are in pixels of a 24×24 canvas. The pen and brush are set here; shapes that fill
// something change the brush and, where later strokes must stay hollow, save and restore it.
void drawGlyph(QPainter& p, Glyph g, Family f) {
    const QColor ink = familyColour(f);
    QPen pen(ink, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Wrapped in save/restore so that the brush goes back to NoBrush and outlines drawn afterwards
    // stay unfilled.
    const auto filledDot = [&](QPointF c) {
        p.save();
        p.setBrush(ink);
        dot(p, c);
        p.restore();
    };
    // Draws a→b with a head at each end: each head consists of two 3.5-pixel strokes turned ±30°
    // from the line pointing back into the segment, so the tips sit exactly on a and b.
    const auto arrowLine = [&](QPointF a, QPointF b) {
        p.drawLine(a, b);
        const QLineF l(a, b);
        for (const QLineF& end : {l, QLineF(b, a)}) {
            QLineF h = QLineF(end.p2(), end.p1());
            h.setLength(3.5);
            QLineF h1 = h, h2 = h;
            h1.setAngle(h.angle() + 30);
            h2.setAngle(h.angle() - 30);
            p.drawLine(h1);
            p.drawLine(h2);
        }
    };
    switch (g) {
        case Glyph::New: {
            QPainterPath path;
            path.moveTo(6, 3);
            path.lineTo(14, 3);
            path.lineTo(19, 8);
            path.lineTo(19, 21);
            path.lineTo(6, 21);
            path.closeSubpath();
            p.setBrush(Qt::white);
            p.drawPath(path);
            p.drawLine(QPointF(14, 3), QPointF(14, 8));
            p.drawLine(QPointF(14, 8), QPointF(19, 8));
            break;
        }
        case Glyph::Open:
            p.setBrush(QColor(0xF2, 0xC9, 0x4C));
            p.drawRect(QRectF(3, 8, 18, 12));
            p.drawRect(QRectF(3, 5, 7, 3));
            break;
        case Glyph::Save:
            p.setBrush(QColor(0x5C, 0x7C, 0xB8));
            p.drawRect(QRectF(4, 4, 16, 16));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(8, 4, 8, 6));
            p.drawRect(QRectF(7, 14, 10, 6));
            break;
        case Glyph::Print:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 3, 10, 7));
            p.setBrush(QColor(0xB0, 0xB0, 0xB0));
            p.drawRect(QRectF(3, 10, 18, 8));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 15, 10, 6));
            break;
        case Glyph::Circle:
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(10, 12), QPointF(14, 12));
            p.drawLine(QPointF(12, 10), QPointF(12, 14));
            break;
        // The three dots lie on the radius-8 circle: (5.1, 16) is about 6.9 across and 4 down from
        // the centre, which gives a distance of about 8.
        case Glyph::Circle3P:
            p.drawEllipse(QPointF(12, 12), 8, 8);
            filledDot({12, 4});
            filledDot({5.1, 16});
            filledDot({18.9, 16});
            break;
        case Glyph::Arc:
            // Angles are in 1/16 degree, so the arc runs from 20° to 160° around the centre (12,
            // 14). The outer dots sit at its ends: 12 + 8·cos 20° ≈ 19.5 and 14 − 8·sin 20° ≈
            // 11.3.
            p.drawArc(QRectF(4, 6, 16, 16), 20 * 16, 140 * 16);
            filledDot({19.5, 11.3});
            filledDot({12, 6});
            filledDot({4.5, 11.3});
            break;
        case Glyph::MaxTwoCircles:
        case Glyph::MinTwoCircles:
            // The circles span x 2.5–11.5 and 12.5–21.5. The maximum arrow runs from outer edge to
            // outer edge; the minimum marks only the 1-pixel gap between them.
            p.drawEllipse(QPointF(7, 12), 4.5, 4.5);
            p.drawEllipse(QPointF(17, 12), 4.5, 4.5);
            if (g == Glyph::MaxTwoCircles) arrowLine({2.5, 20.5}, {21.5, 20.5});
            else arrowLine({11.5, 20.5}, {12.5, 20.5}), p.drawLine(QPointF(11.5, 12), QPointF(12.5, 12));
            break;
        case Glyph::MidTwoCircles:
            p.drawEllipse(QPointF(6, 12), 4, 4);
            p.drawEllipse(QPointF(18, 12), 4, 4);
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            filledDot({12, 12});
            break;
        case Glyph::TwoPoints:
            filledDot({5, 17});
            filledDot({19, 7});
            arrowLine({5, 17}, {19, 7});
            break;
        case Glyph::XDistance:
            filledDot({5, 6});
            filledDot({19, 14});
            p.drawLine(QPointF(5, 6), QPointF(5, 20));
            p.drawLine(QPointF(19, 14), QPointF(19, 20));
            arrowLine({5, 19}, {19, 19});
            break;
        case Glyph::YDistance:
            filledDot({6, 5});
            filledDot({14, 19});
            p.drawLine(QPointF(6, 5), QPointF(20, 5));
            p.drawLine(QPointF(14, 19), QPointF(20, 19));
            arrowLine({19, 5}, {19, 19});
            break;
        case Glyph::PointToLine:
            p.drawLine(QPointF(3, 20), QPointF(21, 20));
            filledDot({12, 5});
            arrowLine({12, 5}, {12, 20});
            break;
        case Glyph::LineToLine:
            p.drawLine(QPointF(3, 5), QPointF(21, 5));
            p.drawLine(QPointF(3, 19), QPointF(21, 19));
            arrowLine({12, 5}, {12, 19});
            break;
        case Glyph::AngleCross:
            p.drawLine(QPointF(3, 20), QPointF(21, 20));
            p.drawLine(QPointF(3, 20), QPointF(19, 5));
            // An arc centred on the vertex (3, 20) with radius 8 sweeping 0–43°, about the slope
            // of the line to (19, 5): atan(15/16) ≈ 43°.
            p.drawArc(QRectF(-5, 12, 16, 16), 0, 43 * 16);
            filledDot({3, 20});
            break;
        case Glyph::Cross:
            p.drawLine(QPointF(3, 4), QPointF(21, 20));
            p.drawLine(QPointF(3, 20), QPointF(21, 4));
            p.drawEllipse(QPointF(12, 12), 3, 3);
            break;
        case Glyph::LineWidth:
            // The lightened band is filled without an outline; restoring the painter brings back
            // the family pen for the arrow across it.
            p.save();
            p.setBrush(ink.lighter(160));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(8, 2, 8, 20));
            p.restore();
            arrowLine({8, 12}, {16, 12});
            break;
        case Glyph::BoardEdge:
            p.save();
            p.setBrush(ink.lighter(170));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(2, 2, 10, 20));
            p.restore();
            p.drawLine(QPointF(12, 2), QPointF(12, 22));
            p.drawRect(QRectF(8, 8, 8, 8));
            break;
        case Glyph::Height:
            p.drawLine(QPointF(3, 20), QPointF(21, 20));
            p.drawRect(QRectF(8, 9, 8, 11));
            arrowLine({19, 9}, {19, 20});
            break;
        case Glyph::Rect:
            p.drawRect(QRectF(4, 6, 16, 12));
            p.drawLine(QPointF(10, 12), QPointF(14, 12));
            p.drawLine(QPointF(12, 10), QPointF(12, 14));
            break;
        case Glyph::Rect5P:
            p.drawRect(QRectF(4, 6, 16, 12));
            for (QPointF c : {QPointF(8, 6), QPointF(16, 6), QPointF(20, 12), QPointF(12, 18), QPointF(4, 12)}) filledDot(c);
            break;
        case Glyph::MaxCircleLine:
        case Glyph::MinCircleLine:
            p.drawLine(QPointF(3, 21), QPointF(21, 21));
            // The circle spans y 3–13. The maximum arrow runs from its top level to the base line;
            // the minimum runs from its lowest point.
            p.drawEllipse(QPointF(12, 8), 5, 5);
            if (g == Glyph::MaxCircleLine) arrowLine({19, 3}, {19, 21});
            else arrowLine({12, 13}, {12, 21});
            break;
        case Glyph::Calibration:
            // A 3×3 grid of dots at 6, 12 and 18 inside a frame.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) filledDot({6.0 + 6 * i, 6.0 + 6 * j});
            p.drawRect(QRectF(2.5, 2.5, 19, 19));
            break;
        case Glyph::HorizontalAngle:
            p.drawLine(QPointF(2, 17), QPointF(22, 11));
            // The dashed reference line keeps this pen to the end, which is harmless because the
            // glyph ends here.
            p.setPen(QPen(ink, 1, Qt::DashLine));
            p.drawLine(QPointF(2, 17), QPointF(22, 17));
            break;
        case Glyph::VerticalAngle:
            p.drawLine(QPointF(7, 22), QPointF(13, 2));
            p.setPen(QPen(ink, 1, Qt::DashLine));
            p.drawLine(QPointF(7, 22), QPointF(7, 2));
            break;
    }
}

}  // namespace

// Returns a transparent antialiased 24×24 pixmap, or a null pixmap when no table entry has this
// image number.
QPixmap toolButtonImage(int image) {
    for (const ImageSpec& s : kImages) {
        if (s.image != image) continue;
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        drawGlyph(p, s.glyph, s.family);
        return pm;
    }
    return {};
}

// Parented to the window, which owns it. The file is not read here but at the form-create ToolBar
// step, which continues the start-up sequence afterwards.
MainToolBar::MainToolBar(MainWindow& window, Station& station) : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("MainToolBar"));
    bar_ = new QToolBar(&window_);
    bar_->setObjectName(QStringLiteral("ToolBar"));
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setIconSize(QSize(24, 24));
    bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window_.addToolBar(Qt::TopToolBarArea, bar_);

    QMenu* system = window_.ensureMenu(QStringLiteral("miSystem"), caption("miSystem"));
    connect(window_.addMenuItem(system, QStringLiteral("miToolBar"), caption("miToolBar")), &QAction::triggered, this,
            [this] { miToolBarClick(); });

    station_.lifecycle.formCreate.add(create_step::ToolBar, "tool bar", [this] {
        readFile();
        return StepResult::Continue;
    });
    // The language signal is connected only if a LanguageMenu is already a child of the window at
    // this point.
    if (auto* lang = window_.findChild<LanguageMenu*>()) connect(lang, &LanguageMenu::languageChanged, this, [this] {
        rereadHints();
        if (dialog_) dialog_->recaption();
    });
}

// Keeps a copy of the list so it can be written back and handed to the dialog, then replaces every
// action on the bar.
void MainToolBar::rebuild(const std::vector<ToolButton>& buttons) {
    buttons_ = buttons;
    bar_->clear();
    for (const ToolButton& b : buttons_) {
        if (b.divider()) {
            bar_->addSeparator();
            continue;
        }
        // The text from toolImageItem() is both this action's name suffix and the object name of
        // the window action it drives.
        const QString item = QString::fromLatin1(toolImageItem(b.image).data(), static_cast<int>(toolImageItem(b.image).size()));
        auto* a = new QAction(bar_);
        a->setObjectName(QStringLiteral("ToolButton_") + item);
        const QPixmap pm = toolButtonImage(b.image);
        if (!pm.isNull()) a->setIcon(QIcon(pm));
        const QString hint = tx(b.id);
        a->setText(hint);  // a button without an image shows its hint
        a->setToolTip(hint);
        // The button id is kept on the action so that rereadHints() can look up the hint again
        // after a language change.
        a->setData(b.id);
        QAction* target = window_.findChild<QAction*>(item);
        // Disabled when the window has no action of that name at build time; this is not updated
        // later.
        a->setEnabled(target != nullptr);
        connect(a, &QAction::triggered, this, [this, item] {
            // The target is looked up again at click time and is triggered only if it still exists
            // and is enabled.
            if (QAction* t = window_.findChild<QAction*>(item); t && t->isEnabled()) t->trigger();
        });
        bar_->addAction(a);
    }
}

void MainToolBar::rereadHints() {
    for (QAction* a : bar_->actions()) {
        if (a->isSeparator()) continue;
        // Separators carry no id and are skipped; every other action gets its hint again from the
        // id stored in its data.
        const QString hint = tx(a->data().toInt());
        a->setText(hint);
        a->setToolTip(hint);
    }
}

void MainToolBar::readFile() {
    const auto read = readToolButtonFile(station_.home.file(kToolButtonFileName));
    // A failed read falls back to the built-in button list.
    rebuild(read ? *read : missingFileToolBar());
}

bool MainToolBar::writeFile() {
    // On failure the user is shown the file message and false is returned; buttons_ keeps the new
    // list either way.
    if (writeToolButtonFile(station_.home.file(kToolButtonFileName), buttons_)) return true;
    station_.host().showMessage(text(kToolButtonFileMessageId));
    return false;
}

FormToolBar* MainToolBar::dialog() {
    // Created once with the window as parent and reused afterwards, so the language handler can
    // recaption the same dialog.
    if (!dialog_) dialog_ = new FormToolBar(&window_);
    return dialog_;
}

void MainToolBar::miToolBarClick() {
    FormToolBar* d = dialog();
    d->setButtons(buttons_);
    // A cancelled dialog leaves the bar, the list and the file unchanged.
    if (d->exec() != QDialog::Accepted) return;
    rebuild(d->buttons());
    rereadHints();
    writeFile();
}

}  // namespace z9::ui
