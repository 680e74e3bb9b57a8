/*
 * Builds a Station from its options and host, binds the controller link, the measurement session,
 * the camera grabber and the coordinate model to one another, and wires their callbacks to the
 * view. Start-up, close and destroy are registered as step sequences that startUp() and shutDown()
 * each run once. The configuration flows into the link, coordinate and vision settings through
 * applyConfig(). On a simulated run the scene sets up the home folder and the simulated machine,
 * whose device paths replace the serial lines, and the camera renders the scene at the twin's
 * stage position.
 */
#include "station/station.h"

#include <cstdlib>

#include "coords/compensation_service.h"
#include "shell/home_seed.h"
#include "shell/texts.h"
#include "sim/laser_gauge.h"
#include "sim/machine_model_scene.h"
#include "sim/sim_camera.h"
#include "sim/simulated_machine.h"
#include "station/calibration_site.h"
#include "station/simulation.h"
#include "video/bmp.h"
#include "video/frame_file.h"
#include "video/capture_start.h"
#include "video/picture_camera.h"
#include "video/v4l2_camera.h"

namespace z9 {

// What the controller link shows goes to the view; the light levels last sent are also the
// configuration's, so that they are written at the end of the run.
class Station::LinkViewRelay : public LinkView {
public:
    explicit LinkViewRelay(Station& s) : s_(s) {}
    void showPosition(const PositionTexts& t) override { s_.view_->showPosition(t); }
    void setGotoButtonsEnabled(bool on) override { s_.view_->setGotoButtonsEnabled(on); }
    // Only fitted lights are copied into the configuration; the inner level is copied always.
    void lightsChanged() override {
        SystemConfig& c = s_.config;
        const LightState& l = s_.link.lights;
        if (l.topFitted) c.topLight = l.top;
        if (l.sectionsFitted) c.sectionLight = l.sections;
        if (l.bottomFitted) c.bottomLight = l.bottom;
        c.lightAux = static_cast<std::int16_t>(l.inner);
        s_.view_->lightsChanged();
    }
    void showVideoPage() override { s_.view_->showVideoPage(); }
    void drawHomingText(const std::string& a, const std::string& b) override { s_.view_->drawHomingText(a, b); }
    void redrawOverlay() override { s_.view_->redrawOverlay(); }
    void releaseLaserAutoButton() override {
        // The run flags are cleared before the view hears of it, so the view reads the new state.
        s_.run.laserRun = false;
        s_.view_->releaseLaserAutoButton();
    }
    void stopAutomaticRun() override {
        s_.run.automaticRun = false;
        s_.view_->stopAutomaticRun();
    }

private:
    Station& s_;
};

namespace {

measure::MeasureBinding bindingOf(Station& s, measure::MeasureSurroundings& around) {
    // Without the machine link positions stay as last converted and moves are refused.
    ControllerLink* link = s.options().machineLink ? &s.link : nullptr;
    // The calibration is bound by reference; CameraCalibration::set() replaces the value in place,
    // so the session sees every later change.
    return {s.host(), s.display, s.list, s.coords, s.calibration.current(), s.aid, s.gray, s.link.lights, link, around};
}

}  // namespace

Station::Station(StationOptions options, OperatorHost& host)
    : options_(std::move(options)),
      ownHost_(&host),
      host_(host),
      home(HomeFolder::resolve(options_.home)),
      link(host_, coords),
      lightPanel(link),
      positions(link, config),
      timerCycle(link, timerHooks()),
      session(bindingOf(*this, *this)),
      vision_(std::make_shared<measure::VisionState>()),
      linkView_(std::make_unique<LinkViewRelay>(*this)) {
    // The scene is loaded before seedHome(), which takes the camera calibration and stored places
    // from it.
    if (options_.simulate) scene_ = loadScene();
    seedHome();
    // Only when the camera runs on the twin without the link: the work position is then the
    // scene's start (mm × 1000 = µm).
    if (options_.simulate && !options_.machineLink) {
        // The camera alone on the twin: the stage stands where the coordinate model says, first at
        // the scene's start.
        coords.workX = scene_->machine.startMm[0] * 1000.0;
        coords.workY = scene_->machine.startMm[1] * 1000.0;
        coords.workZ = scene_->machine.startMm[2] * 1000.0;
    }
    host_.panels = [this](int panel, const std::string& t) { view_->showStatusPanel(panel, t); };
    link.setView(linkView_.get());
    link.setDisplay(&display);
    // Connecting or homing invalidates the workpiece frame, so the alignment points are cleared.
    link.onConnected = [this] {
        alignment.clearPoints();
        view_->linkConnected();
    };
    link.onHomed = [this] { alignment.clearPoints(); };
    positions.saveConfiguration = [this] { return saveConfiguration(); };
    positions.redrawOverlay = [this] { view_->redrawOverlay(); };
    // The positions panel records alignment step 0 at the position last read.
    positions.recordAlignmentElement = [this] { recordAlignmentStep(*this, 0); };

    // The finders read the grabber's gray image; after every grab the levels are renewed from it.
    vision_->gray = &grabber.gray;
    measure::bindVisionFinders(session, vision_);
    grabber.afterGrab = [this](const GrayImage& image) { measure::levelsAfterGrab(session, *vision_, image); };
    grabber.refreshView = [this] { view_->refreshView(); };
    // The crosshair starts at the frame centre; the bitmap step sets it again from the frame's
    // size.
    picture.crossX = kFrameWidth / 2.0;
    picture.crossY = kFrameHeight / 2.0;
    // The steps are only registered here; startUp() and shutDown() run them.
    registerSteps();
}

Station::~Station() {
    // The step lists may hold steps of a window that is gone: only the Station's own resources are
    // released here (shutDown() runs the lists).
    link.closeChannels();
    grabber.camera = nullptr;
    simCamera_ = nullptr;
    camera_.reset();
    if (machine_) machine_->stop();
}

// A null view falls back to the null view, so view_ is never null.
void Station::setView(StationView* view) { view_ = view ? view : &nullView_; }

MainTimerHooks Station::timerHooks() {
    MainTimerHooks h;
    h.listCount = [this] { return list.count(); };
    h.recordsPerPart = [this] { return list.recordsPerPart; };
    h.clearRecordsPerPart = [this] { list.recordsPerPart = 0; };
    h.writeAutosave = [this] { return writeAutosave(home, list); };
    h.automaticRunActive = [this] { return run.automaticRun; };
    h.videoPageActive = [this] { return view_->videoPageActive(); };
    // The title text is not used; the view builds its own title.
    h.setTitle = [this](const std::string&) { view_->updateTitle(); };
    h.moveScrollMarker = [this] { view_->moveScrollMarker(); };
    h.showPosition = [this](const PositionTexts& t, const std::string& c) {
        view_->showPosition(t);
        view_->showLabelC(c);
    };
    return h;
}

// ---------------------------------------------------------------- start-up and shutdown

void Station::registerSteps() {
    StepSequence& c = lifecycle.formCreate;
    using namespace create_step;
    c.add(ClearStoredPositions, "clear stored positions", [this] {
        // Every stored position starts as not set before the configuration is read.
        config.gotoX.fill(kStoredPositionNotSet);
        config.gotoY.fill(kStoredPositionNotSet);
        return StepResult::Continue;
    });
    if (options_.machineLink) {
        c.add(OpenLightChannel, "open light channel", [this] {
            // On a simulated run the twin starts first, so its device paths are in the link
            // settings before the channel opens; if it fails the step goes on.
            if (options_.simulate && !startSimulation()) return StepResult::Continue;
            // The configuration is read in full at the next step, but the light controller's line may
            // be mapped there ("COM2_Device:", a USB adapter): its device mapping is taken now.
            SystemConfig early;
            // The early read shows no messages; it only takes the device mapping, and the full
            // read of the next step reports any problem.
            if (readSystemConfig(home.file(kConfigFileName), early, nullptr)) link.settings.deviceOverrides = early.comDevices;
            if (!link.auxOpen()) link.openAuxChannel();
            return StepResult::Continue;
        });
    }
    c.add(ReadConfiguration, "read configuration", [this] {
        // The read's result is not checked, so a refused file leaves the configuration as it
        // stood.
        readSystemConfig(home.file(kConfigFileName), config, &host_);
        config.circleMeasureMethod = normalizedCircleMethod(config.circleMeasureMethod);
        return StepResult::Continue;
    });
    c.add(ResetRunState, "reset measurement list", [this] {
        list.clearList();  // count 0, nextId 1, records per part 0; a fresh list has 200 slots
        list.workRecord.clear();
        return StepResult::Continue;
    });
    c.add(LightsOff, "lights off", [this] {
        // The configuration is applied with or without the link; only the lights-off command needs
        // the controller.
        applyConfig();
        if (!options_.machineLink) return StepResult::Continue;
        link.state.lightBusy = false;
        link.lightsOffAtStart();
        view_->lightsChanged();
        return StepResult::Continue;
    });
    c.add(CurrentKind, "current kind", [this] {
        // Kind 1 is the automatic circle.
        list.currentKind = 1;
        return StepResult::Continue;
    });
    if (options_.machineLink) {
        c.add(ControllerHandshake, "controller handshake", [this] {
            if (!link.openControllerChannel()) {
                // The program never runs without its controller: the caller sees the terminating
                // flag and ends.
                host_.showMessage(text(6000));
                // The step still continues, but startUp() stops after the create sequence once the
                // terminating flag is set.
                host_.setTerminating();
            }
            return StepResult::Continue;
        });
    }
    c.add(Bitmaps, "frame bitmap and StartBMP.BMP", [this] {
        grabber.frame = Image24(kFrameWidth, kFrameHeight);
        const auto start = home.root() / "StartBMP.BMP";
        Image24 img;
        std::error_code ec;
        // The start picture replaces the blank frame only when it is exactly frame-sized;
        // otherwise the blank frame stays.
        if (std::filesystem::exists(start, ec) && readBmp(start, img) && img.width == kFrameWidth &&
            img.height == kFrameHeight)
            grabber.frame = std::move(img);
        picture.zoom = 4;
        picture.crossX = grabber.frame.width / 2.0;
        picture.crossY = grabber.frame.height / 2.0;
        return StepResult::Continue;
    });
    c.add(ResetDisplay, "reset display", [this] {
        display = DisplayState{};
        return StepResult::Continue;
    });
    c.add(create_step::CcdCalibration, "CCD calibration file", [this] {
        z9::CcdCalibration cal;
        // The read's result is not checked; set() derives the remaining values and notifies every
        // listener, and a default calibration means no file was found.
        readCcdCalibration(home.file(kCcdCalibrationFileName), cal);
        calibration.set(cal);
        if (calibration.current().isDefault()) host_.showMessage(kCcdCalibrationMissingMessage);
        return StepResult::Continue;
    });
    if (options_.camera) {
        c.add(CaptureDriver, "capture driver", [this] {
            if (!connectCamera()) {
                host_.setTerminating();
                // A missing camera ends the create sequence here: the date, the tables and the
                // zoom table are not loaded.
                return StepResult::EndSequence;
            }
            return StepResult::Continue;
        });
    }
    c.add(create_step::DateTexts, "date texts", [this] {
        dateTexts = todayDateTexts();
        return StepResult::Continue;
    });
    c.add(CompensationTables, "compensation tables", [this] {
        loadCompensationTables();
        return StepResult::Continue;
    });
    c.add(create_step::ZoomTable, "zoom table", [this] {
        // Machine type 7: the zoom steps of "ZETA900.ZOO"; a refused file leaves the menu empty.
        zoomTable = z9::ZoomTable{};
        // The table is emptied first, so any other machine type runs with no zoom steps.
        if (config.machineType != 7) return StepResult::Continue;
        std::string error;
        // A message only when the reader gave a reason.
        if (!readZoomTable(home.file(kZoomFileName), zoomTable, &error) && !error.empty())
            host_.showMessage(std::string(kZoomFileMessage) + "\n" + error);
        coords.zoomTableLoaded = !zoomTable.empty();
        return StepResult::Continue;
    });

    if (options_.machineLink) {
        lifecycle.firstPaint.add(paint_step::GoHomeQuestion, "go home question", [this] {
            // Asked only when the controller answered and the program is not ending.
            if (host_.terminating() || !link.state.connected) return StepResult::Continue;
            if (host_.askYesNo(text(6116))) link.goHome();
            return StepResult::Continue;
        });
    }

    lifecycle.formClose.add(close_step::StopVideo, "stop video", [this] {
        // Setting the terminating flag first lets every loop that polls it stop before the files
        // are written.
        host_.setTerminating();
        return StepResult::Continue;
    });
    lifecycle.formClose.add(close_step::WriteCalibrationAndConfig, "write calibration and configuration", [this] {
        // The configuration is written only when the calibration file was.
        if (!writeCcdCalibration(home.file(kCcdCalibrationFileName), calibration.current(), &host_))
            return StepResult::Continue;
        writeSystemConfig(home.file(kConfigFileName), config, &host_);
        return StepResult::Continue;
    });

    lifecycle.formDestroy.add(destroy_step::LightsOff, "lights off", [this] {
        // Nothing is sent when neither channel is open.
        if (!link.controllerOpen() && !link.auxOpen()) return StepResult::Continue;
        link.state.lightBusy = false;
        link.lightsOffAtEnd();
        return StepResult::Continue;
    });
    lifecycle.formDestroy.add(destroy_step::CloseCapture, "close capture", [this] {
        // The same order as the destructor: plain pointers cleared before the owning camera goes.
        grabber.camera = nullptr;
        simCamera_ = nullptr;
        camera_.reset();
        return StepResult::Continue;
    });
    lifecycle.formDestroy.add(destroy_step::CloseChannels, "close channels", [this] {
        link.closeChannels();
        // Channels close before the twin behind them stops.
        if (machine_) machine_->stop();
        return StepResult::Continue;
    });
}

bool Station::startUp() {
    // A second call runs nothing and reports whether the program is still running.
    if (started_) return !host_.terminating();
    started_ = true;
    lifecycle.formCreate.run();
    if (host_.terminating()) return false;
    // Shown and first painted only when the create steps left the program running.
    lifecycle.formShow.run();
    lifecycle.runFirstPaintOnce();
    return !host_.terminating();
}

void Station::shutDown() {
    // Runs its sequences at most once.
    if (shutDown_) return;
    shutDown_ = true;
    lifecycle.formClose.run();
    lifecycle.formDestroy.run();
}

// ---------------------------------------------------------------- configuration

void Station::applyConfig() {
    // On the twin the simulated machine's type overrides the configured one.
    if (machine_) config.machineType = machine_->model().setup().type;  // the twin is the machine
    link.settings = linkSettingsFrom(config, link.settings);
    // The squareness is kept across the rebuild and restored when the configuration read none,
    // since it may come from the compensation files.
    const double squareness = coords.settings.rightAngleCompen;
    coords.settings = coordinateSettingsFrom(config);
    if (!config.rightAngleCompenRead) coords.settings.rightAngleCompen = squareness;  // from ACSDataA.TXT
    vision_->minScanR = config.minScanR;
    // While the controller is open its light state is left as the controller holds it.
    if (!link.controllerOpen()) {
        link.lights.configure(config.topLight, config.sectionLight, config.bottomLight);
        link.lights.inner = config.lightAux;
    }
    view_->lightsChanged();
}

bool Station::saveConfiguration() { return writeSystemConfig(home.file(kConfigFileName), config, &host_); }

void Station::loadCompensationTables() {
    // Tables, second-run files and squareness through the one service; a squareness in ZETA900.SYS
    // hands over and rewrites "CAL\ACSDataA.TXT".
    CompensationService service(home.file("CAL"));
    // A squareness is handed over only when the configuration read one.
    const double* handedOver = config.rightAngleCompenRead ? &config.rightAngleCompen : nullptr;
    for (const auto& m : service.loadAll(coords, handedOver)) host_.showMessage(m.text());
    // Status panels 7 and 8 mark the active X and Y tables.
    if (coords.tableX.active()) host_.setStatusPanel(7, "X");
    if (coords.tableY.active()) host_.setStatusPanel(8, "Y");
}

// ---------------------------------------------------------------- the twin and the camera

std::shared_ptr<sim::Scene> Station::loadScene() {
    // A scene loaded by the caller is shared, not loaded again.
    if (options_.loadedScene) return options_.loadedScene;
    try {
        return std::make_shared<sim::Scene>(loadSimulationScene(options_.scene, options_.sceneSearch));
    } catch (const std::exception& e) {
        host_.showMessage(e.what());
        // A scene that does not load is reported and replaced by the empty board, so the run goes
        // on.
        return std::make_shared<sim::Scene>(emptyBoard());
    }
}

void Station::seedHome() {
    // A new home folder is set up as an installer would: the default configuration and, on the twin,
    // the calibration of the simulated camera.
    std::optional<z9::CcdCalibration> cal;
    // On the twin the camera calibration comes from the scene's pixels per mm.
    if (scene_) cal = z9::CcdCalibration::from(scene_->camera.pxPerMm[0], scene_->camera.pxPerMm[1]);
    // On the twin the Go buttons start out at features of the scene, so a newcomer who went home (a
    // bare corner of the stage) finds the workpiece again.
    SystemConfig seeded;
    if (scene_) {
        const auto places = scenePlacesUm(*scene_);
        // At most eight places from scenePlacesUm(); the remaining stored positions keep the
        // seeded defaults.
        for (std::size_t i = 0; i < places.size(); ++i) {
            seeded.gotoX[i] = places[i][0];
            seeded.gotoY[i] = places[i][1];
        }
    }
    const HomeSeedOutcome out = prepareHomeFolder(home, seeded, cal);
    // Only a newly set-up home gets the report columns below.
    if (!out.error.empty()) host_.showMessage(out.error);
    // On the twin a new home also gets the usual report columns, so the first Save writes a report
    // worth reading.
    if (out.seeded && options_.simulate) {
        ReportFormat usual;
        // The report items switched on for a new home on the twin.
        for (int item : {1, 2, 3, 4, 5, 10, 11}) usual.switchItem(item, true);
        saveReportFormatFile(reportFormatPath(home), usual, &host_);
    }
}

bool Station::startSimulation() {
    // A running twin is kept: later calls do nothing.
    if (machine_) return true;
    machine_ = std::make_unique<sim::SimulatedMachine>(sim::machineSetupFrom(*scene_));
    machine_->aux().setGauge(std::make_shared<sim::LaserGauge>(sim::laserSetupFrom(*scene_), scene_));
    std::string error;
    if (!machine_->start(&error)) {
        host_.showMessage(error);
        // On failure the twin is dropped and the link's device paths stay untouched.
        machine_.reset();
        return false;
    }
    // The link talks to the twin through its device paths instead of serial lines.
    link.settings.controllerDevice = machine_->controllerPath();
    link.settings.auxDevice = machine_->auxPath();
    return true;
}

bool Station::connectCamera() {
    if (options_.simulate) {
        auto cam = std::make_unique<sim::SimCamera>(scene_, [this]() {
            sim::StageState s;
            // Without the twin the camera follows the coordinate model's work position, converted
            // from µm to mm.
            if (!machine_) {
                s.xMm = coords.workX / 1000.0;
                s.yMm = coords.workY / 1000.0;
                s.zMm = coords.workZ / 1000.0;
                return s;
            }
            const LightState& l = link.lights;
            sim::Lights fitted;
            // Lights that are not fitted are passed as -1.
            fitted.top = l.topFitted ? 0 : -1;
            fitted.inner = fitted.top;
            fitted.sections = l.sectionsFitted ? 0 : -1;
            fitted.bottom = l.bottomFitted ? (l.bottomSwitchOnly ? 300 : 0) : -1;
            return sim::stageStateOf(machine_->model().snapshot(), fitted, machine_->model().setup().type == 7);
        });
        // A plain pointer beside the owning camera_, so live frames can be rendered without the
        // capture driver.
        simCamera_ = cam.get();
        camera_ = std::move(cam);
    } else if (const char* folder = std::getenv("ZETA900_PICTURE_CAMERA"); folder && *folder) {
        // Replaying real frames: the pictures of a folder stand in for the capture driver.
        std::vector<CameraDriver> drivers(1);
        drivers[0].description = std::string("Picture files: ") + folder;
        const std::string dir = folder;
        auto loader = options_.pictureLoader;
        // Without a loader from the options, frames are read by readFrameFile().
        if (!loader)
            loader = [](const std::filesystem::path& file, Image24& out, std::string* error) {
                return readFrameFile(file, out, error);
            };
        drivers[0].open = [dir, loader]() { return std::make_unique<PictureCamera>(dir, loader); };
        camera_ = connectCaptureDriver(drivers, "Picture files", host_);
    } else {
        // Otherwise the V4L2 capture drivers, searched by the configured or environment text.
        camera_ = connectCaptureDriver(listV4l2Drivers(), captureSearchText(config, std::getenv("ZETA900_CAPTURE_DRIVER")), host_);
    }
    // The grabber gets a camera only on success.
    if (!camera_) return false;
    grabber.camera = camera_.get();
    return true;
}

bool Station::nextLiveFrame(Image24& f) {
    if (simCamera_) {
        // The simulated camera renders straight into f and never fails.
        f = simCamera_->renderNext();
        return true;
    }
    if (!camera_ || !camera_->grab(driverBuffer_)) return false;
    // The buffer is reallocated only when it is not frame-sized.
    if (f.width != kFrameWidth || f.height != kFrameHeight) f = Image24(kFrameWidth, kFrameHeight);
    copyDriverFrame(driverBuffer_, f);
    return true;
}

bool Station::grabFrame() {
    // The whole frame: origin 0, 0 with the full height and width.
    return grabber.grabFrame(0, 0, kFrameHeight, kFrameWidth, calibration.current(), host_);
}

}  // namespace z9
