// The overlay: crosshair line types, aid shapes with aspect factors and readouts, rotation rules,
// size controls, multiple frames and their dialog rules, video text, tool panels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "draw/recording_canvas.h"
#include "shell/scripted_host.h"
#include "video/overlay.h"
#include "video/tool_panels.h"

using namespace z9;

namespace {

// Both calibration values are set before derive() runs, so whatever it computes from them sees the
// new numbers; the zero case further down never calls it.
CcdCalibration calibration(double x, double y) {
    CcdCalibration c;
    c.calX = x;
    c.calY = y;
    c.derive();
    return c;
}

}  // namespace

TEST(AidRotation, EditAndStepRules) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Each pair is the typed text and what the rotation box then shows: a full turn, a minus sign
    // or an empty box shows 0, a second dot and letters are dropped, and at most three decimals
    // stay.
    const Case cases[] = {{"360", "0"}, {"-5", "0"}, {"0", "0"}, {"45", "45"}, {"12.5.3", "12.53"},
                          {"a1b2", "12"}, {"123.45678", "123.456"}, {"", "0"}, {"359.99", "359.99"}};
    for (const auto& c : cases) EXPECT_EQ(cleanRotationText(c.typed), c.shown) << c.typed;
    AidSettings a;
    a.rotationText = "359.95";
    // One step is 0.1° and wraps at 360: 359.95 + 0.1 = 360.05 becomes 0.05, and stepping back
    // returns 359.95.
    a.stepRotation(true);
    EXPECT_EQ(a.rotationText, "0.05");
    a.stepRotation(false);
    EXPECT_EQ(a.rotationText, "359.95");
    a.rotationText = "0";
    // Stepping down from 0 wraps the other way, to 360 − 0.1 = 359.9.
    a.stepRotation(false);
    EXPECT_EQ(a.rotationText, "359.9");
}

TEST(AidOverlay, CircleIsTrueOnTheWorkpieceAndReadsMillimetres) {
    AidSettings a;  // circle r = 20
    DisplayState d;
    ScriptedHost host;
    RecordingCanvas c;
    // At 200 px/mm both ways, the default 20 px radius reads 20 / 200 = 0.100 mm and the diameter
    // 0.200 mm; the host, when one is passed, gets the same text in status panel 4.
    const auto out = drawOverlay(c, a, calibration(200, 200), d, &host);  // 5 µm per pixel
    EXPECT_EQ(out.panel4, "r = 0.100");
    EXPECT_EQ(out.panel5, "D = 0.200");
    EXPECT_EQ(host.statusPanels[4], "r = 0.100");
    EXPECT_EQ(out.progressBar, 20);
    // The box is the screen centre (352, 240) ± 20 in both directions.
    EXPECT_EQ(c.count("ellipse 332 220 372 260"), 1);
    // Other magnification in Y: horizontal radius r·kx, vertical r·ky.
    RecordingCanvas c2;
    drawOverlay(c2, a, calibration(200, 100), d);
    // X is 5 µm per pixel and Y 10 µm; their geometric mean √50 ≈ 7.07 µm gives kx ≈ 1.414 and ky
    // ≈ 0.707, so a 20 px radius draws about 28.3 px wide and 14.1 px high.
    const double kx = std::sqrt(5.0 * 10.0) / 5.0, ky = std::sqrt(5.0 * 10.0) / 10.0;
    char want[96];
    std::snprintf(want, sizeof want, "ellipse %g %g %g %g", 352 - 20 * kx, 240 - 20 * ky, 352 + 20 * kx, 240 + 20 * ky);
    EXPECT_EQ(c2.count(want), 1) << want;
    // No calibration: no readouts.
    CcdCalibration zero;
    zero.calX = 0;
    zero.calY = 0;
    // With both values zero the readout panels stay empty.
    EXPECT_TRUE(drawOverlay(c2, a, zero, d).panel4.empty());
}

TEST(AidOverlay, RectangleSizesAndBars) {
    AidSettings a;
    a.shape = AidShape::Rectangle;
    a.rectS = 3;
    a.rectEx = 40;
    a.rectEy = 20;
    // Half width is ex + 2·s = 40 + 6 = 46 and half height is ey + s = 20 + 3 = 23.
    EXPECT_EQ(a.rectHalfWidth(), 46);
    EXPECT_EQ(a.rectHalfHeight(), 23);
    RecordingCanvas c;
    const auto out = drawOverlay(c, a, calibration(100, 100), DisplayState{});
    // Corners are the centre ± 46 across and ± 23 down; at 100 px/mm the full sides read 92 / 100
    // = 0.920 and 46 / 100 = 0.460.
    EXPECT_EQ(c.count("polygon 306,217 398,217 398,263 306,263"), 1);
    EXPECT_EQ(out.panel4, "L = 0.920");
    EXPECT_EQ(out.panel5, "W = 0.460");
    EXPECT_EQ(out.progressBar, 23);
    EXPECT_EQ(out.progressBarX, 46);
    // Dragging the bar to y = 230 folds s into ex (40 + 2·3 = 46, s becomes 0) and sets ey to 280
    // − 230 = 50.
    a.dragProgressBar(280 - 50);
    EXPECT_EQ(a.rectEx, 46);
    EXPECT_EQ(a.rectS, 0);
    EXPECT_EQ(a.rectEy, 50);
    EXPECT_TRUE(a.swapRectSides());
    EXPECT_EQ(a.rectHalfWidth(), 50);
    EXPECT_EQ(a.rectHalfHeight(), 46);
    a.shape = AidShape::Circle;
    // Rectangle steps are refused and report false while another shape is selected.
    EXPECT_FALSE(a.stepRectEx(true));
}

TEST(AidOverlay, SquareAndRotationAndNegativeSizes) {
    AidSettings a;
    a.shape = AidShape::Square;
    a.squareH = 10;
    a.rotationText = "90";
    RecordingCanvas c;
    const auto out = drawOverlay(c, a, calibration(200, 100), DisplayState{});
    // Corners turned by 90° (counter-clockwise on screen), then x offsets times CalX / CalY = 2.
    EXPECT_EQ(c.count("polygon 332,250 332,230 372,230 372,250"), 1) << c.ops.back();
    EXPECT_EQ(out.panel4, "L = 0.200");
    // Rotation ≠ 0 adds the unturned full-window cross.
    EXPECT_EQ(c.count("line 0 240 704 240"), 1);
    a.squareH = -4;
    // Drawing clamps the negative size in the settings themselves, not only in the picture.
    drawOverlay(c, a, calibration(200, 100), DisplayState{});
    EXPECT_EQ(a.squareH, 0);
}

TEST(AidOverlay, CrosshairLineTypes) {
    AidSettings a;
    RecordingCanvas solid;
    drawCrosshair(solid, a);
    // The solid cross spans 352 ± 240 across and all 480 rows down; the dot is a radius-3 circle
    // around the right arm's end at x = 592.
    EXPECT_EQ(solid.count("line 112 240 592 240"), 1);
    EXPECT_EQ(solid.count("line 352 0 352 480"), 1);
    EXPECT_EQ(solid.count("ellipse 589 237 595 243"), 1);  // white dot at the positive arm's end
    a.lineType = LineType::Dashed;
    EXPECT_EQ(overlayPen(a).style, PenStyle::Dash);
    a.lineType = LineType::TickCross;
    RecordingCanvas tick;
    drawCrosshair(tick, a);
    // Short cross, 18 vertical and 18 horizontal strokes.
    EXPECT_EQ(tick.count("line"), 2 + 36);
    // Vertical strokes are 20 px long and start 24 px apart from y = 2 (2..22, then 26..46); these
    // two sit one pixel either side of the centre column.
    EXPECT_EQ(tick.count("line 351 2 351 22"), 1);
    EXPECT_EQ(tick.count("line 353 26 353 46"), 1);
    // Horizontal strokes start at x = 112 + 24·k: k = 19 gives 568..588, while k = 9 would give
    // 328..348, reaching the short cross at the centre, and is not drawn.
    EXPECT_EQ(tick.count("line 568 241 588 241"), 1);  // k = 19
    EXPECT_EQ(tick.count("line 328 239 348 239"), 0);  // k = 9 left out
}

TEST(AidOverlay, ArcReadouts) {
    AidSettings a;
    a.shape = AidShape::Arc;
    RecordingCanvas c;
    const auto out = drawOverlay(c, a, calibration(200, 200), DisplayState{});
    // At 200 px/mm the arc's 150 px radius reads 150 / 200 = 0.750; the bar value 236 is the S
    // that the arc size limit S / π + 10 uses.
    EXPECT_EQ(out.panel4, "r = 0.750");
    EXPECT_EQ(out.panel5, "S = 2.360");
    EXPECT_EQ(out.progressBar, 40);
    EXPECT_EQ(out.progressBarX, 236);
    // The full circle's centre lies one radius, 150 px, left of the screen centre, so its right
    // edge touches x = 352.
    EXPECT_EQ(c.count("ellipse 52 90 352 390"), 1);  // full circle about C = (202, 240)
    EXPECT_EQ(c.count("arc"), 2);
}

TEST(AidSizes, ControlsAndKeyboardSteps) {
    AidSettings a;
    a.stepShapeSize(true);
    EXPECT_EQ(a.circleR, 21);
    // The horizontal bar maps x to a radius of 370 − x, here 370 − 337 = 33.
    a.dragProgressBarX(370 - 33);
    EXPECT_EQ(a.circleR, 33);
    a.dragProgressBarX(0);  // only while the mouse is inside (y > 0)
    EXPECT_EQ(a.circleR, 33);
    a.keySizeStep(false);
    EXPECT_EQ(a.circleR, 32);
    a.shape = AidShape::Rectangle;
    a.rectS = 2;
    a.keySizeStep(false);  // fold s in, then one smaller
    EXPECT_EQ(a.rectS, 0);
    EXPECT_EQ(a.rectEx, 43);
    EXPECT_EQ(a.rectEy, 21);
    // Once s has been folded in, growing raises s again rather than the sides.
    a.keySizeStep(true);
    EXPECT_EQ(a.rectS, 1);
    a.shape = AidShape::Arc;
    a.arcR = 90;  // S / π + 10 = 85.1: still allowed
    a.keySizeStep(false);
    // A step down of 10 is taken while the radius is still at least 85.1, so 90 goes to 80; from
    // 80 the next step is refused.
    EXPECT_EQ(a.arcR, 80);
    a.keySizeStep(false);
    EXPECT_EQ(a.arcR, 80);
    // The step itself does not stop at 0: negative sizes are set to 0 before each drawing.
    a.shape = AidShape::Circle;
    a.circleR = 0;
    a.keySizeStep(false);
    EXPECT_EQ(a.circleR, -1);
    a.clampSizes();
    EXPECT_EQ(a.circleR, 0);
    EXPECT_EQ(paletteColour("PanelFuchsia"), (Color{0, 0, 128}));
    EXPECT_EQ(paletteColour("PanelOlive"), (Color{128, 128, 0}));
}

TEST(MultiFrames, DialogRules) {
    MultiFrameTable t;
    // Typing into the empty last row turns it into a frame and appends a new entry row, hence two
    // rows.
    t.editCell(0, MultiFrameTable::Width, "0.5");
    ASSERT_EQ(t.rows().size(), 2u);
    auto r = t.rows()[0];
    // A new row is numbered and filled with defaults: type 1, angle 0, pen style 0, pen width 1,
    // colour 1.
    EXPECT_EQ(r[MultiFrameTable::No], "1");
    EXPECT_EQ(r[MultiFrameTable::Type], "1");
    EXPECT_EQ(r[MultiFrameTable::Angle], "0");
    EXPECT_EQ(r[MultiFrameTable::PenStyle], "0");
    EXPECT_EQ(r[MultiFrameTable::PenWidth], "1");
    EXPECT_EQ(r[MultiFrameTable::Colour], "1");
    t.keyReleased(0, MultiFrameTable::Width);  // circle: width copied to height
    EXPECT_EQ(t.rows()[0][MultiFrameTable::Height], "0.5");
    t.editCell(0, MultiFrameTable::Colour, "7");
    t.keyReleased(0, MultiFrameTable::Colour);
    // Colour is limited to 6 when the key is released.
    EXPECT_EQ(t.rows()[0][MultiFrameTable::Colour], "6");
    t.editCell(0, MultiFrameTable::Type, "9");
    t.editCell(0, MultiFrameTable::PenStyle, "4");
    // Releasing the key in Type clamps the type to 3 and also brings the pen style of 4 back to 1.
    t.keyReleased(0, MultiFrameTable::Type);
    EXPECT_EQ(t.rows()[0][MultiFrameTable::Type], "3");
    EXPECT_EQ(t.rows()[0][MultiFrameTable::PenStyle], "1");
    t.editCell(0, MultiFrameTable::Height, "0.2");
    t.keyReleased(0, MultiFrameTable::Height);  // rectangle: height stays its own
    EXPECT_EQ(t.rows()[0][MultiFrameTable::Width], "0.5");
    t.editCell(1, MultiFrameTable::Width, "1");
    t.editCell(2, MultiFrameTable::Width, "2");
    ASSERT_EQ(t.rows().size(), 4u);
    // Deleting renumbers the remaining rows, so the former second frame becomes number 1.
    t.deleteRow(0);
    ASSERT_EQ(t.rows().size(), 3u);
    EXPECT_EQ(t.rows()[0][MultiFrameTable::No], "1");
    EXPECT_EQ(t.rows()[0][MultiFrameTable::Width], "1");
    t.deleteRow(2);  // the entry row stays
    EXPECT_EQ(t.rows().size(), 3u);
}

TEST(MultiFrames, RealSizesAndTooSmallFramesSkipped) {
    MultiFrameTable t;
    t.editCell(0, MultiFrameTable::Width, "0.02");  // 2 px at 100 px/mm: not drawn
    t.keyReleased(0, MultiFrameTable::Width);
    t.editCell(1, MultiFrameTable::Width, "1");
    t.keyReleased(1, MultiFrameTable::Width);
    t.editCell(2, MultiFrameTable::Type, "3");
    t.editCell(2, MultiFrameTable::Width, "0.5");
    t.editCell(2, MultiFrameTable::Height, "0.25");
    t.editCell(2, MultiFrameTable::Colour, "2");
    AidSettings a;
    RecordingCanvas c;
    drawMultiFrames(c, a, t, calibration(100, 100), 1000.0);
    // One unturned full-width line is drawn with the frames.
    EXPECT_EQ(c.count("line 0 240 704 240"), 1);
    EXPECT_EQ(c.count("ellipse"), 1);
    // The 1 mm circle is 100 px across at 100 px/mm, 352 ± 50 by 240 ± 50; it is the only ellipse
    // because the 2 px frame is skipped.
    EXPECT_EQ(c.count("ellipse 302 190 402 290"), 1);
    // The 0.5 × 0.25 mm rectangle is 50 × 25 px; half of 25 lands as 12 on each side, so y runs
    // 228..252.
    EXPECT_EQ(c.count("polygon 327,228 377,228 377,252 327,252"), 1);
    // Colour index 2 gives a 255,255,0 pen of width 1.
    EXPECT_EQ(c.count("pen 255,255,0 1"), 1);
}

TEST(VideoText, ShadowThenText) {
    RecordingCanvas c;
    drawVideoText(c, "HOME", 10, 20, 16, {0, 0, 0}, {255, 255, 0});
    ASSERT_GE(c.ops.size(), 5u);
    EXPECT_EQ(c.font.family, "Arial");
    // The shadow copy sits one pixel right of and below the text and is drawn first; the text
    // itself is the last op.
    EXPECT_EQ(c.count("text 11 21 HOME"), 1);
    EXPECT_EQ(c.ops.back(), "text 10 20 HOME");
}

TEST(ToolPanels, CloseHidesEveryPanelAndRedrawsOnRequest) {
    ToolPanels p;
    int hidden = 0, redraws = 0, scroll = 0;
    // Each added panel brings its own hide callback.
    p.add("PanelCCDCalibration2", [&] { ++hidden; });
    p.add("PanelZoom", [&] { ++hidden; });
    p.redraw = [&] { ++redraws; };
    p.hideScrollBars = [&] { ++scroll; };
    // Closing calls every hide callback and hideScrollBars each time, but redraw only when called
    // with true.
    p.closeToolPanels(false);
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(redraws, 0);
    p.closeToolPanels(true);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(scroll, 2);
}
