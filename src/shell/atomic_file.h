#pragma once
// Every file the program writes goes through here: the bytes are written to a temporary file beside
// the target, flushed to disk and renamed over it, so a crash leaves the old or the new file whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace z9 {

// Writes `content` to `path` atomically. On failure returns false, leaves any old file untouched,
// removes the temporary file and sets `error` (when given) to a readable reason.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

// Reads a whole file, refusing files larger than `maxBytes`. False with `error` set on failure.
bool readFileLimited(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                     std::string* error = nullptr);

}  // namespace z9
