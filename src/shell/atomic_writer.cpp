/*
 * Writes a file in pieces to a randomly named temporary file beside the target, then fsyncs it and
 * renames it over the target in commit(). open() must come first, and write() and commit() fail
 * while no file is open. fd_ at -1 marks "no temporary file", and discard() acts only when it is
 * set, so the destructor removes a file left by an uncommitted or abandoned writer but never
 * touches the target.
 */
#include "shell/atomic_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace z9 {

namespace {

// Stores the reason only when the caller asked for one, and always returns false so callers can
// write `return fail(...)`.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(tmp_.c_str());
    fd_ = -1;
}

bool AtomicFileWriter::open(std::string* error) {
    // A second open() first drops any earlier temporary file instead of leaking its descriptor.
    discard();
    // One generator per thread, seeded once, so threads writing beside the same target draw
    // independent suffixes.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    // Keeps the low 32 bits as eight hex digits, e.g. "CCDCalibration.dat.tmp1a2b3c4d".
    std::snprintf(suffix, sizeof suffix, ".tmp%08llx", static_cast<unsigned long long>(rng() & 0xffffffffULL));
    tmp_ = path_.string() + suffix;
    // O_EXCL makes a name clash fail rather than reuse someone else's file.
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail(error, "Can't create " + tmp_ + ": " + std::strerror(errno));
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes, std::string* error) {
    if (fd_ < 0) return fail(error, "Can't write " + path_.string() + ": the file is not open");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // ::write may take fewer bytes than asked, so the loop advances by what was written; EINTR
        // simply retries.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = "Can't write " + tmp_ + ": " + std::strerror(errno);
            // The reason is built before discard(), since closing and unlinking may overwrite
            // errno.
            discard();
            return fail(error, why);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::commit(std::string* error) {
    if (fd_ < 0) return fail(error, "Can't write " + path_.string() + ": the file is not open");
    const int fd = fd_;
    // Cleared before fsync so the destructor cannot unlink again, whether commit succeeds or fails
    // below.
    fd_ = -1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string why = "Can't write " + tmp_ + ": " + std::strerror(errno);
        ::unlink(tmp_.c_str());
        return fail(error, why);
    }
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
        const std::string why = "Can't replace " + path_.string() + ": " + std::strerror(errno);
        ::unlink(tmp_.c_str());
        return fail(error, why);
    }
    return true;
}

}  // namespace z9
