#pragma once
// The measuring-aid settings over the video: pen, line type, rotation, shape and sizes, with the
// operations of their controls (size up-down, the two size bars, the rectangle buttons, rotation
// edit and up-down, the keyboard size steps). Sizes are pixels; they live for the whole run.
#include <string>

#include "draw/canvas.h"

namespace z9 {

enum class AidShape { Circle = 0, Square = 1, Rectangle = 2, Arc = 3 };  // RGShape items
enum class LineType { Solid = 0, Dashed = 1, TickCross = 2 };            // RGLineType items

struct AidSettings {
    Color penColour{255, 0, 0};
    int penWidth = 1;          // ComboBoxLineWidth item index + 1
    int recordPenWidth = 1;    // SpeedButtonWidth1–5: the width picture measurements record
    LineType lineType = LineType::Solid;
    std::string rotationText = "0";  // EditRotation, degrees, 0 ≤ angle < 360
    AidShape shape = AidShape::Circle;
    int circleR = 20;
    int squareH = 20;
    int rectS = 0, rectEx = 40, rectEy = 20;
    int arcR = 150, arcW = 40, arcS = 236;

    double rotation() const;
    // Rectangle half width a = 2·s + ex and half height b = s + ey.
    int rectHalfWidth() const { return 2 * rectS + rectEx; }
    int rectHalfHeight() const { return rectS + rectEy; }
    // Sets negative sizes to 0 (done before each drawing).
    void clampSizes();

    // UpDownShapSize: the main size of the current shape ±1 (circle r, square h, rectangle s, arc R).
    void stepShapeSize(bool up);
    // ProgressBarX with the left button held at mouse y (> 0): value = 370 − y.
    void dragProgressBarX(int mouseY);
    // ProgressBar with the left button held at mouse y (> 0): value = 280 − y.
    void dragProgressBar(int mouseY);
    // BitBtnRXUp/Down, BitBtnRYUp/Down, BitBtnX_Y: the rectangle only (false for other shapes).
    bool stepRectEx(bool up);
    bool stepRectEy(bool up);
    bool swapRectSides();
    // UpDownRotation: ±0.1°, kept in [0, 360).
    void stepRotation(bool up);
    // EditRotation change: the cleaned text (digits and one decimal point, at most 7 characters);
    // a value ≤ 0 or ≥ 360 becomes "0".
    void editRotation(const std::string& typed);
    // Keys "." (smaller) and "/" (larger): one step of the current shape.
    void keySizeStep(bool larger);
};

// The text EditRotation shows for a rotation value.
std::string rotationToText(double degrees);
// The cleaning of EditRotation on its own.
std::string cleanRotationText(const std::string& typed);

// The colour panels of the colour group by control name ("PanelRed" …); black for unknown names.
Color paletteColour(const std::string& panelName);

}  // namespace z9
