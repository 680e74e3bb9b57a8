#pragma once
// The display options the data and report commands share: --home, --unit (numbers in µm unless
// told) and --decimals, and the display state they give.
#include <CLI/CLI.hpp>

#include <string>

#include "shell/units.h"

namespace z9::app {

struct DisplayOptions {
    std::string home;
    std::string unit = "um";
    int decimals = 3;
};

inline void addDisplayOptions(CLI::App& app, DisplayOptions& o) {
    app.add_option("--home", o.home, "home folder (default $ZETA900_HOME or ~/.local/share/zeta900)");
    app.add_option("--unit", o.unit, "display unit: mm, um (default), inch or mil")->check(CLI::IsMember({"mm", "um", "inch", "mil"}));
    app.add_option("--decimals", o.decimals, "digits after the decimal point (0-7)")->check(CLI::Range(0, 7));
}

// A unit word the options accepted ("mm", "um", "inch", "mil"); anything else reads as µm.
inline DisplayState displayOf(const std::string& unit, int decimals) {
    DisplayState d;
    Unit u = Unit::Micrometre;
    parseUnit(unit, u);
    d.setUnit(u);
    d.decimals = decimals;
    return d;
}
inline DisplayState displayOf(const DisplayOptions& o) { return displayOf(o.unit, o.decimals); }

}  // namespace z9::app
