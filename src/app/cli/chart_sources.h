#pragma once
// What the SPC and hole-report commands (chart, holes, print --kind) read besides the data file:
// the CNC standard file with the X,Y and tool tolerances (kinds 1–7, 12), the SPC standard table
// (kind 31), the ring thresholds and the basic data of the report's header. Each command adds the
// options it takes; one loader turns them into the request the report builder takes.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "data/measure_list.h"
#include "programs/cnc_standard.h"
#include "reports/chart_documents.h"
#include "reports/spc_std_file.h"
#include "shell/units.h"

namespace z9::app {

struct ChartOptions {
    std::string stdPath;              // --std FILE.STD
    std::vector<double> xyTol;        // --xy-tol UP,LOW (display unit)
    std::vector<std::string> tools;   // --tool NAME=UP,LOW (display unit)
    std::string name;                 // --name (kind 31)
    std::string spcStd;               // --spc-std FILE.std (kind 31)
    int sample = 0;                   // --sample
    std::vector<double> rings;        // --rings T0,...,T5
    std::string basic;                // --basic FILE
};

void addStdOption(CLI::App& app, ChartOptions& o, bool required);
void addXyTolOption(CLI::App& app, ChartOptions& o);
void addToolOption(CLI::App& app, ChartOptions& o);
void addNameOptions(CLI::App& app, ChartOptions& o);  // --name, --sample
void addSpcStdOption(CLI::App& app, ChartOptions& o);
void addRingsOption(CLI::App& app, ChartOptions& o);
void addBasicOption(CLI::App& app, ChartOptions& o);

struct ChartSources {
    programs::CncStandardList standards;
    programs::CncTolerance tolerance;
    std::vector<reports::SpcStandardRow> spcRows;
    reports::BasicData basic;
};

// Reads what report `kind` needs (the list must be read): kExitOk, or the exit code after one stderr
// line naming the file or option.
int loadChartSources(const ChartOptions& o, int kind, const std::string& home, const MeasureList& list,
                     const DisplayState& display, ChartSources& out);

// The builder's request for `kind` on what was loaded.
reports::ChartRequest chartRequest(int kind, const MeasureList& list, const ChartSources& s, const ChartOptions& o,
                                   const DisplayState& display);

// Prints report or chart `kind` of data file `file` to PDF `out` (A4, 600 dpi, 5 mm margins), pages
// `pages` ("A-B", "A-", "A"; empty: all), and prints "pages P", "printed A-B", "records n". The exit code.
int printChartReport(int kind, const std::string& file, const std::string& pages, const ChartOptions& o,
                     const std::string& home, const DisplayState& display, const std::string& out);

}  // namespace z9::app
