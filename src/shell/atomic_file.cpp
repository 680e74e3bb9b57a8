/*
 * Replaces a file's contents in one step and reads small files under a size bound. writeFileAtomic
 * writes the content to a randomly named sibling file, syncs it and renames it over the target, so
 * the target holds either the old or the new contents. readFileLimited refuses a file larger than
 * the given bound before reading any of it.
 */
#include "shell/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

namespace z9 {

namespace {
std::string tempNameFor(const std::filesystem::path& path) {
    // Each thread has one generator, seeded once; the suffix is eight hex digits from its low 32
    // bits.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%08llx", static_cast<unsigned long long>(rng() & 0xffffffffULL));
    return path.string() + suffix;
}
}  // namespace

bool writeFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error) {
    const std::string tmp = tempNameFor(path);
    // O_EXCL makes the create fail instead of reusing an existing file with the same name; such a
    // clash is reported, not retried.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "Can't create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    const char* p = content.data();
    std::size_t left = content.size();
    // write may write fewer bytes than asked or be interrupted, so it loops until all bytes are
    // written and retries on EINTR.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = "Can't write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The sync comes before the rename so the new contents are on disk before they replace the
    // old; the temporary is unlinked on every failure from here on.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        if (error) *error = "Can't write " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The temporary sits beside the target, so rename replaces the target in one step within the
    // same file system.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "Can't replace " + path.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool readFileLimited(const std::filesystem::path& path, std::string& out, std::size_t maxBytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "Can't open " + path.string();
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // The size is found by seeking to the end, and a negative tellg means the seek failed; an
    // empty file succeeds with out empty.
    if (size < 0 || static_cast<std::size_t>(size) > maxBytes) {
        if (error) *error = path.string() + " is too large";
        return false;
    }
    in.seekg(0);
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), size);
    // A short read fails only when bytes were expected.
    if (!in && size > 0) {
        if (error) *error = "Can't read " + path.string();
        return false;
    }
    return true;
}

}  // namespace z9
