#include "ui/link_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "data/file_ops.h"
#include "shell/texts.h"
#include "sim/machine_model_scene.h"
#include "sim/sim_camera.h"
#include "sim/simulated_machine.h"
#include "ui/light_panel_widget.h"
#include "ui/main_window.h"
#include "ui/measure_grid.h"
#include "ui/measure_menu.h"
#if __has_include("ui/video_panel.h")
#include "ui/video_panel.h"
#define Z9_HAVE_VIDEO_PANEL 1
#endif

namespace z9::ui {

namespace {

constexpr const char* kObjectName = "LinkPanel";
bool gLinkEnabled = false;
QString u8(const char* s) { return QString::fromUtf8(s); }

// The scene of --simulate: the one given, else the demo scene beside the program.
sim::MachineSetup simulationSetup(const std::string& given, OperatorHost& host) {
    std::vector<std::filesystem::path> candidates;
    if (!given.empty()) {
        candidates.push_back(given);
    } else {
        const std::filesystem::path exe = QCoreApplication::applicationDirPath().toStdString();
        candidates = {exe / "../share/scenes/demo.json", exe / "../../share/scenes/demo.json",
                      exe / "../share/zeta900/scenes/demo.json"};
    }
    for (const auto& p : candidates) {
        std::error_code ec;
        if (given.empty() && !std::filesystem::exists(p, ec)) continue;
        try {
            return sim::machineSetupFrom(sim::loadScene(p));
        } catch (const std::exception& e) {
            host.showMessage(e.what());
            break;
        }
    }
    return {};
}

}  // namespace

// The window's current host at the moment of each call (tests may swap it).
class LinkPanel::WindowHost : public OperatorHost {
public:
    explicit WindowHost(MainWindow& w) : w_(w) {}
    void pumpEvents() override { w_.host().pumpEvents(); }
    void delayMs(int ms) override { w_.host().delayMs(ms); }
    void showMessage(const std::string& t) override { w_.host().showMessage(t); }
    bool askYesNo(const std::string& t) override { return w_.host().askYesNo(t); }
    void setStatusPanel(int p, const std::string& t) override {
        w_.setPanel(p, QString::fromStdString(t));
        if (&w_.host() != this) w_.host().setStatusPanel(p, t);
    }
    std::optional<std::string> pickOpenFile(const FileDialogRequest& r) override { return w_.host().pickOpenFile(r); }
    std::optional<std::string> pickSaveFile(const FileDialogRequest& r) override { return w_.host().pickSaveFile(r); }
    bool terminating() const override { return w_.host().terminating(); }
    void setTerminating() override { w_.host().setTerminating(); }

private:
    MainWindow& w_;
};

LinkPanel::LinkPanel(MainWindow& window) : QObject(&window), window_(window), host_(std::make_unique<WindowHost>(window)) {
    setObjectName(QString::fromLatin1(kObjectName));
    link_ = std::make_unique<ControllerLink>(*host_, coords_);
    link_->setView(this);
    link_->setDisplay(&window_.display());
    lightPanel_ = std::make_unique<LightPanel>(*link_);
    commands_ = std::make_unique<PositionCommands>(*link_, stored_);
    commands_->saveConfiguration = [this] {
        storeToConfig();
        return writeSystemConfig(window_.home().file(kConfigFileName), window_.config(), &window_.host());
    };
    commands_->redrawOverlay = [this] { redrawOverlay(); };

    MainTimerHooks h;
    h.listCount = [this] { return window_.list().count(); };
    h.recordsPerPart = [this] { return window_.list().recordsPerPart; };
    h.clearRecordsPerPart = [this] { window_.list().recordsPerPart = 0; };
    h.writeAutosave = [this] { return writeAutosave(window_.home(), window_.list()); };
    h.automaticRunActive = [this] { return automaticRunActive(); };
    h.videoPageActive = [this] { return window_.pages()->currentWidget() == window_.videoTab(); };
    h.setTitle = [this](const std::string&) { window_.updateTitle(); };
    h.moveScrollMarker = [this] {
        if (window_.grid()) window_.grid()->moveMarker();
    };
    h.showPosition = [this](const PositionTexts& t, const std::string& c) {
        showPosition(t);
        labelC_->setText(QString::fromStdString(c));
    };
    timer_ = std::make_unique<MainTimerCycle>(*link_, std::move(h));

    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("ClockTimer"));
    clockTimer_->setInterval(MainTimerCycle::kIntervalMs);
    connect(clockTimer_, &QTimer::timeout, this, [this] { timer_->tick(); });
    link_->onConnected = [this] { clockTimer_->start(); };

    buildControls();
    buildMenu();
    addSteps();

    if (auto* measure = MeasureMenu::of(window_)) measure->bindMachine(coords_, link_.get());
#ifdef Z9_HAVE_VIDEO_PANEL
    if (auto* video = VideoPanel::of(window_)) {
        video->setStageSource([this]() {
            sim::StageState s;
            if (!machine_) return s;
            const LightState& l = link_->lights;
            sim::Lights fitted;
            fitted.top = l.topFitted ? 0 : -1;
            fitted.inner = fitted.top;
            fitted.sections = l.sectionsFitted ? 0 : -1;
            fitted.bottom = l.bottomFitted ? (l.bottomSwitchOnly ? 300 : 0) : -1;
            return sim::stageStateOf(machine_->model().snapshot(), fitted, machine_->model().setup().type == 7);
        });
    }
#endif
    connect(&window_, &MainWindow::configChanged, this, [this] { applyConfig(); });
}

LinkPanel::~LinkPanel() {
    if (clockTimer_) clockTimer_->stop();
    if (link_) link_->closeChannels();
    if (machine_) machine_->stop();
}

LinkPanel* LinkPanel::of(const MainWindow& window) { return window.findChild<LinkPanel*>(QString::fromLatin1(kObjectName)); }

void LinkPanel::buildControls() {
    QWidget* tab = window_.videoTab();
    auto* box = new QWidget(tab);
    box->setObjectName(QStringLiteral("PanelPosition"));
    box->setGeometry(712, 504, 150, 110);  // below the grid's unit caption
    auto label = [box](const char* name, int row) {
        auto* l = new QLabel(box);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(4, 2 + 18 * row, 144, 18);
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
    auto* origin = new QPushButton(u8("設為原點"), box);
    origin->setObjectName(QStringLiteral("ButtonOriginPoint"));
    origin->setGeometry(4, 78, 100, 26);
    connect(origin, &QPushButton::clicked, this, [this] { buttonOriginPointClick(); });

    for (int k = 0; k < 8; ++k) {
        auto* b = new QPushButton(QString::number(k + 1), tab);
        b->setObjectName(QStringLiteral("btGo%1").arg(k + 1));
        b->setToolTip(u8("左鍵：移到記憶位置 %1；右鍵：記憶目前位置").arg(k + 1));
        b->setGeometry(836 + 22 * k, 452, 21, 28);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, k] { btGoClick(k); });
        goButtons_[static_cast<std::size_t>(k)] = b;
    }

    lights_ = new LightPanelWidget(*link_, *lightPanel_, tab);
    lights_->setGeometry(866, 486, 146, 128);

    homingText_ = new QLabel(window_.videoArea());
    homingText_->setObjectName(QStringLiteral("HomingText"));
    homingText_->setStyleSheet(QStringLiteral("color: red; background: white; padding: 6px; font-size: 14pt;"));
    homingText_->setAlignment(Qt::AlignCenter);
    homingText_->setGeometry(202, 200, 300, 70);
    homingText_->hide();
}

void LinkPanel::buildMenu() {
    QMenu* m = window_.ensureMenu(QStringLiteral("miSystem"), u8("系統(&Y)"));
    m->addSeparator();
    connect(window_.addMenuItem(m, QStringLiteral("GoHome"), QStringLiteral("Go Home")), &QAction::triggered, this,
            [this] { goHomeClick(); });
    connect(window_.addMenuItem(m, QStringLiteral("miWorkStart"), u8("設定工作起點")), &QAction::triggered, this,
            [this] { miWorkStartClick(); });
    connect(window_.addMenuItem(m, QStringLiteral("miGotoWorkStart"), u8("回工作起點")), &QAction::triggered, this,
            [this] { miGotoWorkStartClick(); });
    autoGotoWorkStart_ = window_.addMenuItem(m, QStringLiteral("miAutoGotoWorkStart"), u8("自動回工作起點"));
    autoGotoWorkStart_->setCheckable(true);
    connect(autoGotoWorkStart_, &QAction::triggered, this, [this] { miAutoGotoWorkStartClick(); });
}

void LinkPanel::addSteps() {
    Lifecycle& life = window_.lifecycle();
    life.formCreate.add(create_step::OpenLightChannel, "open light channel", [this] {
        if (!gLinkEnabled) return StepResult::Continue;
        if (window_.options().simulate && !startSimulation()) return StepResult::Continue;
        if (!link_->auxOpen()) link_->openAuxChannel();
        return StepResult::Continue;
    });
    life.formCreate.add(create_step::LightsOff, "lights off", [this] {
        applyConfig();
        if (!gLinkEnabled) return StepResult::Continue;
        link_->state.lightBusy = false;
        link_->lightsOffAtStart();
        lights_->showLights();
        return StepResult::Continue;
    });
    life.formCreate.add(create_step::ControllerHandshake, "controller handshake", [this] {
        if (!gLinkEnabled) return StepResult::Continue;
        if (!link_->openControllerChannel()) {
            // The program never runs without its controller: the caller sees the terminating flag
            // after the window was created and ends.
            window_.host().showMessage(text(6000));
            window_.host().setTerminating();
        }
        return StepResult::Continue;
    });
    life.formCreate.add(create_step::CompensationTables, "compensation tables", [this] {
        loadCompensationTables();
        return StepResult::Continue;
    });
    life.firstPaint.add(paint_step::GoHomeQuestion, "go home question", [this] {
        if (!gLinkEnabled || window_.terminating() || !link_->state.connected) return StepResult::Continue;
        if (window_.host().askYesNo(text(6116))) goHomeClick();
        return StepResult::Continue;
    });
    life.formDestroy.add(destroy_step::LightsOff, "lights off", [this] {
        if (clockTimer_) clockTimer_->stop();
        if (!link_->controllerOpen() && !link_->auxOpen()) return StepResult::Continue;
        link_->state.lightBusy = false;
        link_->lightsOffAtEnd();
        return StepResult::Continue;
    });
    life.formDestroy.add(destroy_step::CloseChannels, "close channels", [this] {
        link_->closeChannels();
        if (machine_) machine_->stop();
        return StepResult::Continue;
    });
}

bool LinkPanel::startSimulation() {
    if (machine_) return true;
    machine_ = std::make_unique<sim::SimulatedMachine>(simulationSetup(window_.options().scene, window_.host()));
    std::string error;
    if (!machine_->start(&error)) {
        window_.host().showMessage(error);
        machine_.reset();
        return false;
    }
    link_->settings.controllerDevice = machine_->controllerPath();
    link_->settings.auxDevice = machine_->auxPath();
    return true;
}

void LinkPanel::applyConfig() {
    SystemConfig& c = window_.config();
    if (machine_) c.machineType = machine_->model().setup().type;  // the twin is the machine
    LinkSettings& s = link_->settings;
    s.machineType = c.machineType;
    s.comPort = c.comPort;
    s.comBaud = c.comBaud > 0 ? c.comBaud : 9600;
    auto ms = [](std::int32_t v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v); };
    s.timeouts = {ms(c.readIntervalTimeout), ms(c.readTotalTimeoutMultiplier), ms(c.readTotalTimeoutConstant),
                  ms(c.writeTotalTimeoutMultiplier), ms(c.writeTotalTimeoutConstant)};
    s.comCheckTimeMs = c.comCheckTime;
    s.gotoWaitTimeMs = c.gotoWaitTime;
    s.autoRecheckDelayMs = c.autoRecheckDelayTime;
    s.checkR = c.checkR != 0;
    s.lightModal = c.lightModal;
    s.topLightMin = c.topLightMin;
    s.topLightMax = c.topLightMax;
    s.downLightMin = c.downLightMin;
    s.downLightMax = c.downLightMax;
    s.deviceOverrides = c.comDevices;
    coords_.settings.machineType = c.machineType;
    coords_.settings.rulerUnitX = c.rulerUnitX > 0 ? c.rulerUnitX : 1.0;
    coords_.settings.rulerUnitY = c.rulerUnitY > 0 ? c.rulerUnitY : 1.0;
    coords_.settings.rulerUnitZ = c.rulerUnitZ > 0 ? c.rulerUnitZ : 1.0;
    coords_.settings.rightAngleCompen = c.rightAngleCompen;
    if (!link_->controllerOpen()) {
        link_->lights.configure(c.topLight, c.sectionLight, c.bottomLight);
        link_->lights.inner = c.lightAux;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        stored_.gotoX[i] = c.gotoX[i];
        stored_.gotoY[i] = c.gotoY[i];
    }
    stored_.workingStartX = c.workingStartX;
    stored_.workingStartY = c.workingStartY;
    stored_.workingStartZ = c.workingStartZ;
    if (lights_) lights_->showLights();
}

void LinkPanel::storeToConfig() {
    SystemConfig& c = window_.config();
    for (std::size_t i = 0; i < 8; ++i) {
        c.gotoX[i] = stored_.gotoX[i];
        c.gotoY[i] = stored_.gotoY[i];
    }
    c.workingStartX = stored_.workingStartX;
    c.workingStartY = stored_.workingStartY;
    c.workingStartZ = stored_.workingStartZ;
}

void LinkPanel::loadCompensationTables() {
    auto load = [this](const char* name, CompensationTable& table, int panel, const char* mark) {
        const auto r = loadCompensationTable(window_.home().file(name), table);
        if (r.textId != 0) window_.host().showMessage(text(r.textId) + "\n" + r.detail);
        if (r.loaded) host_->setStatusPanel(panel, mark);
    };
    load("CAL\\ACSDataX.TXT", coords_.tableX, 7, "X");
    load("CAL\\ACSDataY.TXT", coords_.tableY, 8, "Y");
}

bool LinkPanel::automaticRunActive() const {
    for (const char* name : {"SpeedButtonAutoMeasureWidthRecheck", "SpeedButtonAutoRecheckDo",
                             "SpeedButtonErrorTwoLineCrossAutoDo", "sbtAutoRecheck"}) {
        if (auto* b = window_.findChild<QAbstractButton*>(QString::fromLatin1(name)))
            if (b->isChecked() || b->isDown()) return true;
    }
    return false;
}

// ---------------------------------------------------------------- handlers

void LinkPanel::goHomeClick() { link_->goHome(); }

void LinkPanel::btGoMouseRight(int tag) {
    if (commands_->storeGoto(tag)) storeToConfig();
}

void LinkPanel::btGoClick(int tag) { commands_->gotoStored(tag); }

void LinkPanel::miWorkStartClick() { commands_->workStart(); }

void LinkPanel::miGotoWorkStartClick() { commands_->gotoWorkStart(); }

void LinkPanel::miAutoGotoWorkStartClick() { autoGotoWorkStart_->setChecked(commands_->toggleAutoGotoWorkStart()); }

void LinkPanel::buttonOriginPointClick() { commands_->originPoint(); }

bool LinkPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (int k = 0; k < 8; ++k) {
            if (watched == goButtons_[static_cast<std::size_t>(k)]) {
                btGoMouseRight(k);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- LinkView

void LinkPanel::showPosition(const PositionTexts& t) {
    labelX_->setText(QString::fromStdString(t.labelX));
    labelY_->setText(QString::fromStdString(t.labelY));
    labelZ_->setText(QString::fromStdString(t.labelZ));
    window_.setPanel(3, QString::fromStdString(t.panel3));
}

void LinkPanel::setGotoButtonsEnabled(bool on) {
    for (const char* name : {"ButtonGoTo", "ButtonErrorTwoLineCrossGOTO", "ButtonAutoMeasureWidthGoTo", "ButtonAutoRecheckGoTo"})
        if (auto* b = window_.findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setEnabled(on);
}

void LinkPanel::lightsChanged() {
    SystemConfig& c = window_.config();
    const LightState& l = link_->lights;
    // At run time the three keys hold the levels last sent.
    if (l.topFitted) c.topLight = l.top;
    if (l.sectionsFitted) c.sectionLight = l.sections;
    if (l.bottomFitted) c.bottomLight = l.bottom;
    c.lightAux = static_cast<std::int16_t>(l.inner);
    if (lights_) lights_->showLights();
}

void LinkPanel::showVideoPage() { window_.showVideoTab(); }

void LinkPanel::drawHomingText(const std::string& line1, const std::string& line2) {
    if (homingText_->isHidden()) {
        homingText_->setText(QString::fromStdString(line1 + "\n" + line2));
        homingText_->show();
        homingText_->raise();
    }
}

void LinkPanel::redrawOverlay() {
    homingText_->hide();
#ifdef Z9_HAVE_VIDEO_PANEL
    if (auto* video = VideoPanel::of(window_)) video->refreshView();
#endif
}

void LinkPanel::releaseLaserAutoButton() {
    if (auto* b = window_.findChild<QAbstractButton*>(QStringLiteral("SpeedButtonLaserAutoMeasure"))) b->setChecked(false);
}

void LinkPanel::stopAutomaticRun() {
    if (auto* b = window_.findChild<QAbstractButton*>(QStringLiteral("sbtAutoRecheck"))) b->setChecked(false);
}

void installLinkPanel(MainWindow& window) { new LinkPanel(window); }

void setMachineLinkEnabled(bool on) { gLinkEnabled = on; }
bool machineLinkEnabled() { return gLinkEnabled; }

}  // namespace z9::ui
