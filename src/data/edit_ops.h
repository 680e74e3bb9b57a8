#pragma once
// Editing ranges of records: the range dialog's operations (copy with step and repeat, data offset,
// origin offset, rotation, mirrors, expansion correction, centre of gravity, delete, multi origin,
// tolerances, angle input, and the relation records 211–220), copy connect, the kind switch and the
// Delete key. A dialog fills a request with the texts of its fields and calls one function; the
// result says whether it succeeded, which field gets the focus back and what to refresh. A failed
// check changes nothing.
#include <string>

#include "data/measure_list.h"
#include "shell/units.h"

namespace z9 {

class OperatorHost;

// The range dialog's operation numbers (FormCopy's tag); 211–220 append a relation record.
namespace rangeop {
inline constexpr int Copy = 1, DataOffset = 2, OriginOffset = 3, Rotation = 4, MirrorTopBottom = 5,
                     MirrorLeftRight = 6, Expansion = 7, Gravity = 8, Delete = 9, MultiOrigin = 10,
                     Tolerances = 11, AngleInput = 12;
inline constexpr bool isRelation(int op) { return op >= 211 && op <= 220; }
}  // namespace rangeop

// The fields of the range dialog.
enum class RangeField { None, From, To, OffsetX, OffsetY, Rotation, Copies, Origin };

// How the dialog is prepared for an operation: caption, which fields show, their labels and presets.
struct RangeDialogSetup {
    std::string title;
    bool showRange = false, showOffsets = false, showRotation = false, showCopies = false, showOrigin = false;
    std::string offsetXLabel = "X :", offsetYLabel = "Y :";
    std::string from = "1", to, offsetX = "0", offsetY = "0", rotation = "0", copies = "1", origin = "0";
    std::string unitLabel;  // "Unit : mm"
};
RangeDialogSetup rangeDialogSetup(int op, const MeasureList& list, const DisplayState& display);

// The texts typed in the range dialog (EditStart, EditEnd, EditOffSetX, EditOffSetY, EditRotation,
// EditCopyNum, edMultiOrigin). Lengths in the display unit, angles in degrees.
struct RangeRequest {
    int op = 0;
    std::string from = "1", to = "1";
    std::string offsetX = "0", offsetY = "0";
    std::string rotation = "0";
    std::string copies = "1";
    std::string origin = "0";
};

struct RangeResult {
    bool ok = false;
    RangeField focus = RangeField::None;  // where the focus returns after a refused check
    bool refreshGrid = false;             // the caller rebuilds the grid
    // Operation 3: the typed offset in µm for the caller to turn into machine directions and add to
    // the work origin. Operation 12: the typed angle.
    double originDx = 0.0, originDy = 0.0;
    double angle = 0.0;
    int appended = 0;                     // records appended (copy, gravity, relation)
};

// Runs one range operation ("確  定" of FormCopy). Messages go to the host: "There isn't any data !",
// "Data error, Please input again.", the dependants' confirmation of a delete. `recordsChanged` of the
// result's caller: refresh the grid when refreshGrid is set.
RangeResult applyRangeOperation(MeasureList& list, const RangeRequest& request, const DisplayState& display,
                                OperatorHost& host);

// Copy connect (FormCopyConnect): range MaskEditNo1..MaskEditNo2, base record MaskEditNo3, target base
// point BasePointX/Y (display unit), rotation 0/90/180/270, mirror, new origin.
enum class ConnectMirror { None, LeftRight, TopDown };
enum class ConnectField { None, From, To, Base, X, Y };
struct CopyConnectRequest {
    std::string from = "1", to = "1", base = "1";
    std::string x = "0", y = "0";
    int rotation = 0;
    ConnectMirror mirror = ConnectMirror::None;
    bool newOrigin = false;
};
struct CopyConnectResult {
    bool ok = false;
    ConnectField focus = ConnectField::None;
    int appended = 0;
};
CopyConnectResult applyCopyConnect(MeasureList& list, const CopyConnectRequest& request, const DisplayState& display,
                                   OperatorHost& host);
// The text ButtonSet puts into BasePointX/Y for a stage position in µm ("%+-09.4lf" in the display unit).
std::string basePointText(double micrometres, const DisplayState& display);

// The kind switch (btchange) for the record at `position`: automatic <-> manual; for 111, 113 and 114
// the host is asked which automatic kind is meant. Returns true when the kind changed.
bool switchKind(MeasureList& list, int position, OperatorHost& host);

// The Delete key: the record at `position` with its dependants (one confirmation). True when records
// were removed.
bool deleteRecordWithDependants(MeasureList& list, int position, OperatorHost& host);

// Moves a record by (dx, dy): the result position and the points the kind moves with an offset.
void shiftRecord(MeasureRecord& r, double dx, double dy);
// Turns a record about (cx, cy) by `angle` degrees: result position and the points turned with it.
void rotateRecord(MeasureRecord& r, double cx, double cy, double angle);
// Mirrors about the vertical line x = cx (leftRight) or the horizontal line y = cy.
void mirrorRecord(MeasureRecord& r, bool leftRight, double centre);

}  // namespace z9
