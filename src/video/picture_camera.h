#pragma once
// A camera that replays picture files: every BMP (and, with a loader, PNG or JPEG) of a folder in
// name order, one per grab, round and round. For running real frames from a machine through the
// program. Pictures must all be 704 × 480; the format is the first picture's.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draw/image.h"
#include "video/camera.h"

namespace z9 {

// Decodes a picture file that the core cannot (PNG, JPEG); false with `error` set.
using PictureLoader = std::function<bool(const std::filesystem::path&, Image24&, std::string*)>;

class PictureCamera : public Camera {
public:
    // Collects the pictures of `folder`. `loader` may be empty: then only BMP files are taken.
    PictureCamera(std::filesystem::path folder, PictureLoader loader = {});

    std::string description() const override { return "Picture files: " + folder_.string(); }
    VideoFormat format() const override { return format_; }
    bool grab(std::vector<std::uint8_t>& bottomUp) override;

    std::size_t pictureCount() const { return files_.size(); }
    // Why the last picture could not be used (empty when it could).
    const std::string& lastError() const { return error_; }

private:
    bool load(const std::filesystem::path& file, Image24& out);
    std::filesystem::path folder_;
    PictureLoader loader_;
    std::vector<std::filesystem::path> files_;
    std::size_t next_ = 0;
    VideoFormat format_{};
    std::string error_;
};

}  // namespace z9
