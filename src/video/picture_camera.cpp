/*
 * Replays picture files as camera frames. The constructor lists the folder's BMP files, plus PNG
 * and JPEG ones when a loader is given, sorts them by path and takes the format from the first
 * file that loads. Each grab takes the next file in a cycle and loads it through load, which picks
 * readBmp or the loader by extension and puts the file name in front of any error. It then checks
 * the size against that format and copies the rows into a bottom-up buffer. error_ is cleared on
 * each load, so it describes the latest grab.
 */
#include "video/picture_camera.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "video/bmp.h"

namespace z9 {

namespace {

std::string lowerExtension(const std::filesystem::path& p) {
    std::string e = p.extension().string();
    for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

}  // namespace

PictureCamera::PictureCamera(std::filesystem::path folder, PictureLoader loader)
    : folder_(std::move(folder)), loader_(std::move(loader)) {
    std::error_code ec;
    // With the error_code overload, a missing or unreadable folder leaves files_ empty instead of
    // throwing; grab then reports "no pictures".
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string ext = lowerExtension(e.path());
        if (ext == ".bmp" || (loader_ && (ext == ".png" || ext == ".jpg" || ext == ".jpeg"))) files_.push_back(e.path());
    }
    std::sort(files_.begin(), files_.end());
    Image24 first;
    // If the first file does not load, format_ stays zero, and every later grab of a real picture
    // fails the size check.
    if (!files_.empty() && load(files_.front(), first)) format_ = {first.width, first.height, 24};
}

bool PictureCamera::load(const std::filesystem::path& file, Image24& out) {
    error_.clear();
    const bool ok = lowerExtension(file) == ".bmp" ? readBmp(file, out, &error_) : loader_(file, out, &error_);
    if (!ok) error_ = file.string() + ": " + error_;
    return ok;
}

bool PictureCamera::grab(std::vector<std::uint8_t>& bottomUp) {
    if (files_.empty()) {
        error_ = folder_.string() + ": no pictures";
        return false;
    }
    // next_ advances even when the load below fails, so a bad file is passed over on the next
    // grab, not retried. With 3 files and next_ at 4, index 1 is used.
    const auto& file = files_[next_ % files_.size()];
    ++next_;
    Image24 pic;
    if (!load(file, pic)) return false;
    if (pic.width != format_.width || pic.height != format_.height) {
        error_ = file.string() + ": the picture is " + std::to_string(pic.width) + " × " + std::to_string(pic.height) +
                 ", the others " + std::to_string(format_.width) + " × " + std::to_string(format_.height);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(pic.width) * 3;
    bottomUp.resize(rowBytes * static_cast<std::size_t>(pic.height));
    // Row r of the top-down picture goes to row height − 1 − r. For height 480, row 0 lands at
    // offset 479 × rowBytes.
    for (int r = 0; r < pic.height; ++r)
        std::memcpy(bottomUp.data() + static_cast<std::size_t>(pic.height - 1 - r) * rowBytes, pic.row(r), rowBytes);
    return true;
}

}  // namespace z9
