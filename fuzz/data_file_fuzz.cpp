// Fuzz target: the data file and autosave readers on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/data_file.h"
#include "data/grid_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    z9::MeasureList list;
    z9::readDataFileText(text, list, z9::LoadMode::Replace);
    z9::readAutosaveText(text, list);
    // Whatever was read must show in the grid.
    z9::DisplayState d;
    z9::GridModel grid(list, d);
    grid.refreshGrid();
    for (int row = 1; row <= list.count() && row < 50; ++row) grid.rowTexts(row);
    z9::dataFileText(list, 1.0);
    return 0;
}
