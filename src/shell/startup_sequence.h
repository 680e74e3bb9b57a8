#pragma once
// Start-up and shutdown as ordered step lists. The window creates its state, then every subsystem
// adds the steps it owns at their fixed place (the numbers below), then the window runs the lists at
// create, show, first paint, close and destroy. A subsystem that is not built simply has no step.
#include <functional>
#include <string>
#include <vector>

namespace z9 {

enum class StepResult {
    Continue,     // go on with the next step
    EndSequence,  // end this list at once (the remaining steps are skipped)
};

class StepSequence {
public:
    using Step = std::function<StepResult()>;

    // Adds a step at `order`; steps with the same order run in the order they were added.
    void add(int order, std::string name, Step step);
    // Runs the steps in order. Returns false when a step ended the list early.
    bool run();
    // Names of the steps in the order they run (for tests and diagnostics).
    std::vector<std::string> names() const;
    // Names of the steps that ran in the last run().
    const std::vector<std::string>& ran() const { return ran_; }
    bool contains(const std::string& name) const;

private:
    struct Entry {
        int order;
        int seq;
        std::string name;
        Step step;
    };
    std::vector<Entry> sorted() const;
    std::vector<Entry> steps_;
    std::vector<std::string> ran_;
    int nextSeq_ = 0;
};

// Places of the steps in the window's creation, in the order the machine needs them.
namespace create_step {
inline constexpr int PlaceWindow = 1;          // circle-type combo item 0; window at 0,0 1024 × 750
inline constexpr int ClearStoredPositions = 2;  // the eight stored positions "not set"
inline constexpr int ClearFileName = 3;
inline constexpr int OpenLightChannel = 4;      // "COM2", 9600 8N1
inline constexpr int ReadConfiguration = 5;     // ZETA900.SYS, circle method normalised
inline constexpr int ResetRunState = 6;         // counters, list, light-busy flag
inline constexpr int LightsOff = 7;
inline constexpr int ToolBar = 8;
inline constexpr int LanguageMenu = 9;
inline constexpr int CurrentKind = 10;
inline constexpr int ControllerHandshake = 11;  // failure: terminating flag set, the list goes on
inline constexpr int ScreenResolution = 12;
inline constexpr int WorkingBuffers = 13;       // failure: EndSequence
inline constexpr int Bitmaps = 14;
inline constexpr int ResetDisplay = 15;         // mm, 3 decimals, view mode 0
inline constexpr int CcdCalibration = 16;
inline constexpr int LaserBasicData = 17;
inline constexpr int CaptureDriver = 18;        // failure: terminating flag set and EndSequence
inline constexpr int ShowVideoTab = 19;
inline constexpr int GridTitles = 20;
inline constexpr int ClosePanels = 21;
inline constexpr int DateTexts = 22;
inline constexpr int CompensationTables = 23;
inline constexpr int ZoomTable = 24;            // machine type 7 only
}  // namespace create_step

namespace show_step {
inline constexpr int ReportDialogs = 1;     // chip and substrate report dialogs
inline constexpr int ReportFormat = 2;      // DataForm.FMD
inline constexpr int ScrollMarker = 3;
inline constexpr int StartLiveVideo = 4;
inline constexpr int BasicDataDialog = 5;
}  // namespace show_step

namespace paint_step {
inline constexpr int LoadAutosave = 1;
inline constexpr int GoHomeQuestion = 2;
inline constexpr int ScrollMarker = 3;
}  // namespace paint_step

namespace close_step {
inline constexpr int DeleteAutosave = 1;
inline constexpr int StopVideo = 2;          // photo panel hidden, terminating flag, picture tab
inline constexpr int WriteCalibrationAndConfig = 3;
}  // namespace close_step

namespace destroy_step {
inline constexpr int LightsOff = 1;
inline constexpr int FreeBuffers = 2;
inline constexpr int CloseCapture = 3;
inline constexpr int CloseChannels = 4;
inline constexpr int FreeLanguage = 5;
}  // namespace destroy_step

// The five lists of the main window's life.
struct Lifecycle {
    StepSequence formCreate;
    StepSequence formShow;
    StepSequence firstPaint;
    StepSequence formClose;
    StepSequence formDestroy;

    // Runs firstPaint the first time only; true when it ran now.
    bool runFirstPaintOnce();
    bool firstPaintDone() const { return firstPaintDone_; }

private:
    bool firstPaintDone_ = false;
};

}  // namespace z9
