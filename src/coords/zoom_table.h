#pragma once
// The zoom table of the motorised zoom lens (machine type 7): per zoom step the magnification, the
// focus and lens motor counts and the lens-centre offset, kept in "ZETA900.ZOO" in the home folder;
// and the recording of a new table, which builds the new table beside the live one and swaps it in
// only when the operator confirms.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z9 {

class OperatorHost;

inline constexpr const char* kZoomFileName = "ZETA900.ZOO";
inline constexpr int kZoomTableCapacity = 30;
inline constexpr const char* kZoomFileMessage = "Can't open Calibration and Zoom file.";

struct ZoomEntry {
    double zoom = 0.0;       // "Zoom:", M × 0.3125 when recorded
    std::int32_t lens = 0;   // "Lens:", C-axis count
    std::int32_t focus = 0;  // "Focus:", Z-axis count
    double offsetX = 0.0;    // "CompensationX:", lens-centre offset µm
    double offsetY = 0.0;    // "CompensationY:"
    double calX = 0.0;       // "CalibrationX:", px/mm
    double calY = 0.0;       // "CalibrationY:"
};

struct ZoomTable {
    std::vector<ZoomEntry> entries;
    int current = 0;  // index of the selected step

    bool empty() const { return entries.empty(); }
    // Caption of the zoom menu item of entry i: "Zoom %.1lf".
    std::string caption(int i) const;
};

// Reads the table. "Total:" outside 0–30, a key before the first "Zoom:", a value that is no number,
// not finite, a count outside 32 bits, a magnification the calibration check refuses, an entry
// without all seven keys or fewer entries than "Total:" says: refused with "FILE:LINE: reason" in
// `error` and `out` emptied. "Total: 0" loads an empty table.
bool parseZoomTable(std::string_view text, const std::string& source, ZoomTable& out, std::string* error);
// A missing file is no table (false, `error` empty); an unreadable one false with the reason.
bool readZoomTable(const std::filesystem::path& path, ZoomTable& out, std::string* error);

std::string formatZoomTable(const ZoomTable& table);
// Writes atomically; failure shows kZoomFileMessage through `host`.
bool writeZoomTable(const std::filesystem::path& path, const ZoomTable& table, OperatorHost* host);

// Recording a new table (PanelZoom). The live table stays in use until ok() hands the new one over.
class ZoomRecorder {
public:
    // miAddCalibraClick: an empty pending table, the slot offsets 0. `reference` is the stored
    // lens-centre reference ("ZoomCompenBaseX/Y:"), used when the live table is not empty.
    void open(double referenceX, double referenceY);
    bool isOpen() const { return open_; }
    int count() const { return static_cast<int>(pending_.entries.size()); }
    // "n O.K." caption of ButtonZoomNum: the number of the step recorded next.
    std::string stepCaption() const;

    // A found mark centre (machine µm) while the panel is open: with nothing recorded yet it becomes
    // the reference (returned true in `newReference`), else the offset of the slot recorded next is
    // centre − reference. The offsets are kept until the step is recorded.
    void markCentre(double x, double y, bool* newReference = nullptr);
    double referenceX() const { return refX_; }
    double referenceY() const { return refY_; }
    double slotOffsetX() const { return slotX_; }
    double slotOffsetY() const { return slotY_; }

    // ButtonZoomNumClick: appends a step with the slot's measured offsets. Refused (false, `why`)
    // for a 31st step and for a magnification the calibration check refuses.
    bool record(double calX, double calY, std::int32_t lens, std::int32_t focus, std::string* why = nullptr);
    // ButtonZoomOKClick: the recorded table (nullopt when nothing was recorded); the recorder closes.
    std::optional<ZoomTable> ok();
    void cancel() { open_ = false; }

private:
    bool open_ = false;
    ZoomTable pending_;
    double refX_ = 0.0, refY_ = 0.0;
    double slotX_ = 0.0, slotY_ = 0.0;
};

}  // namespace z9
