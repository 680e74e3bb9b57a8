// Fuzz target: the laser gauge's reply and the laser files. The first byte chooses the reader:
// 0 the gauge reply, 1 a teaching file, 2 a measurement file, 3 a multi-layer file. A reply is
// accepted only with its header and four digits; an accepted file writes back and reads again the
// same; a refusal names its line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_check.h"
#include "laser/laser_files.h"
#include "link/gauge_reply.h"

namespace {

// The readers below are given "fuzz" as the file name, so a refusal must start with "fuzz:" and
// run past six characters in all, at least two after the colon.
void refusedWithLine(const std::string& error) {
    Z9_FUZZ_CHECK(error.rfind("fuzz:", 0) == 0 && error.size() > 6, "a refusal does not name its line: " + error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Only the low two bits of the first byte choose the reader (0x06 gives 2, the measurement
    // file), and the rest of the input is the body.
    const std::uint8_t which = data[0] % 4;
    const std::string_view body = z9::fuzz::text(data + 1, size - 1);
    std::string error;
    switch (which) {
    case 0: {
        // The gauge reply is parsed from the raw bytes behind the selector, not from the text
        // view.
        const auto r = z9::parseGaugeReply(std::span<const std::uint8_t>(data + 1, size - 1));
        if (r.ok()) {
            Z9_FUZZ_CHECK(size - 1 >= 12 && z9::gaugeReplyHeaderOk(std::span<const std::uint8_t>(data + 1, size - 1)),
                          "a reply without its header was accepted");
            Z9_FUZZ_CHECK(std::abs(r.heightUm) <= 9999, "a height beyond four digits");
            // The reply built for the parsed height must parse back to that same height.
            Z9_FUZZ_CHECK(z9::parseGaugeReply(z9::gaugeReplyFor(r.heightUm)).heightUm == r.heightUm,
                          "a height does not survive its own reply");
        }
        break;
    }
    case 1: {
        const auto entries = z9::laser::parseTeachingFile(body, "fuzz", &error);
        if (!entries) {
            refusedWithLine(error);
            break;
        }
        const std::string written = z9::laser::teachingFileText(*entries);
        // The written text is read again under the name "again", so a refusal here is reported by
        // the check below, not by refusedWithLine.
        const auto again = z9::laser::parseTeachingFile(written, "again", &error);
        Z9_FUZZ_CHECK(again && again->size() == entries->size(), "a written teaching file is refused: " + error);
        // Texts are compared rather than entries, so the written text itself must be a fixed point
        // of one read and write.
        Z9_FUZZ_CHECK(z9::laser::teachingFileText(*again) == written, "a teaching file does not read back the same");
        break;
    }
    case 2: {
        const auto file = z9::laser::parseMeasureFile(body, "fuzz", &error);
        if (!file) {
            refusedWithLine(error);
            break;
        }
        const std::string written = z9::laser::measureFileText(file->teachingFile, file->lines);
        const auto again = z9::laser::parseMeasureFile(written, "again", &error);
        Z9_FUZZ_CHECK(again && again->lines.size() == file->lines.size(), "a written measurement file is refused: " + error);
        Z9_FUZZ_CHECK(z9::laser::measureFileText(again->teachingFile, again->lines) == written,
                      "a measurement file does not read back the same");
        break;
    }
    default: {
        // A layer file is not written back; it is only checked for its layer count and row widths.
        const auto file = z9::laser::parseLayerFile(body, "fuzz", &error);
        if (!file) {
            refusedWithLine(error);
            break;
        }
        Z9_FUZZ_CHECK(file->layers >= 0 && file->layers <= z9::laser::kMaxLayers, "layer count out of bounds");
        // With 3 layers, every row must hold exactly 3 entries.
        for (const auto& row : file->rows) Z9_FUZZ_CHECK(row.size() == static_cast<std::size_t>(file->layers), "a row of the wrong width");
        break;
    }
    }
    return 0;
}
