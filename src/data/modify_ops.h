#pragma once
// The modify dialog (FormModify, "Modify Data", F5): openModify() gives the texts the dialog shows for
// the selected row; the dialog lets the operator edit them and hands them back to applyModify(), which
// checks them and stores the record. A refused check names the field that gets the focus back and
// leaves the record as it was.
#include <optional>
#include <string>

#include "data/measure_list.h"
#include "shell/units.h"

namespace z9 {

class OperatorHost;

enum class ModifyField { None, X, Y, Remark, Origin, Nominal, UpperTol, LowerTol, Value1, Value2 };

struct ModifyDialogState {
    int row = 0;                    // the grid row (1-based record number)
    std::string labelRecord;        // LabelRecord
    std::string labelUnit;          // LabelUnit
    std::string brief;              // EditBrief (read-only)
    std::string x, y;               // EditX, EditY (display unit)
    std::string remark;             // EditRemark
    std::string origin;             // edMultiOrigin
    std::string nominal, upperTol, lowerTol, value1, value2;  // edV1STD, edV1UpTol, edV1LowTol, EditV1, EditV2
    bool showValues = false;        // the kind has value fields
    bool showValue2 = false;        // EditV2 shows (31, 131, 132, 103)
    std::string nominalLabel, valueLabel, value2Label;
    int viewMode = 0;               // cbShowDataType
};

// Prepares the dialog for grid row `row`. On the empty last row shows text 6046 and gives nothing.
// A record without nominal gets value1 as its nominal here (kept even when the dialog is cancelled).
std::optional<ModifyDialogState> openModify(MeasureList& list, int row, const DisplayState& display, OperatorHost& host);

// Leaving edV1LowTol: a positive number is replaced by its negative.
std::string lowerTolOnExit(const std::string& text);

// The caption of btStop for the stop-on-out-of-tolerance switch.
std::string stopButtonText(bool on);

struct ModifyResult {
    bool ok = false;
    ModifyField focus = ModifyField::None;
    bool viewModeChanged = false;  // the caller switches the grid (GridModel::setViewMode) and rebuilds it
};

// "O.K.": checks the origin ("Origin couldn't be graeter than the record number."), the remark (at
// most 19 bytes in Big5, as the record holds it; a longer one is refused) and the numbers ("Data error, Please input again."), then
// stores position, name, origin and, for kinds with value fields, nominal, tolerances (lower made
// <= 0) and values (lengths times the unit factor, angles as typed).
ModifyResult applyModify(MeasureList& list, const ModifyDialogState& input, const DisplayState& display,
                         OperatorHost& host);

}  // namespace z9
