#pragma once
// The two gray thresholds of the frame analysis: automatic levels, typed values, the clicks that
// make one of them active and keep white above black.
#include <string_view>

#include "draw/image.h"
#include "measure/procedure_types.h"

namespace z9::measure {

struct AutoLevels {
    int black = 100;
    int white = 100;
    int bright = 0;  // the characteristic levels they were derived from
    int dark = 0;
};
// From the brighter level a and the darker level b of the image (AutoGetGL): m = (a + b) ÷ 2,
// black = m + 2, white = ((m + a) ÷ 2) − 2 (halvings toward zero). A flat image can give white <= black.
AutoLevels automaticLevels(const GrayImage& gray);
void applyAutomaticLevels(GrayState& state, const GrayImage& gray);
// The text of EditGLWhite / EditGLBlack read as an integer and clamped to 0-255 (0 for no number).
int levelFromText(std::string_view text);
// A click on GLWhite: white becomes active and black is lowered to white − 1 when not below it.
void clickWhite(GrayState& state);
// A click on GLBlack: black becomes active and white is raised to black + 1 when not above it.
void clickBlack(GrayState& state);
// The active threshold of a seed class: white for a bright seed (polarity 1), black otherwise.
void setActiveFromPolarity(GrayState& state, int polarity);

}  // namespace z9::measure
