#pragma once
// A large file written piece by piece with the guarantee of writeFileAtomic: the pieces go to a
// temporary file beside the target, and commit() flushes it to disk and renames it over the target.
// A writer destroyed without a commit (or after a failed write) removes its temporary file and leaves
// the target as it was. The text never has to sit in memory whole.
//
//   AtomicFileWriter w(path);
//   if (!w.open(&error)) ...;
//   while (...) if (!w.write(piece, &error)) ...;
//   if (!w.commit(&error)) ...;
#include <filesystem>
#include <string>
#include <string_view>

namespace z9 {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. False with `error` set when it cannot.
    bool open(std::string* error = nullptr);
    // Appends `bytes`; false with `error` set on failure, after which the file is discarded.
    bool write(std::string_view bytes, std::string* error = nullptr);
    // Flushes to disk and renames over the target; false with `error` set on failure.
    bool commit(std::string* error = nullptr);

private:
    void discard();

    std::filesystem::path path_;
    std::string tmp_;
    int fd_ = -1;
};

}  // namespace z9
