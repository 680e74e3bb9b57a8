#pragma once
// Laser paste thickness, teach and measure: the PanelLaser state and every operation of its buttons
// and of the Laser menu's file commands, on a LaserMachine and an OperatorHost, so that the same
// code runs in the window, on the command line and in the tests.
//
// The rows are the taught points (groups: a base point on the bare board, then measuring points on
// the paste); each row carries one value per layer (µm): a base row its raw reading, then the
// running average thickness of its group; a measuring row its compensated thickness. The last layer
// is the current one, filled by teaching and by the automatic run. The measurement list of the
// files is the rows' current layer.
//
//   LaserSession s(host, machine, basic, homeDir);
//   s.startTeaching();  s.takeBase();  s.takeMeasure();  ...  s.saveTeaching("a.LTD");
//   s.openTeaching("a.LTD");  s.autoRun();  s.saveMeasure("a-261213-0001.LMD");  s.saveCoa("a.COA");
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "laser/laser_basic_data.h"
#include "laser/laser_files.h"
#include "laser/laser_machine.h"

namespace z9 {
class OperatorHost;
}

namespace z9::laser {

struct LaserRow {
    std::string name;
    double xUm = 0, yUm = 0;
    std::vector<std::optional<double>> values;  // per layer, µm
    bool isBase() const { return name.size() == 4 && name[2] == '0' && name[3] == '0'; }
};

// What one press of the base or measure button did.
struct Take {
    enum Kind {
        Base,       // a base point was recorded (height: the raw reading)
        Recorded,   // a measuring point was recorded (height: the compensated thickness)
        Dropped,    // thickness outside the acceptance window: nothing recorded, no message
        NoPoints,   // a base right after a base without measuring points: text 6012, nothing recorded
        Refused,    // no base yet, names exhausted, or a run is under way
        Failed,     // the gauge failed (its message was shown)
    } kind = Failed;
    double heightUm = 0;
    Position at;
    int row = -1;  // the recorded row
};

// One row of the automatic run.
struct RunStep {
    int row = 0;
    double readingUm = 0;
    double valueUm = 0;  // base: the reading; point: the compensated thickness
    bool base = false;
};

enum class RunEnd { Done, Stopped, Failed, Cancelled, Refused };

class LaserSession {
public:
    LaserSession(OperatorHost& host, LaserMachine& machine, BasicData& basic, std::filesystem::path homeDir = {});

    const std::vector<LaserRow>& rows() const { return rows_; }
    int layers() const { return layers_; }
    // The grid's current row (0-based over the rows; rows().size() is the empty row at the end).
    int currentRow() const { return cursor_; }
    void setCurrentRow(int row);
    bool running() const { return running_; }
    const std::string& teachingFile() const { return teachingFile_; }
    // Called after every change of the rows, the layers or the current row.
    std::function<void()> changed;

    // ButtonTeachingClick: when entries exist, text 6114 asks first; Yes clears everything. False
    // when the operator kept the entries (teach mode starts anyway, as the buttons show).
    bool startTeaching();
    Take takeBase();     // ButtonLaserBaseClick
    Take takeMeasure();  // ButtonLaserMeasureClick
    // ButtonGoToClick: to the current row's position, then one row on; false past the last row.
    bool goTo();

    // SpeedButtonLaserAutoMeasure pressed: text 6115 (Yes stops before anything moves), then every
    // row: move, wait the delay, read. `each` sees every finished row. A failed move or reading
    // ends the run with the link's message; requestStop (the button released) ends it after the
    // current row.
    RunEnd autoRun(const std::function<void(const RunStep&)>& each = {});
    void requestStop() { stopRequested_ = true; }

    // Multi-layer: a new value column (text 6033 without measured rows).
    bool newLayer();

    // Files. Each shows its message and returns false on failure; readers change nothing then.
    bool saveTeaching(const std::filesystem::path& path);
    bool openTeaching(const std::filesystem::path& path);
    bool saveMeasure(const std::filesystem::path& path);  // text 6013 without a teaching file
    bool openMeasure(const std::filesystem::path& path);
    bool saveLayers(const std::filesystem::path& path);   // texts 6033, 6034
    bool openLayers(const std::filesystem::path& path);
    bool saveCoa(const std::filesystem::path& path);
    // "%s-%s-%04d.LMD": the teaching file without its extension, the date "yymmdd" and the first
    // free counter; empty without a teaching file.
    std::string proposedMeasureName(const std::string& yymmdd) const;

    // The COA values of the current layer: the averages of the groups that have measuring points
    // (µm); the names of groups left out because they have none.
    struct CoaValues {
        std::vector<double> um;
        std::vector<std::string> emptyGroups;
    };
    CoaValues coaValues() const;
    // The message of the last refused file (also shown).
    const std::string& lastError() const { return lastError_; }

private:
    bool busy() const { return running_; }
    void notify();
    void refuse(const std::string& message);
    // The teaching file a measurement or layer file names: as written, else beside `from`, else in
    // the home folder.
    std::optional<std::filesystem::path> findTeachingFile(const std::string& named, const std::filesystem::path& from) const;
    std::optional<std::vector<TeachEntry>> loadTeachEntries(const std::filesystem::path& path);
    void replaceRows(const std::vector<TeachEntry>& entries, int layers);
    void updateGroupAverage(int baseRow);
    std::vector<MeasureLine> measureLines() const;
    int lastBaseRow() const;

    OperatorHost& host_;
    LaserMachine& machine_;
    BasicData& basic_;
    std::filesystem::path home_;
    std::vector<LaserRow> rows_;
    int layers_ = 1;
    int cursor_ = 0;
    // Counters of the group being taught or run.
    int group_ = 0;
    int point_ = 0;
    bool haveBaseRef_ = false;
    double baseRefUm_ = 0;
    double sumUm_ = 0;
    std::string teachingFile_;
    bool running_ = false;
    bool stopRequested_ = false;
    std::string lastError_;
};

// COA from several measurement files (MultSaveCOA): missing files are reported with text 6113 and
// the name (Yes aborts), none existing gives text 6019. Every base line of a group with measuring
// points contributes its value (mm, as read) up to kMaxCoaValues; the rest is counted in `leftOut`.
struct MultiCoa {
    std::vector<double> mm;
    int leftOut = 0;
    std::vector<std::string> emptyGroups;  // "FILE: NN" of groups without measuring points
};
std::optional<MultiCoa> collectMultiCoa(OperatorHost& host, const std::vector<std::filesystem::path>& files);
bool saveMultiCoa(OperatorHost& host, const MultiCoa& coa, const std::filesystem::path& path);

}  // namespace z9::laser
