#include "data/record.h"

#include <algorithm>

#include "data/big5.h"

namespace z9 {

namespace {

// Cuts Big5 bytes to at most `maxBytes` without leaving half of a two-byte character.
std::size_t big5CutLength(std::string_view big5, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < big5.size()) {
        const std::size_t len = static_cast<unsigned char>(big5[i]) >= 0x81 ? 2 : 1;
        if (i + len > maxBytes || i + len > big5.size()) break;
        i += len;
    }
    return i;
}

template <std::size_t N>
bool storeBig5(std::array<char, N>& field, std::string_view utf8) {
    const std::string big5 = utf8ToBig5(utf8);
    const std::size_t n = big5CutLength(big5, N - 1);
    field.fill('\0');
    std::copy_n(big5.data(), n, field.data());
    return n == big5.size();
}

// A record holds its texts in Big5 (storeBig5, and the file readers convert to it), so they are read
// as Big5 even where the bytes would also be well-formed UTF-8.
std::string toUtf8(std::string_view bytes) { return big5ToUtf8(bytes).value_or(std::string(bytes)); }

}  // namespace

std::string MeasureRecord::nameText() const { return toUtf8(nameBytes()); }
std::string MeasureRecord::spareTextValue() const { return toUtf8(spareBytes()); }
bool MeasureRecord::setName(std::string_view utf8) { return storeBig5(name, utf8); }
bool MeasureRecord::setSpareText(std::string_view utf8) { return storeBig5(spareText, utf8); }

}  // namespace z9
