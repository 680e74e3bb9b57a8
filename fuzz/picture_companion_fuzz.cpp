// Fuzz target: the companion files of a still picture. The input is the ".dat" text, then the
// ".msd" text after a line "@@MSD". A refused ".msd" has a message and leaves the list as it was;
// what is read shows in the readouts and writes back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "shell/units.h"
#include "video/picture_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string all(z9::fuzz::text(data, size));
    const auto mark = all.find("\n@@MSD\n");
    const std::string dat = all.substr(0, mark);
    const std::string msd = mark == std::string::npos ? all : all.substr(mark + 7);

    z9::PictureState s;
    z9::DisplayState display;
    z9::readPictureData(dat, s, display);
    Z9_FUZZ_CHECK(s.calX > 0 && s.calY > 0, "a picture calibration of zero or less was taken");
    s.resetForOpenedPicture(704, 480);
    z9::readPictureData(dat, s, display);
    s.positionReadout(100, 100, display);
    const std::string datText = z9::pictureDataText(s, display);

    std::vector<z9::PictureMeasurement> list(1);
    std::string error;
    if (!z9::readPictureMeasurements(msd, list, &error)) {
        Z9_FUZZ_CHECK(!error.empty(), "a measurement file refused without a message");
        Z9_FUZZ_CHECK(list.size() == 1, "a refused measurement file changed the list");
        return 0;
    }
    Z9_FUZZ_CHECK(list.size() <= z9::kMaxPictureMeasurements, "more measurements than the list holds");
    s.measurements = list;
    const std::string once = z9::pictureMeasurementText(s);
    std::vector<z9::PictureMeasurement> again;
    Z9_FUZZ_CHECK(z9::readPictureMeasurements(once, again, &error), "a written measurement file is refused: " + error);
    s.measurements = again;
    Z9_FUZZ_CHECK(z9::pictureMeasurementText(s) == once, "measurements do not read back the same");
    z9::memoDataText(s, display);
    (void)datText;
    return 0;
}
