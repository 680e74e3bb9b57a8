#pragma once
// Whole lines of the program's text files (configuration, calibration, data, report format,
// compensation tables). A line ends at "\n"; the line end and any "\r" before it are removed and
// nothing else is touched. A line longer than kMaxLineBytes or holding a NUL byte is refused: no
// file the machine writes has one, so such a line means the file is not what it claims to be.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace z9 {

inline constexpr std::size_t kMaxLineBytes = 4096;
// The largest text file read at all; readers of small files pass their own, smaller limit.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{256} << 20;

// A refused line: 1-based line number and the reason.
struct LineError {
    int line = 0;
    std::string reason;
};

// "file:line: reason".
std::string lineErrorText(const std::filesystem::path& file, const LineError& error);

class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // The next line without its line end. False at the end of the text and at a refused line;
    // error() tells the refusal from the end. Nothing is returned after a refusal.
    bool next(std::string_view& line);
    // 1-based number of the line last returned (or refused); 0 before the first.
    int number() const { return number_; }
    const std::optional<LineError>& error() const { return error_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
    std::optional<LineError> error_;
};

// Reads a whole text file, refusing one larger than `maxBytes` (never more than kMaxTextFileBytes).
// False with `error` set to a readable reason naming the file.
bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr,
                  std::size_t maxBytes = kMaxTextFileBytes);

}  // namespace z9
