/*
 * Drives the modify dialog in two steps: openModify turns the record at a grid row into display
 * texts and labels chosen by the record's kind, and applyModify parses those texts, refusing with
 * a message and the field to focus, or writing them back. Labels from labelsOf decide which value
 * fields appear and are parsed. Every check in applyModify runs before the first write, so a
 * refused input leaves the record as it was. Lengths go through the display unit factor in both
 * directions, while angle kinds keep degrees.
 */
#include "data/modify_ops.h"

#include <charconv>
#include <cmath>

#include "data/big5.h"
#include "data/kinds.h"
#include "data/record_texts.h"
#include "shell/operator_host.h"
#include "shell/texts.h"
#include "shell/units.h"

namespace z9 {

namespace {

// General refusal message, used for every field whose number does not parse.
constexpr const char* kDataError = "Data error, Please input again.";

// One kind's captions: the nominal label, the first value label, and a second value label only for
// kinds showing two values.
struct Labels {
    const char* nominal;
    const char* value;
    const char* value2;
};

// Labels of the value fields by kind; nullptr nominal: the kind has no value fields.
Labels labelsOf(int k) {
    // The captions follow the result text class of the kind; kinds whose class is None show no
    // value fields.
    switch (resultTextOf(k)) {
        case ResultText::Diameter: return {"D-Standard : ", "D : ", nullptr};
        case ResultText::SmallRadius: return {"R-Standard : ", "R : ", nullptr};
        case ResultText::Length: return {"L-Standard : ", "L : ", nullptr};
        case ResultText::LengthWidth: return {"L-Standard : ", "L : ", "W : "};
        case ResultText::Width: return {"W-Standard : ", "W : ", nullptr};
        case ResultText::Angle: return {"A-Standard : ", "A : ", nullptr};
        case ResultText::RadiusAngle: return {"R-Standard : ", "R : ", "A : "};
        case ResultText::Height: return {"H-Standard : ", "H : ", nullptr};
        case ResultText::None: break;
    }
    return {nullptr, nullptr, nullptr};
}

}  // namespace

// Row is the 1-based grid row; anything outside 1..count, such as the empty last row, is refused
// with text 6046.
std::optional<ModifyDialogState> openModify(MeasureList& list, int row, const DisplayState& d, OperatorHost& host) {
    if (row < 1 || row > list.count()) {
        host.showMessage(text(6046));
        return std::nullopt;
    }
    MeasureRecord& r = list.at(row - 1);
    // This change is made on the stored record itself, not on the dialog copy.
    if (r.nominal == 0.0) r.nominal = r.value1;
    const bool angle = kind::isAngleKind(r.kind);
    ModifyDialogState s;
    s.row = row;
    s.labelRecord = "It's Modifying the datum of NO. " + std::to_string(row);
    s.labelUnit = "Unit : " + d.unitName();
    if (r.kind <= 200) {
        s.brief = kindName(r.kind);
    } else {
        // Relation kinds are named with the 1-based record numbers of their first two references;
        // a reference not found in the list gives 0.
        s.brief = relationName(r.kind, list.indexOfId(r.topLight[1]) + 1, list.indexOfId(r.topLight[2]) + 1);
    }
    s.x = d.toDisplay(r.x[0]);
    s.y = d.toDisplay(r.y[0]);
    s.remark = r.nameText();
    s.origin = std::to_string(r.originNo);
    const Labels l = labelsOf(r.kind);
    s.showValues = l.nominal != nullptr;
    s.showValue2 = l.value2 != nullptr;
    if (s.showValues) {
        s.nominalLabel = l.nominal;
        s.valueLabel = l.value;
        s.value2Label = l.value2 ? l.value2 : "";
    }
    s.nominal = formatResult(d, r.nominal, angle);
    // A zero tolerance is offered as +0.1 / -0.1, as text.
    s.upperTol = r.upperTol == 0.0 ? "0.1" : formatResult(d, r.upperTol, angle);
    s.lowerTol = r.lowerTol == 0.0 ? "-0.1" : formatResult(d, r.lowerTol, angle);
    s.value1 = formatResult(d, r.value1, angle);
    // value2 is an angle only for ManualArc3P; all other kinds format it as a length.
    s.value2 = formatResult(d, r.value2, r.kind == kind::ManualArc3P);
    s.viewMode = d.gridViewMode;
    return s;
}

// For example "0.05" and "+0.05" both become "-0.05", while "0", "-0.05" or text that does not
// parse come back unchanged.
std::string lowerTolOnExit(const std::string& t) {
    double v = 0;
    if (parseWholeNumber(t, v) && v > 0) {
        std::string_view s = trimBlanks(t);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        return "-" + std::string(s);
    }
    return t;
}

std::string stopButtonText(bool on) { return text(6230) + (on ? "-On" : "-Off"); }

ModifyResult applyModify(MeasureList& list, const ModifyDialogState& in, const DisplayState& d, OperatorHost& host) {
    ModifyResult res;
    // Shows the message, names the field to focus and returns res with ok still false.
    auto refuse = [&](ModifyField f, const std::string& msg = kDataError) {
        host.showMessage(msg);
        res.focus = f;
        return res;
    };
    if (in.row < 1 || in.row > list.count()) {
        host.showMessage(text(6046));
        return res;
    }
    int origin = 0;
    // For example, on row 3 an origin of 3 is accepted and 4 is refused.
    if (!parseWholeInt(in.origin, origin) || origin < 0) return refuse(ModifyField::Origin);
    if (origin > in.row) return refuse(ModifyField::Origin, "Origin couldn't be graeter than the record number.");
    // The record holds the name in Big5 (two bytes a Chinese character), as the machine's files do.
    if (utf8ToBig5(in.remark).size() > 19)
        return refuse(ModifyField::Remark, "The remark is too long: at most 19 letters (9 Chinese characters).");
    double x = 0, y = 0;
    if (!parseWholeNumber(in.x, x)) return refuse(ModifyField::X);
    if (!parseWholeNumber(in.y, y)) return refuse(ModifyField::Y);
    // The row is checked against count() above, so row - 1 is a valid position.
    MeasureRecord& r = list.at(in.row - 1);
    const Labels l = labelsOf(r.kind);
    double nominal = 0, up = 0, low = 0, v1 = 0, v2 = 0;
    // Kinds without value fields skip these fields entirely, and their stored values stay as they
    // are.
    if (l.nominal) {
        if (!parseWholeNumber(in.nominal, nominal)) return refuse(ModifyField::Nominal);
        if (!parseWholeNumber(in.upperTol, up)) return refuse(ModifyField::UpperTol);
        // Parses the lower tolerance after the same sign flip the field applies on exit, so a
        // typed positive tolerance is stored as negative.
        if (!parseWholeNumber(lowerTolOnExit(in.lowerTol), low)) return refuse(ModifyField::LowerTol);
        if (!parseWholeNumber(in.value1, v1)) return refuse(ModifyField::Value1);
        if (l.value2 && !parseWholeNumber(in.value2, v2)) return refuse(ModifyField::Value2);
    }
    // Positions are always lengths, so they are multiplied by the unit factor whatever the kind.
    r.x[0] = x * d.unitFactor;
    r.y[0] = y * d.unitFactor;
    r.setName(in.remark);
    r.originNo = origin;
    if (l.nominal) {
        // Angle kinds store the typed degrees unchanged; other kinds scale by the unit factor.
        const double f = kind::isAngleKind(r.kind) ? 1.0 : d.unitFactor;
        r.nominal = nominal * f;
        r.upperTol = up * f;
        r.lowerTol = low * f;
        r.value1 = v1 * f;
        // Matches openModify: ManualArc3P's second value is an angle and is stored as typed.
        if (l.value2) r.value2 = r.kind == kind::ManualArc3P ? v2 : v2 * d.unitFactor;
    }
    res.ok = true;
    // Reports a changed view choice only; switching the grid is left to the caller.
    res.viewModeChanged = in.viewMode != d.gridViewMode;
    return res;
}

}  // namespace z9
