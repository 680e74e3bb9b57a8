/*
 * Helpers shared by the list imports: value bounds, the fresh record, storing a name, sizing the
 * list ahead and the refusal text.
 */
#include "programs/import_common.h"

#include <algorithm>
#include <cmath>

namespace z9::programs {

bool importableValue(double um) { return std::isfinite(um) && std::fabs(um) <= kMaxImportValue; }

MeasureRecord importRecord() {
    MeasureRecord r = MeasureRecord::zero();
    r.sectionLight.fill(kLightUnchanged);
    r.topLight.fill(kLightUnchanged);
    r.lightAux.fill(kLightUnchanged);
    r.bottomLight.fill(kLightUnchanged);
    return r;
}

// An ASCII name is zero-filled and then copied up to one byte short of the array, so a terminator
// remains; any byte ≥ 0x80 sends the whole text to setName.
void setImportName(MeasureRecord& r, std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) ascii = false;
    if (ascii) {
        r.name.fill('\0');
        const std::size_t n = std::min<std::size_t>(text.size(), r.name.size() - 1);
        for (std::size_t i = 0; i < n; ++i) r.name[i] = text[i];
        return;
    }
    r.setName(text);
}

void reserveForLines(std::string_view text, MeasureList& list, std::size_t linesPerRecord) {
    constexpr std::size_t kMostReserved = 250'000;
    std::size_t lines = 1;
    // Example: 80 lines at 8 per record reserve 11 records; the result never exceeds 250 000, and
    // 0 lines per record counts as 1.
    for (char c : text) lines += c == '\n';
    list.reserveRecords(static_cast<int>(std::min(lines / std::max<std::size_t>(linesPerRecord, 1) + 1, kMostReserved)));
}

bool readImportFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    return readTextFile(path, text, &error);
}

std::string refusalText(const std::filesystem::path& file, const LineError& e) {
    if (e.line <= 0) return file.string() + ": " + e.reason;
    return lineErrorText(file, e);
}

}  // namespace z9::programs
