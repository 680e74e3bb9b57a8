#pragma once
// What every list import shares: the refusal at a line, the bounds of an imported value, the fresh
// record with its lights left as they are, and reading a whole file into text.
//
// Every reader fills a new MeasureList and reports a refusal instead of touching the list in use;
// the caller swaps the new list in only when the whole file was read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/measure_list.h"
#include "shell/line_reader.h"

namespace z9::programs {

// The largest coordinate, length or diameter an import accepts, in µm (a kilometre).
inline constexpr double kMaxImportValue = 1e9;

// A light level the re-check run leaves alone: imported records carry it in all 24 places.
inline constexpr std::int16_t kLightUnchanged = -3;

// True for a finite value within ±kMaxImportValue.
bool importableValue(double um);

// A zero record with every light level at kLightUnchanged.
MeasureRecord importRecord();

// Stores at most 19 bytes of `text` as the record's name: plain ASCII as it is, anything else as the
// name setter keeps it (never a split character).
void setImportName(MeasureRecord& r, std::string_view text);

// Makes room for the records a text of lines can give (one per `linesPerRecord` lines) in one step, so
// the peak stays at one list instead of the two or three of a list doubling as it grows. Texts of more
// than 250 000 records still grow step by step.
void reserveForLines(std::string_view text, MeasureList& list, std::size_t linesPerRecord);

// Reads the file for an import; false with `error` naming the file (cannot open, too large).
bool readImportFile(const std::filesystem::path& path, std::string& text, std::string& error);

// "file:line: reason", or "file: reason" for line 0.
std::string refusalText(const std::filesystem::path& file, const LineError& e);

}  // namespace z9::programs
