#pragma once
// Reading a measurement data file for a command: the file is mapped read-only (a large list is read
// without a copy), every revision is accepted as the Open command accepts it, and any refusal is one
// stderr line "FILE:LINE: reason" (or "FILE: reason") for the command to end on.
#include <cstddef>
#include <string>
#include <string_view>

#include "data/data_file.h"
#include "data/measure_list.h"

namespace z9::app {

// A file's bytes mapped read-only.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // False (and `why`) for a missing, unreadable, irregular or too large file.
    bool open(const std::string& file, std::size_t maxBytes, std::string& why);
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// Maps a data file, refusing (with the stderr line) one that cannot be read or holds only blanks.
bool mapDataFile(const std::string& file, MappedFile& mapped);
// Prints "FILE:LINE: reason" and answers true when the reading refused a line.
bool reportRefusedLine(const std::string& file, const DataFileInfo& info);

// The list of a data file. False, with the stderr line printed, when the file cannot be read, holds
// only blanks or has a refused line; `list` is then unspecified.
bool readListFile(const std::string& file, MeasureList& list, DataFileInfo* info = nullptr);

}  // namespace z9::app
