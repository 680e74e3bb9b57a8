#pragma once
// The Station: everything the program holds for one run, built once before any window, owned for the
// whole run and shared by reference. The window and its panels are views of it, the command line
// builds one headless, the tests build one on the twin.
//
//   StationOptions o;  o.home = dir;  o.simulate = true;  o.scene = "share/scenes/demo.json";
//   Station station(o, host);       // state built, start-up steps registered
//   station.startUp();              // create, show and first-paint steps (the window runs them itself)
//   station.link.moveToXY(x, y);
//   station.session.procedure.start("miACircleCD");  station.session.procedure.ok();
//   station.list.at(0);
//
// Start-up and shutdown are the step lists of `lifecycle`: the Station registers its own steps in
// its constructor; the window adds its own before it runs them. A step that does not apply (no
// machine link in a window test) is simply not registered.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coords/alignment.h"
#include "coords/coordinate_model.h"
#include "coords/zoom_table.h"
#include "data/file_ops.h"
#include "data/measure_list.h"
#include "link/controller_link.h"
#include "link/light_panel.h"
#include "link/main_timer_cycle.h"
#include "link/position_commands.h"
#include "measure/measure_session.h"
#include "measure/measure_session_vision.h"
#include "programs/cnc_standard.h"
#include "reports/spc_std_file.h"
#include "shell/date_texts.h"
#include "shell/home_folder.h"
#include "shell/startup_sequence.h"
#include "shell/system_config.h"
#include "shell/units.h"
#include "station/camera_calibration.h"
#include "station/host_relay.h"
#include "station/run_state.h"
#include "station/station_view.h"
#include "video/aid_settings.h"
#include "video/camera.h"
#include "video/frame_grab.h"
#include "video/multi_frames.h"
#include "video/picture_state.h"

namespace z9::sim {
class SimulatedMachine;
class SimCamera;
struct Scene;
}  // namespace z9::sim

namespace z9 {

struct StationOptions {
    std::string home;        // --home DIR (empty: $ZETA900_HOME, else ~/.local/share/zeta900)
    bool simulate = false;   // --simulate: the digital twin is the machine
    std::string scene;       // --simulate SCENE; empty: the first of sceneSearch, else an empty board
    std::vector<std::filesystem::path> sceneSearch;
    std::shared_ptr<sim::Scene> loadedScene;  // a scene the caller has read already (instead of `scene`)
    bool machineLink = true;  // light channel, handshake, lights, "Go Home" question; off in window tests
    bool camera = true;       // capture driver (the simulated camera with --simulate)
    // Reads a picture file for the picture-folder camera ($ZETA900_PICTURE_CAMERA); unset: BMP and PNG.
    std::function<bool(const std::filesystem::path&, Image24&, std::string*)> pictureLoader;
};

class Station : private measure::MeasureSurroundings {
    // First, so that everything below may take them in its constructor.
    StationOptions options_;
    OperatorHost* ownHost_;
    HostRelay host_;
    StationView nullView_;
    StationView* view_ = &nullView_;

public:
    Station(StationOptions options, OperatorHost& host);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    const StationOptions& options() const { return options_; }
    // The host every subsystem talks to; setHost exchanges what stands behind it (nullptr: the
    // host the Station was built with).
    OperatorHost& host() { return host_; }
    void setHost(OperatorHost* host) { host_.setTarget(host ? *host : *ownHost_); }
    StationView& view() { return *view_; }
    void setView(StationView* view);

    // --- the run's records ---
    HomeFolder home;
    SystemConfig config;
    DisplayState display;
    MeasureList list;
    // The drill program's standard places and tolerances (reports 1–7, 12, the comparison) and the
    // SPC standard table (kind 31).
    programs::CncStandardList cncStandards;
    programs::CncTolerance cncTolerance;
    std::vector<reports::SpcStandardRow> spcStandards;
    MeasureFileState fileState;
    ReportSettings report;
    DateTexts dateTexts;
    CameraCalibration calibration;
    AidSettings aid;
    measure::GrayState gray;
    RunState run;
    Lifecycle lifecycle;

    // --- machine link and coordinates ---
    CoordinateModel coords;
    AlignmentState alignment;  // the last alignment's points and the original-data records' set-up
    ZoomTable zoomTable;       // type 7: "ZETA900.ZOO", one zoom menu item per entry
    ZoomRecorder zoomRecorder; // PanelZoom: the table being recorded
    ControllerLink link;
    LightPanel lightPanel;
    PositionCommands positions;
    MainTimerCycle timerCycle;

    // --- camera and frames ---
    FrameGrabber grabber;
    PictureState picture;
    MultiFrameTable multiFrames;
    Camera* camera() const { return camera_.get(); }
    // The next live frame for the video view (the simulated camera renders it); false when none came.
    bool nextLiveFrame(Image24& frame);

    // --- measuring ---
    measure::VisionState& vision() { return *vision_; }
    measure::MeasureSession session;

    // --- the twin (null without --simulate) ---
    sim::SimulatedMachine* machine() const { return machine_.get(); }
    const sim::Scene* scene() const { return scene_.get(); }

    // Runs the create, show and first-paint steps, as a window does around its first paint. False
    // when start-up decided to end (no controller, no camera).
    bool startUp();
    // Runs the close and destroy steps once.
    void shutDown();
    // Copies the configuration into the link, coordinate and light settings (after a read or a change
    // in the setup panel).
    void applyConfig();
    // GrabFrame of the whole frame into grabber.frame and grabber.gray.
    bool grabFrame() override;
    // Writes ZETA900.SYS now (stored positions, lights).
    bool saveConfiguration();

private:
    class LinkViewRelay;
    void registerSteps();
    void seedHome();
    // The scene of --simulate; a scene that does not load is reported and an empty board stands in.
    std::shared_ptr<sim::Scene> loadScene();
    bool startSimulation();
    bool connectCamera();
    void loadCompensationTables();
    MainTimerHooks timerHooks();

    // MeasureSurroundings: through the view.
    bool videoTabActive() const override { return view_->videoPageActive(); }
    void refreshView() override { view_->refreshView(); }
    void aidChanged() override { view_->aidChanged(); }
    int selectedRow() const override { return view_->selectedRow(); }
    bool recheckChecked() const override { return view_->recheckChecked(); }
    void recordStored(int position) override { view_->recordStored(position); }

    std::shared_ptr<measure::VisionState> vision_;
    std::unique_ptr<LinkView> linkView_;
    std::shared_ptr<sim::Scene> scene_;
    std::unique_ptr<sim::SimulatedMachine> machine_;
    std::unique_ptr<Camera> camera_;
    sim::SimCamera* simCamera_ = nullptr;
    std::vector<std::uint8_t> driverBuffer_;
    bool started_ = false;
    bool shutDown_ = false;
};

}  // namespace z9
