// Fuzz target: the data file and autosave readers on arbitrary bytes. A refusal names its line and
// reason; what a file gives writes back and reads again to the same text; the grid shows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_file.h"
#include "data/grid_model.h"
#include "fuzz_check.h"

namespace {

void checkRefusal(const z9::DataFileInfo& info) {
    if (info.error) Z9_FUZZ_CHECK(info.error->line > 0 && !info.error->reason.empty(), "refusal without line or reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = z9::fuzz::text(data, size);
    z9::MeasureList list;
    const z9::DataFileInfo info = z9::readDataFileText(text, list, z9::LoadMode::Replace);
    checkRefusal(info);
    if (!info.error) {
        const double cal = info.calibration > 0 ? info.calibration : 1.0;
        const std::string once = z9::dataFileText(list, cal);
        z9::MeasureList again;
        const z9::DataFileInfo info2 = z9::readDataFileText(once, again, z9::LoadMode::Replace);
        Z9_FUZZ_CHECK(!info2.error, "a written data file is refused: " + info2.error->reason);
        Z9_FUZZ_CHECK(z9::dataFileText(again, cal) == once, "a data file does not read back the same");
    }
    z9::MeasureList autosaved;
    checkRefusal(z9::readAutosaveText(text, autosaved));
    // Whatever was read must show in the grid.
    z9::DisplayState d;
    z9::GridModel grid(list, d);
    grid.refreshGrid();
    for (int row = 1; row <= list.count() && row < 50; ++row) grid.rowTexts(row);
    return 0;
}
