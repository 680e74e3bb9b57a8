/*
 * Splits text held in memory into lines one call at a time, stopping at the first refused line,
 * and reads whole text files under a size cap.
 */
#include "shell/line_reader.h"

#include <algorithm>

#include "shell/atomic_file.h"

namespace z9 {

std::string lineErrorText(const std::filesystem::path& file, const LineError& error) {
    return file.string() + ":" + std::to_string(error.line) + ": " + error.reason;
}

bool LineReader::next(std::string_view& line) {
    if (error_ || pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(pos_, end - pos_);
    // For the text a, newline, b, newline the lines are a and b, then pos_ equals the size, so a
    // closing newline adds no empty line.
    pos_ = end + 1;
    // Counted before the checks so that a refused line reports its own number.
    ++number_;
    while (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.size() > kMaxLineBytes) {
        error_ = LineError{number_, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes"};
        return false;
    }
    if (l.find('\0') != std::string_view::npos) {
        error_ = LineError{number_, "the line holds a NUL byte"};
        return false;
    }
    line = l;
    return true;
}

bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* error, std::size_t maxBytes) {
    return readFileLimited(path, out, std::min(maxBytes, kMaxTextFileBytes), error);
}

}  // namespace z9
