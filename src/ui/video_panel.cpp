/*
 * Links the Station's video state to the widgets of the main window. The live VideoView pulls
 * frames from the station, and its paint draws the found marks and then either the aid overlay or
 * the multiple frames. The still picture goes to the PicturePage. The aid group box's controls
 * write straight into `station_.aid` and then redraw through ViewRefresher, which picks the video
 * or picture overlay by the current tab. Overlay readouts are queued out of the paint and applied
 * afterwards. Lifecycle steps show the first frame, start live video at the first show and stop it
 * at close and destroy.
 */
#include "ui/video_panel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

#include "shell/atomic_file.h"
#include "shell/texts.h"
#include "ui/caption_table.h"
#include "ui/form_mult_shap.h"
#include "ui/form_video_source.h"
#include "ui/main_window.h"
#include "ui/picture_page.h"
#include "paint/qpainter_canvas.h"
#include "ui/video_view.h"
#include "ui/vision_controls.h"
#include "video/bmp.h"
#include "video/overlay.h"

namespace z9::ui {

// A null QImage means that no Qt reader could load the file. `error` is optional, and on success
// the picture is converted into `out`.
bool loadPictureWithQt(const std::filesystem::path& file, Image24& out, std::string* error) {
    QImage img(QString::fromStdString(file.string()));
    if (img.isNull()) {
        if (error) *error = "not a picture Qt can read";
        return false;
    }
    out = fromQImage(img);
    return true;
}

namespace {

// Encoding into a memory buffer first means a failed encode leaves the target file untouched.
// `quality` goes straight to QImage::save.
bool saveJpegWithQt(const std::filesystem::path& file, const Image24& picture, int quality, std::string* error) {
    // Encoded in memory, then written atomically like every file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!toQImage(picture).save(&buffer, "JPG", quality)) {
        if (error) *error = "JPEG encoding failed";
        return false;
    }
    return writeFileAtomic(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

}  // namespace

// Parented to the window, so Qt deletes the panel with it. The PicturePage gets the host as a
// lambda, so the host is looked up again at each use.
VideoPanel::VideoPanel(MainWindow& window, Station& station)
    : QObject(&window), window_(window), station_(station) {
    setObjectName(QStringLiteral("VideoPanel"));
    view_ = new VideoView(window_.videoArea());
    view_->move(0, 0);
    view_->drawOverlay = [this](Canvas& c) { drawVideo(c); };
    view_->nextFrame = [this](Image24& f) { return station_.nextLiveFrame(f); };
    picturePage_ = new PicturePage(window_.pictureTab(), station_.grabber.frame, station_.picture, station_.aid,
                                   station_.display, [this] { return &host(); });

    // Tabs other than the picture and video tabs get Page::Other.
    refresher_.activePage = [this] {
        QWidget* page = window_.pages()->currentWidget();
        if (page == window_.pictureTab()) return ViewRefresher::Page::Picture;
        if (page == window_.videoTab()) return ViewRefresher::Page::Video;
        return ViewRefresher::Page::Other;
    };
    refresher_.drawVideoOverlay = [this] { view_->redraw(); };
    refresher_.drawPictureOverlay = [this] { picturePage_->redraw(); };

    // The aid box may not exist yet (it is built in buildControls), hence the null test.
    toolPanels_.add("procedure panels", [this] { window_.closeAllPanels(); });
    toolPanels_.enableShapeGroup = [this] {
        if (aidBox_) aidBox_->setEnabled(true);
    };
    toolPanels_.redraw = [this] { refreshView(); };

    // buildMenu fills `zoomItems_`, which `buttonStartClick` walks. addSteps registers steps that
    // call it later. All three run before the tab-change handler is connected.
    buildControls();
    buildMenu();
    addSteps();
    // ButtonStart is usable and visible only on the video tab. Live video runs only while that tab
    // is shown. Without a camera the live state is left as it was.
    connect(window_.pages(), &QTabWidget::currentChanged, this, [this](int) {
        const bool video = window_.pages()->currentWidget() == window_.videoTab();
        if (buttonStart_) {
            buttonStart_->setEnabled(video);
            buttonStart_->setVisible(video);
        }
        if (window_.pages()->currentWidget() == window_.pictureTab()) {
            picturePage_->relayout();
            picturePage_->showMemo();
        }
        if (Camera* camera = station_.camera()) view_->setLive(video, camera->frameRate());
        if (video) videoPageShown();
    });
}

VideoPanel::~VideoPanel() = default;

OperatorHost& VideoPanel::host() { return station_.host(); }

// The marks are drawn first so the overlay lies on top of them.
void VideoPanel::drawVideo(Canvas& c) {
    const CcdCalibration& cal = station_.calibration.current();
    // the element the open measurement found, under the overlay
    const auto& marks = station_.session.detector.marks;
    if (!marks.empty()) measure::drawFoundMarks(c, marks, cal.kx, cal.ky);
    // Multiple frames replace the aid overlay and produce no readout, so the status panels and
    // bars keep their last values.
    if (station_.multiFrames.useMultiShap) {
        drawMultiFrames(c, station_.aid, station_.multiFrames, cal, station_.display.unitFactor);
        return;
    }
    // Many paints before the queued call runs collapse into one `applyReadout`. That call shows
    // the latest readout only, because `pendingReadout_` is overwritten at each paint.
    pendingReadout_ = drawOverlay(c, station_.aid, cal, station_.display, nullptr);
    if (!readoutQueued_) {
        readoutQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { applyReadout(); }, Qt::QueuedConnection);
    }
}

// The flag is cleared first so that a paint triggered by the calls below can queue another
// readout. An empty panel text leaves that status panel as it is.
void VideoPanel::applyReadout() {
    readoutQueued_ = false;
    const AidReadout& r = pendingReadout_;
    // Status panels only when their text changes (the overlay is drawn at every frame).
    if (!r.panel4.empty() && r.panel4 != lastPanel4_) host().setStatusPanel(4, lastPanel4_ = r.panel4);
    if (!r.panel5.empty() && r.panel5 != lastPanel5_) host().setStatusPanel(5, lastPanel5_ = r.panel5);
    // Out-of-range values are clamped. For example, a progressBar value of 300 on the 0..280 bar
    // sets 280.
    if (bar_ && bar_->value() != r.progressBar) bar_->setValue(std::clamp(r.progressBar, bar_->minimum(), bar_->maximum()));
    if (barX_ && barX_->value() != r.progressBarX)
        barX_->setValue(std::clamp(r.progressBarX, barX_->minimum(), barX_->maximum()));
}

void VideoPanel::refreshView() { refresher_.refreshView(host()); }

// No redraw on closing, because `refreshView` at the end draws once.
void VideoPanel::videoPageShown() {
    toolPanels_.closeToolPanels(false);
    // A move abandoned by leaving the page: its flag freed and its stale bytes dropped (the link
    // leaves both alone while a move wait runs).
    station_.link.videoPageShown();
    // The picture page wrote its own readouts into panels 1, 4 and 5: the next paint of the live
    // picture writes the aid's again, whatever it wrote before the page was left.
    lastPanel4_.clear();
    // With the cache emptied, the next readout is written even if its text equals the old one.
    lastPanel5_.clear();
    for (int panel : {1, 4, 5}) host().setStatusPanel(panel, "");
    refreshView();
}

// The zoom menu's check returns to code 4, the code checked when the menu is built. The frame is
// shown on the live view whether or not the page switches.
void VideoPanel::buttonStartClick(bool switchPage) {
    startPictureFromGrab(station_.grabber, station_.picture, station_.calibration.current(), host());
    for (auto* a : zoomItems_) a->setChecked(a->data().toInt() == 4);
    if (switchPage) {
        window_.showPictureTab();
        picturePage_->relayout();
    }
    view_->showFrame(station_.grabber.frame);
}

// Close and destroy both stop live video, so it ends whichever of the two runs.
void VideoPanel::addSteps() {
    Lifecycle& l = station_.lifecycle;
    l.formCreate.add(create_step::Bitmaps, "show the frame bitmap", [this] {
        view_->showFrame(station_.grabber.frame);
        return StepResult::Continue;
    });
    l.formShow.add(show_step::StartLiveVideo, "start live video", [this] {
        Camera* camera = station_.camera();
        // Without a camera, the first show neither grabs nor starts live video. The step still
        // continues the sequence.
        if (!camera) return StepResult::Continue;
        buttonStartClick(false);
        if (window_.pages()->currentWidget() == window_.videoTab()) view_->setLive(true, camera->frameRate());
        return StepResult::Continue;
    });
    l.formClose.add(close_step::StopVideo, "live video off", [this] {
        view_->setLive(false);
        return StepResult::Continue;
    });
    l.formDestroy.add(destroy_step::LightsOff, "live video off", [this] {
        view_->setLive(false);
        return StepResult::Continue;
    });
}

// The aid box sits below the message panel (which ends at y 181) and inside the tool panels'
// place, so an open tool panel covers it. ButtonStart goes just below, at y 452.
void VideoPanel::buildControls() {
    QWidget* tab = window_.videoTab();
    aidBox_ = new QGroupBox(caption("GroupBoxAid"), tab);
    aidBox_->setObjectName(QStringLiteral("GroupBoxAid"));
    aidBox_->setGeometry(712, 186, 300, 262);

    // RGShape
    auto* shapeBox = new QGroupBox(aidBox_);
    shapeBox->setObjectName(QStringLiteral("RGShape"));
    shapeBox->setGeometry(6, 16, 96, 98);
    shapeGroup_ = new QButtonGroup(this);
    const char* shapes[] = {"RGShapeCircle", "RGShapeSquare", "RGShapeRectangle", "RGShapeArc"};
    // Button id k is cast to AidShape, so the names must follow the enum's order. Rows fall at y
    // 4, 27, 50 and 73.
    for (int k = 0; k < 4; ++k) {
        auto* b = new QRadioButton(caption(shapes[k]), shapeBox);
        b->setObjectName(QString::fromLatin1(shapes[k]));
        b->setGeometry(6, 4 + 23 * k, 86, 22);
        shapeGroup_->addButton(b, k);
    }
    // RGLineType
    auto* lineBox = new QGroupBox(aidBox_);
    lineBox->setObjectName(QStringLiteral("RGLineType"));
    lineBox->setGeometry(106, 16, 96, 76);
    lineGroup_ = new QButtonGroup(this);
    const char* lines[] = {"RGLineSolid", "RGLineDashed", "RGLineDotted"};
    // As with the shapes, id k is cast to LineType.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(caption(lines[k]), lineBox);
        b->setObjectName(QString::fromLatin1(lines[k]));
        b->setGeometry(6, 4 + 23 * k, 86, 22);
        lineGroup_->addButton(b, k);
    }
    // ComboBoxLineWidth
    lineWidth_ = new QComboBox(aidBox_);
    lineWidth_->setObjectName(QStringLiteral("ComboBoxLineWidth"));
    lineWidth_->setGeometry(106, 94, 96, 22);
    // Item index i means pen width i + 1, so widths 1 to 5.
    for (int k = 1; k <= 5; ++k) lineWidth_->addItem(QString::number(k));
    // EditRotation with UpDownRotation
    auto* rotLabel = new QLabel(caption("LabelRotation"), aidBox_);
    rotLabel->setObjectName(QStringLiteral("LabelRotation"));
    rotLabel->setGeometry(6, 122, 34, 22);
    rotation_ = new QLineEdit(aidBox_);
    rotation_->setObjectName(QStringLiteral("EditRotation"));
    rotation_->setGeometry(40, 122, 62, 22);
    auto* rotUp = new QToolButton(aidBox_);
    rotUp->setObjectName(QStringLiteral("UpDownRotationUp"));
    rotUp->setArrowType(Qt::UpArrow);
    rotUp->setGeometry(104, 122, 18, 11);
    auto* rotDown = new QToolButton(aidBox_);
    rotDown->setObjectName(QStringLiteral("UpDownRotationDown"));
    rotDown->setArrowType(Qt::DownArrow);
    rotDown->setGeometry(104, 133, 18, 11);
    // UpDownShapSize
    auto* sizeLabel = new QLabel(caption("LabelShapSize"), aidBox_);
    sizeLabel->setObjectName(QStringLiteral("LabelShapSize"));
    sizeLabel->setGeometry(128, 122, 34, 22);
    auto* sizeUp = new QToolButton(aidBox_);
    sizeUp->setObjectName(QStringLiteral("UpDownShapSizeUp"));
    sizeUp->setArrowType(Qt::UpArrow);
    sizeUp->setGeometry(162, 122, 18, 11);
    auto* sizeDown = new QToolButton(aidBox_);
    sizeDown->setObjectName(QStringLiteral("UpDownShapSizeDown"));
    sizeDown->setArrowType(Qt::DownArrow);
    sizeDown->setGeometry(162, 133, 18, 11);
    // Rectangle buttons
    const char* rectNames[] = {"BitBtnRXUp", "BitBtnRXDown", "BitBtnRYUp", "BitBtnRYDown", "BitBtnX_Y"};
    const char* rectCaps[] = {"X+", "X-", "Y+", "Y-", "X↔Y"};
    for (int k = 0; k < 5; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(rectCaps[k]), aidBox_);
        b->setObjectName(QString::fromLatin1(rectNames[k]));
        b->setGeometry(6 + 40 * k, 150, 38, 22);
        rectButtons_.push_back(b);
    }
    // The size bars: ProgressBar (vertical) and ProgressBarX.
    bar_ = new QProgressBar(aidBox_);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setOrientation(Qt::Vertical);
    bar_->setRange(0, 280);
    bar_->setTextVisible(false);
    bar_->setGeometry(210, 16, 18, 156);
    bar_->installEventFilter(this);
    barX_ = new QProgressBar(aidBox_);
    barX_->setObjectName(QStringLiteral("ProgressBarX"));
    barX_->setOrientation(Qt::Vertical);
    barX_->setRange(0, 370);
    barX_->setTextVisible(false);
    barX_->setGeometry(234, 16, 18, 156);
    barX_->installEventFilter(this);
    // Colour panels and PanelColorNow.
    const char* colours[] = {"PanelWhite", "PanelBlack", "PanelRed",  "PanelBlue",  "PanelPurple", "PanelGreen",
                             "PanelOlive", "PanelMaroon", "PanelNavy", "PanelTeal", "PanelGray",   "PanelSilver",
                             "PanelLime",  "PanelYellow", "PanelFuchsia", "PanelAqua"};
    // Eight frames to a row. For example, k = 9 lands at x = 6 + 18 = 24, y = 180 + 18 = 198.
    for (int k = 0; k < 16; ++k) {
        auto* f = new QFrame(aidBox_);
        f->setObjectName(QString::fromLatin1(colours[k]));
        f->setFrameShape(QFrame::Box);
        f->setGeometry(6 + 18 * (k % 8), 180 + 18 * (k / 8), 16, 16);
        const Color c = paletteColour(colours[k]);
        f->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3);").arg(c.r).arg(c.g).arg(c.b));
        // A click on the frame is handled in eventFilter, which picks the colour by the frame's
        // object name.
        f->installEventFilter(this);
    }
    colourNow_ = new QFrame(aidBox_);
    colourNow_->setObjectName(QStringLiteral("PanelColorNow"));
    colourNow_->setFrameShape(QFrame::Box);
    // StrongFocus lets `stepSize` put the focus here.
    colourNow_->setFocusPolicy(Qt::StrongFocus);
    colourNow_->setGeometry(156, 180, 34, 34);
    auto* multi = new QCheckBox(caption("cbUseMultiShap"), aidBox_);
    multi->setObjectName(QStringLiteral("cbUseMultiShap"));
    multi->setGeometry(6, 220, 190, 22);
    // ButtonStart
    buttonStart_ = new QPushButton(caption("ButtonStart"), tab);
    buttonStart_->setObjectName(QStringLiteral("ButtonStart"));
    buttonStart_->setGeometry(712, 452, 120, 28);

    // The X/Y buttons are enabled only for the Rectangle shape.
    connect(shapeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        station_.aid.shape = static_cast<AidShape>(id);
        for (auto* b : rectButtons_) b->setEnabled(station_.aid.shape == AidShape::Rectangle);
        refreshView();
    });
    connect(lineGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        station_.aid.lineType = static_cast<LineType>(id);
        refreshView();
    });
    connect(lineWidth_, &QComboBox::currentIndexChanged, this, [this](int i) {
        station_.aid.penWidth = i + 1;
        refreshView();
    });
    // textEdited fires only for user typing, not for setText, so rewriting the field here does not
    // re-enter. The field is replaced only when the aid's text differs from what was typed.
    connect(rotation_, &QLineEdit::textEdited, this, [this](const QString& t) {
        station_.aid.editRotation(t.toStdString());
        if (QString::fromStdString(station_.aid.rotationText) != t) rotation_->setText(QString::fromStdString(station_.aid.rotationText));
        refreshView();
    });
    auto stepRot = [this](bool up) {
        station_.aid.stepRotation(up);
        rotation_->setText(QString::fromStdString(station_.aid.rotationText));
        refreshView();
    };
    connect(rotUp, &QToolButton::clicked, this, [stepRot] { stepRot(true); });
    connect(rotDown, &QToolButton::clicked, this, [stepRot] { stepRot(false); });
    auto stepSize = [this](bool up) {
        station_.aid.stepShapeSize(up);
        refreshView();
        // Pending events run before the focus moves off the arrow buttons to PanelColorNow.
        QApplication::processEvents();
        colourNow_->setFocus();
    };
    connect(sizeUp, &QToolButton::clicked, this, [stepSize] { stepSize(true); });
    connect(sizeDown, &QToolButton::clicked, this, [stepSize] { stepSize(false); });
    // A redraw happens only when the aid reports a change.
    connect(rectButtons_[0], &QPushButton::clicked, this, [this] { if (station_.aid.stepRectEx(true)) refreshView(); });
    connect(rectButtons_[1], &QPushButton::clicked, this, [this] { if (station_.aid.stepRectEx(false)) refreshView(); });
    connect(rectButtons_[2], &QPushButton::clicked, this, [this] { if (station_.aid.stepRectEy(true)) refreshView(); });
    connect(rectButtons_[3], &QPushButton::clicked, this, [this] { if (station_.aid.stepRectEy(false)) refreshView(); });
    connect(rectButtons_[4], &QPushButton::clicked, this, [this] { if (station_.aid.swapRectSides()) refreshView(); });
    connect(multi, &QCheckBox::toggled, this, [this](bool on) {
        station_.multiFrames.useMultiShap = on;
        refreshView();
    });
    connect(buttonStart_, &QPushButton::clicked, this, [this] { buttonStartClick(true); });
    // VisionControls gets the same redraw call as the aid controls.
    vision_ = new VisionControls(tab, station_, [this] { refreshView(); }, this);
    showAidSettings();
}

// setChecked does not emit idClicked and setText does not emit textEdited, so those controls write
// nothing back. setCurrentIndex does emit currentIndexChanged when the index changes, which sets
// penWidth to index + 1. A width of 7 is clamped to index 4 and becomes 5.
void VideoPanel::showAidSettings() {
    // button() gives null for an id with no button, and the current check then stays.
    if (auto* b = shapeGroup_->button(static_cast<int>(station_.aid.shape))) b->setChecked(true);
    if (auto* b = lineGroup_->button(static_cast<int>(station_.aid.lineType))) b->setChecked(true);
    lineWidth_->setCurrentIndex(std::clamp(station_.aid.penWidth - 1, 0, 4));
    rotation_->setText(QString::fromStdString(station_.aid.rotationText));
    for (auto* b : rectButtons_) b->setEnabled(station_.aid.shape == AidShape::Rectangle);
    const Color c = station_.aid.penColour;
    colourNow_->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3);").arg(c.r).arg(c.g).arg(c.b));
}

// Only presses and moves are handled; every other event goes to the base filter.
bool VideoPanel::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove) return QObject::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    if (watched == bar_ || watched == barX_) {
        // For a move, the left button must still be held, so dragging keeps updating while
        // hovering does nothing.
        if (!(me->buttons() & Qt::LeftButton)) return false;
        auto* w = static_cast<QWidget*>(watched);
        // The bars stand for the original's 280- and 370-pixel tall bars.
        const int full = watched == bar_ ? 280 : 370;
        // The widget's height is scaled to the full bar height. For example, y = 78 on the
        // 156-pixel `bar_` gives 78 × 280 / 156 = 140. The result is kept at least 1.
        const int y = static_cast<int>(me->position().y() * full / std::max(1, w->height()));
        if (watched == bar_) station_.aid.dragProgressBar(std::max(y, 1));
        else station_.aid.dragProgressBarX(std::max(y, 1));
        refreshView();
        return true;
    }
    if (type == QEvent::MouseButtonPress) {
        const std::string name = watched->objectName().toStdString();
        // Of the objects this filter is installed on here, only the 16 colour frames have names
        // starting with "Panel". PanelColorNow has no filter.
        if (name.rfind("Panel", 0) == 0) {
            station_.aid.penColour = paletteColour(name);
            showAidSettings();
            refreshView();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The zoom items form an exclusive QActionGroup whose data is the zoom code, so the index walks
// `kZoomCodes`. The 12 name and caption entries allow at most 12 codes.
void VideoPanel::buildMenu() {
    QMenu* m = window_.ensureMenu(QStringLiteral("miPicture"), caption("miPicture"), QStringLiteral("miSystem"));
    connect(window_.addMenuItem(m, QStringLiteral("miOpenPict"), caption("miOpenPict")), &QAction::triggered, this,
            [this] { miOpenPictClick(); });
    connect(window_.addMenuItem(m, QStringLiteral("miSavePict"), caption("miSavePict")), &QAction::triggered, this,
            [this] { miSavePictClick(); });
    QMenu* zoom = m->addMenu(caption("miPictZoom"));
    zoom->setObjectName(QStringLiteral("miPictZoom"));
    auto* group = new QActionGroup(this);
    const char* names[] = {"X1_4", "X1_2", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10"};
    const char* caps[] = {"X 1/4", "X 1/2", "X 1", "X 2", "X 3", "X 4", "X 5", "X 6", "X 7", "X 8", "X 9", "X 10"};
    for (std::size_t k = 0; k < kZoomCodes.size(); ++k) {
        QAction* a = window_.addMenuItem(zoom, QString::fromLatin1(names[k]), QString::fromLatin1(caps[k]));
        a->setCheckable(true);
        a->setData(kZoomCodes[k]);
        a->setChecked(kZoomCodes[k] == 4);
        group->addAction(a);
        zoomItems_.push_back(a);
        const int code = kZoomCodes[k];
        // The code is captured by value for each item.
        connect(a, &QAction::triggered, this, [this, code] { zoomItemClick(code); });
    }
    m->addSeparator();
    connect(window_.addMenuItem(m, QStringLiteral("miSetMultiShape"), caption("miSetMultiShape")),
            &QAction::triggered, this, [this] { miSetMultiShapeClick(); });
    connect(window_.addMenuItem(m, QStringLiteral("miAdjustColor"), caption("miAdjustColor")), &QAction::triggered,
            this, [this] { miAdjustColorClick(); });
}

void VideoPanel::zoomItemClick(int code) {
    // If setZoom returns false, the page is neither laid out again nor redrawn.
    if (!station_.picture.setZoom(code, station_.grabber.frame.width, station_.grabber.frame.height)) return;
    for (auto* a : zoomItems_) a->setChecked(a->data().toInt() == code);
    picturePage_->relayout();
    refreshView();
}

void VideoPanel::miOpenPictClick() {
    FileDialogRequest r;
    r.title = text(1612);
    r.folder = window_.home().root().string();
    r.filter = text(1614);
    const auto file = host().pickOpenFile(r);
    if (!file) return;
    // The picture tab is shown before the picture is opened, and the view is redrawn even when
    // opening fails.
    window_.showPictureTab();
    if (openPicture(*file, station_.grabber.frame, station_.picture, station_.display, host(), loadPictureWithQt)) {
        for (auto* a : zoomItems_) a->setChecked(a->data().toInt() == 4);
        picturePage_->relayout();
        picturePage_->showMemo();
    }
    refreshView();
}

void VideoPanel::miSavePictClick() {
    // A yes answer saves a bitmap and a no saves a JPEG. The choice sets the filter, the suffix
    // and the JPEG flag passed to savePicture.
    const bool bmp = host().askYesNo(kSavePictureQuestion);
    FileDialogRequest r;
    r.title = text(1613);
    r.folder = window_.home().root().string();
    r.filter = bmp ? "Bitmap (*.bmp)" : "JPEG (*.jpg)";
    r.defaultSuffix = bmp ? "bmp" : "jpg";
    const auto file = host().pickSaveFile(r);
    if (!file) return;
    savePicture(*file, station_.grabber.frame, !bmp, station_.picture, station_.display, host(), saveJpegWithQt);
}

void VideoPanel::miSetMultiShapeClick() {
    // The modal dialog edits `station_.multiFrames` directly, and the view is redrawn however the
    // dialog ends.
    FormMultShap dialog(station_.multiFrames, QString::fromStdString(window_.display().unitName()), &window_);
    dialog.exec();
    refreshView();
}

void VideoPanel::miAdjustColorClick() {
    Camera* camera = station_.camera();
    // Without a camera, message 1615 is shown and nothing else happens.
    if (!camera) return host().showMessage(text(1615));
    FormVideoSource::adjust(*camera, host(), &window_);
}

}  // namespace z9::ui
