/*
 * Runs one measurement as a small state machine over the panel state and the working record.
 * `start` configures both from a start table row. `ok` and `retry` disable the panel buttons, run
 * one automatic or manual step and re-enable them. `cancel` and `finish` close the panel, and only
 * `finish` commits the record to the store. Every public action ends in `notify`, so the `changed`
 * callback sees each panel or record change.
 */
#include "measure/procedure.h"

#include <algorithm>
#include <cmath>

#include "measure/procedure_text.h"
#include "shell/texts.h"

namespace z9::measure {

// All three collaborators are held by reference and must outlive the procedure.
MeasureProcedure::MeasureProcedure(MeasureContext& context, AutoDetector& detector, MeasureStore& store)
    : ctx_(context), detector_(detector), store_(store) {}

bool MeasureProcedure::start(std::string_view menuItem) {
    const StartEntry* e = findStartEntry(menuItem);
    // These refusals happen before any state is touched, so a refused start leaves the current
    // measurement intact.
    if (!e || !ctx_.videoTabActive()) return false;
    if (e->needsZAxis) {
        int type = ctx_.machineType();
        // Only machine types 3 and 5 or above pass. For example, type 4 refuses the Z-axis height
        // kind.
        if (!(type == 3 || type >= 5)) return false;
    }
    entry_ = e;
    kind_ = e->kind;
    // Kind 2 is shared by the circle and arc items, so this flag is the only record of which item
    // started it.
    startedAsArc_ = menuItem == "miAArcBy3Point";
    const bool automatic = kind::isAutomatic(kind_);

    // A restart drops whatever the panel held.
    panel_ = PanelState{};
    recomputeLevels_ = false;
    work_.clear();
    auto_.clear();
    pointsTaken_ = 0;
    panel_.okEnabled = true;
    // Retry is offered only for automatic kinds; manual kinds never enable it.
    panel_.retryEnabled = automatic;

    setPrompt(e->promptId);
    AidSettings aid = ctx_.aid();
    if (e->aid >= 0) aid.shape = static_cast<AidShape>(e->aid);
    if (e->rotationZero) aid.rotationText = "0";
    // The aid is written back only when the row changes its shape or rotation.
    if (e->aid >= 0 || e->rotationZero) ctx_.setAid(aid);
    store_.setCurrentKind(kind_);
    panel_.kindName = text(e->nameId);

    // These start actions run in the order the start table documents, with the automatic circle
    // last.
    if (e->primeSlot >= 0) prime(e->primeSlot);
    if (e->primeAuto) auto_.setEmpty();
    if (e->grab) detector_.grabFrame();
    if (e->refresh) ctx_.refreshView();

    if (e->autoCircleFirst) {
        // The panel stays closed during this first search so that the grab derives fresh gray
        // levels; it opens only on a found circle.
        if (!runAutoCircle()) {
            closePanel();
            notify();
            return true;
        }
    }
    openPanel();
    notify();
    return true;
}

bool MeasureProcedure::restartCurrentKind() {
    // The kind comes from the store, and resolving it via the visible row means kind 2 restarts as
    // the circle item.
    const StartEntry* e = findStartEntryForKind(store_.currentKind());
    if (!e) return false;
    return start(e->item);
}

void MeasureProcedure::ok() {
    if (!panel_.visible || !panel_.okEnabled) return;
    const bool automatic = kind::isAutomatic(kind_);
    if (automatic) {
        // For automatic kinds, a disabled Retry marks a detection in progress, which blocks a
        // nested OK.
        if (!panel_.retryEnabled) return;  // a detection is running
        panel_.retryEnabled = false;
    }
    panel_.okEnabled = false;

    work_.kind = kind_;
    GrayState g = ctx_.gray();
    // The recorded threshold and polarity follow the active control: white gives polarity 1, black
    // gives 0.
    work_.grayThreshold = g.whiteActive ? g.white : g.black;
    work_.thresholdPolarity = g.whiteActive ? 1 : 0;

    if (automatic)
        stepAuto();
    else
        stepManual();

    // Both buttons come back after every step, even one that closed the panel.
    panel_.okEnabled = true;
    panel_.retryEnabled = automatic;
    notify();
}

void MeasureProcedure::retry() {
    // Both buttons must be enabled, so a retry cannot start while an OK step is running.
    if (!panel_.visible || !panel_.retryEnabled || !panel_.okEnabled) return;
    if (!kind::isAutomatic(kind_)) return;
    panel_.retryEnabled = false;
    panel_.okEnabled = false;
    retryAuto();
    panel_.retryEnabled = true;
    panel_.okEnabled = true;
    notify();
}

void MeasureProcedure::cancel() {
    closePanel();
    ctx_.refreshView();
    notify();
}

// --- helpers ---------------------------------------------------------------------------------

void MeasureProcedure::openPanel() {
    panel_.visible = true;
    panel_.enabled = true;
    panel_.colour = panel_colour::Start;
}

void MeasureProcedure::closePanel() {
    panel_.visible = false;
    panel_.enabled = false;
    // Closing drops any pending level-recompute request, so grabs derive levels freely again.
    recomputeLevels_ = false;
}

void MeasureProcedure::notify() {
    // The callback is optional; without one, changes are not reported.
    if (changed) changed();
}

bool MeasureProcedure::slotEmpty(int slot) const {
    // A slot counts as empty only when both x and y hold the marker; z is not checked.
    return work_.x[slot] == kEmptySlot && work_.y[slot] == kEmptySlot;
}

void MeasureProcedure::prime(int slot) {
    work_.x[slot] = kEmptySlot;
    work_.y[slot] = kEmptySlot;
}

void MeasureProcedure::snapshot(int i) {
    storeSlotSettings(work_, i, ctx_.aid(), ctx_.camera().magnification, ctx_.currentLights());
}

void MeasureProcedure::setPoint(int slot, const WorkPoint& p) {
    work_.x[slot] = p.x;
    work_.y[slot] = p.y;
    work_.z[slot] = p.z;
}

WorkPoint MeasureProcedure::point(int slot) const { return {work_.x[slot], work_.y[slot], work_.z[slot]}; }

void MeasureProcedure::pointTaken(int slot, int next, int promptId) {
    snapshot(slot);
    // Priming the next slot lets `firstEmpty` find where the following point goes; -1 primes
    // nothing.
    if (next >= 0) prime(next);
    ++pointsTaken_;
    setColourForPoints(pointsTaken_);
    // A prompt id of 0 or below keeps the current prompt.
    if (promptId > 0) setPrompt(promptId);
}

void MeasureProcedure::setPrompt(int id) {
    panel_.promptId = id;
    panel_.prompt = text(id);
}

void MeasureProcedure::setColourForPoints(int taken) {
    // The point count is clamped to 0..5, so a sixth or later point keeps the last colour.
    panel_.colour = panel_colour::Points[std::clamp(taken, 0, 5)];
}

void MeasureProcedure::moveToResult() {
    ctx_.refreshView();
    ctx_.moveToXY(work_.x[0], work_.y[0]);
    // Z is moved only on machine types above 5; X and Y are always moved.
    if (ctx_.machineType() > 5) ctx_.moveToZ(work_.z[0]);
}

void MeasureProcedure::finish() {
    closePanel();
    ctx_.refreshView();
    // The panel closes before the record is committed.
    store_.commitWorkRecord(work_);
}

void MeasureProcedure::showFailure() { ctx_.host().showMessage(text(6002)); }

std::string MeasureProcedure::len(double um) const { return ctx_.display().toDisplay(um); }

std::string MeasureProcedure::ang(double deg) const { return formatValue(ctx_.display().decimals, deg); }

void MeasureProcedure::showXY(std::string_view tmpl) {
    panel_.result = fillTemplate(tmpl, {len(work_.x[0]), len(work_.y[0])});
}

// Returns the first empty slot in the given order. For example, with order {1, 2} and slot 1
// already filled, this returns 2.
int MeasureProcedure::firstEmpty(std::initializer_list<int> order) const {
    for (int s : order)
        if (slotEmpty(s)) return s;
    return -1;
}

KindRuleOutput MeasureProcedure::applyRule() {
    // The kind is reasserted so the rule always sees the kind that started the procedure.
    work_.kind = kind_;
    return applyKindRule(work_, {ctx_.camera(), ctx_.aid(), auto_});
}

void MeasureProcedure::showXYValue(std::string_view tmpl, const std::string& value) {
    panel_.result = fillTemplate(tmpl, {len(work_.x[0]), len(work_.y[0]), value});
}

WorkPoint MeasureProcedure::currentPoint() { return ctx_.currentPosition(); }

double MeasureProcedure::currentZ() { return ctx_.currentPosition().z; }

// --- keys ------------------------------------------------------------------------------------

void stepGrayThreshold(GrayState& g, bool up) {
    const int d = up ? 1 : -1;
    if (g.whiteActive) {
        // White stays in 1..255 and black in 0..254. When one control moves, the other is pushed
        // so that white stays above black.
        g.white = std::clamp(g.white + d, 1, 255);
        // Example: with white active, white=5 and black=4, a step down gives white 4 and pushes
        // black to 3.
        if (g.black > g.white - 1) g.black = std::max(0, g.white - 1);
    } else {
        g.black = std::clamp(g.black + d, 0, 254);
        // Example: with black active, black=200 and white=201, a step up gives black 201 and
        // pushes white to 202.
        if (g.white < g.black + 1) g.white = std::min(255, g.black + 1);
    }
}

}  // namespace z9::measure
