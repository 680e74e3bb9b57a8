/*
 * Maps measurement data files read-only for the command-line tools and turns every failure into
 * one stderr line. MappedFile::open opens the file, accepts only a regular file within a byte
 * limit, maps it and closes the descriptor again, and its destructor unmaps it. mapDataFile adds
 * the refusal of a file that holds only blanks. readListFile parses the mapped bytes straight into
 * the list in Replace mode and reports the first refused line through reportRefusedLine.
 */
#include "list_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/file_ops.h"

namespace z9::app {

MappedFile::~MappedFile() {
    // An empty file is never mapped, so data_ stays null and there is nothing to unmap.
    if (data_) ::munmap(data_, size_);
}

bool MappedFile::open(const std::string& file, std::size_t maxBytes, std::string& why) {
    // O_CLOEXEC keeps the descriptor out of any process this one starts.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "Can't open " + file + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "Can't read " + file + ": not a regular file";
    // The size is compared as unsigned long long, so a limit near the top of size_t cannot wrap.
    if (ok && (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)) {
        why = file + " is too large";
        ok = false;
    }
    // A zero-length file leaves ok true with nothing mapped; bytes() is then an empty view, which
    // mapDataFile reports as an empty file.
    if (ok && st.st_size > 0) {
        size_ = static_cast<std::size_t>(st.st_size);
        // MAP_POPULATE faults the pages in now rather than on first touch; MAP_PRIVATE with
        // PROT_READ means the bytes are only read.
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED) {
            why = "Can't read " + file + ": " + std::strerror(errno);
            size_ = 0;
            ok = false;
        } else {
            data_ = p;
        }
    }
    ::close(fd);
    return ok;
}

bool mapDataFile(const std::string& file, MappedFile& mapped) {
    std::string why;
    if (!mapped.open(file, kMaxDataFileBytes, why)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), why.c_str());
        return false;
    }
    if (mapped.bytes().find_first_not_of(" \t\r\n") == std::string_view::npos) {
        std::fprintf(stderr, "%s:1: the file is empty\n", file.c_str());
        return false;
    }
    return true;
}

bool reportRefusedLine(const std::string& file, const DataFileInfo& info) {
    if (!info.error) return false;
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), info.error->line, info.error->reason.c_str());
    return true;
}

bool readListFile(const std::string& file, MeasureList& list, DataFileInfo* info) {
    MappedFile mapped;
    if (!mapDataFile(file, mapped)) return false;
    const DataFileInfo read = readDataFileText(mapped.bytes(), list, LoadMode::Replace);
    // The info is handed back even when a line was refused, so a caller can still read the line
    // number and reason.
    if (info) *info = read;
    return !reportRefusedLine(file, read);
}

}  // namespace z9::app
