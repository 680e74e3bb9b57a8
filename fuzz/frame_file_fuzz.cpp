// Fuzz target: the frame picture decoders (BMP of 8, 24 and 32 bits, PNG). A refusal has a message;
// an accepted picture has the size it claims, and a BMP writes back and decodes to the same pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "video/frame_file.h"
#include "video/bmp.h"

namespace {

void checkPicture(const z9::Image24& img) {
    Z9_FUZZ_CHECK(img.width > 0 && img.height > 0, "an accepted picture has no pixels");
    Z9_FUZZ_CHECK(img.bgr.size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3,
                  "an accepted picture's pixels do not match its size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = z9::fuzz::text(data, size);
    z9::Image24 img;
    std::string error;
    if (z9::decodeBmp(bytes, img, &error)) {
        checkPicture(img);
        z9::Image24 again;
        Z9_FUZZ_CHECK(z9::decodeBmp(z9::encodeBmp24(img), again, &error), "a written BMP is refused: " + error);
        Z9_FUZZ_CHECK(again.width == img.width && again.height == img.height && again.bgr == img.bgr,
                      "a BMP does not decode back to the same pixels");
    } else {
        Z9_FUZZ_CHECK(!error.empty(), "a BMP refused without a message");
    }
    z9::Image24 png;
    error.clear();
    int bits = 0;
    if (z9::decodePng(bytes, png, &error, &bits)) checkPicture(png);
    else Z9_FUZZ_CHECK(!error.empty(), "a PNG refused without a message");
    return 0;
}
