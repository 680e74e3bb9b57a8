#include "data/record_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "data/big5.h"

namespace z9 {

namespace {

// Where an integer field of a line goes: byte offset and width (2 or 4) in the record.
struct IntField {
    std::size_t offset;
    int width;
};

#define Z9_INT(f) IntField{offsetof(MeasureRecord, f), static_cast<int>(sizeof(MeasureRecord::f))}

void addArray(std::vector<IntField>& v, std::size_t offset, int width) {
    for (int i = 0; i < kSlots; ++i) v.push_back({offset + static_cast<std::size_t>(i * width), width});
}

std::vector<IntField> intFieldsOf(Revision rev) {
    std::vector<IntField> v;
    v.push_back(Z9_INT(kind));
    v.push_back(Z9_INT(grayThreshold));
    v.push_back(Z9_INT(thresholdPolarity));
    if (rev != Revision::None) v.push_back(Z9_INT(originNo));
    if (rev == Revision::Rev86 || rev == Revision::Rev66 || rev == Revision::Rev51) {
        v.push_back(Z9_INT(id));
        v.push_back(Z9_INT(excluded));
        addArray(v, offsetof(MeasureRecord, sectionLight), 2);
        addArray(v, offsetof(MeasureRecord, topLight), 2);
        addArray(v, offsetof(MeasureRecord, bottomLight), 2);
        if (rev != Revision::Rev51) addArray(v, offsetof(MeasureRecord, lightAux), 2);
    }
    addArray(v, offsetof(MeasureRecord, aidShape), 4);
    addArray(v, offsetof(MeasureRecord, aidSize1), 4);
    addArray(v, offsetof(MeasureRecord, aidSize2), 4);
    return v;
}

std::vector<std::size_t> doubleFieldsOf(Revision rev) {
    std::vector<std::size_t> v;
    for (std::size_t base : {offsetof(MeasureRecord, aidRotation), offsetof(MeasureRecord, x),
                             offsetof(MeasureRecord, y), offsetof(MeasureRecord, z)})
        for (int i = 0; i < kSlots; ++i) v.push_back(base + static_cast<std::size_t>(i) * sizeof(double));
    if (rev == Revision::Rev86 || rev == Revision::Rev66 || rev == Revision::Rev51) {
        v.push_back(offsetof(MeasureRecord, nominal));
        v.push_back(offsetof(MeasureRecord, upperTol));
        v.push_back(offsetof(MeasureRecord, lowerTol));
    }
    v.push_back(offsetof(MeasureRecord, value1));
    v.push_back(offsetof(MeasureRecord, value2));
    v.push_back(offsetof(MeasureRecord, value3));
    return v;
}

struct Layout {
    std::vector<IntField> ints;
    std::vector<std::size_t> doubles;
};

const Layout& layoutOf(Revision rev) {
    static const Layout layouts[5] = {
        {intFieldsOf(Revision::None), doubleFieldsOf(Revision::None)},
        {intFieldsOf(Revision::Rev31), doubleFieldsOf(Revision::Rev31)},
        {intFieldsOf(Revision::Rev51), doubleFieldsOf(Revision::Rev51)},
        {intFieldsOf(Revision::Rev66), doubleFieldsOf(Revision::Rev66)},
        {intFieldsOf(Revision::Rev86), doubleFieldsOf(Revision::Rev86)},
    };
    return layouts[static_cast<int>(rev)];
}

// The field writers put their text and its comma at `p` and return the end; a field takes at most
// kMaxIntText or kMaxDecimalText bytes.
constexpr std::size_t kMaxIntText = 24;
constexpr std::size_t kMaxDecimalText = 330;  // "%.6lf" of the largest double: 309 digits, sign, point, 6 decimals

char* putText(char* p, std::string_view t) {
    std::memcpy(p, t.data(), t.size());
    return p + t.size();
}

char* putInt(char* p, long long v) {
    p = std::to_chars(p, p + kMaxIntText - 1, v).ptr;
    *p++ = ',';
    return p;
}

char* putDouble(char* p, double v) {
    // Whole numbers (zero above all) print exactly as "%.6lf" would without the general conversion.
    if (v == 0.0) return putText(p, std::signbit(v) ? "-0.000000," : "0.000000,");
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        p = std::to_chars(p, p + kMaxIntText, static_cast<long long>(v)).ptr;
        return putText(p, ".000000,");
    }
    // Below 2^32 half a unit in the last place is under 0.5e-6, so when the shortest text of v has at
    // most six decimals, that text padded with zeros is exactly what "%.6lf" prints.
    if (std::fabs(v) < 4294967296.0) {
        auto [q, e] = std::to_chars(p, p + kMaxDecimalText, v, std::chars_format::fixed);
        if (e == std::errc{}) {
            const char* dot = std::find(p, q, '.');
            const std::ptrdiff_t decimals = dot == q ? 0 : q - dot - 1;
            if (decimals <= 6) {
                if (dot == q) *q++ = '.';
                std::memset(q, '0', static_cast<std::size_t>(6 - decimals));
                q += 6 - decimals;
                *q++ = ',';
                return q;
            }
        }
    }
    auto [q, ec] = std::to_chars(p, p + kMaxDecimalText - 1, v, std::chars_format::fixed, 6);
    if (ec != std::errc{}) return putText(p, "0.000000,");
    *q++ = ',';
    return q;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The text with blanks around it removed and every run of blanks inside it made one blank.
std::string singleBlanks(std::string_view s) {
    s = trimBlanks(s);
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out += blank ? ' ' : c;
    }
    return out;
}

bool parseInt(std::string_view s, long long& v) {
    s = trimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size();
}

// A plain decimal up to a comma ("-123.456000,"), the form every writer of the file uses: its digits
// as one whole number of at most 2^53 divided by a power of ten up to 10^22. Both are exact doubles,
// so the one division rounds correctly and gives what from_chars gives. Returns the comma's place,
// or null for any other form (left to from_chars).
const char* plainDecimal(const char* p, const char* end, double& v) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint64_t m = 0;
    int digits = 0, fraction = -1;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++digits > 16) return nullptr;
            m = m * 10 + static_cast<unsigned>(c - '0');
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (p == end || *p != ',' || digits == 0 || m > (std::uint64_t{1} << 53)) return nullptr;
    const double x = static_cast<double>(m) / kPow10[fraction < 0 ? 0 : fraction];
    v = negative ? -x : x;
    return p;
}

bool parseDouble(std::string_view s, double& v) {
    s = trimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(v);
}

bool readText(std::string_view raw, std::size_t maxBytes, const char* what, std::array<char, 20>* name,
              std::array<char, 12>* spare, FileTextEncoding* encoding, std::string& error) {
    bool ascii = true;
    for (unsigned char c : raw) {
        if (c < 0x20 && c != '\t') {
            error = std::string(what) + " holds control characters or binary data";
            return false;
        }
        ascii = ascii && c < 0x80;
    }
    if (raw.size() > maxBytes) {
        error = std::string(what) + " is longer than " + std::to_string(maxBytes) + " characters";
        return false;
    }
    char* dst = name ? name->data() : spare->data();
    const std::size_t size = name ? name->size() : spare->size();
    std::memset(dst, 0, size);
    if (ascii) {  // the same bytes in Big5 and UTF-8: taken as they are, without a conversion
        if (!raw.empty()) std::memcpy(dst, raw.data(), raw.size());
        return true;
    }
    auto utf8 = encoding ? encoding->toUtf8(raw) : fileTextToUtf8(raw);
    if (!utf8) {
        error = std::string(what) + " is neither Big5 nor UTF-8 text";
        return false;
    }
    // Records hold the Big5 bytes; a UTF-8 file's text must still fit its field once converted.
    const std::string t = utf8ToBig5(*utf8);
    if (t.size() > maxBytes) {
        error = std::string(what) + " is longer than " + std::to_string(maxBytes) + " characters";
        return false;
    }
    std::memcpy(dst, t.data(), t.size());
    return true;
}

}  // namespace

Revision revisionOfFirstLine(std::string_view line) {
    if (line.find("Rev3.1") != std::string_view::npos) return Revision::Rev31;
    if (line.find("Rev5.1") != std::string_view::npos) return Revision::Rev51;
    if (line.find("Rev6.6") != std::string_view::npos) return Revision::Rev66;
    if (line.find("Rev8.6") != std::string_view::npos) return Revision::Rev86;
    return Revision::None;
}

const char* revisionName(Revision r) {
    switch (r) {
        case Revision::None: return "none";
        case Revision::Rev31: return "Rev3.1";
        case Revision::Rev51: return "Rev5.1";
        case Revision::Rev66: return "Rev6.6";
        case Revision::Rev86: return "Rev8.6";
    }
    return "none";
}

void appendRecordLine(std::string& out, const MeasureRecord& r) {
    // The numbers go to a buffer on the stack and join `out` in one piece.
    char line[48 * kMaxIntText + 30 * kMaxDecimalText];
    char* p = line;
    p = putInt(p, r.kind);
    p = putInt(p, r.grayThreshold);
    p = putInt(p, r.thresholdPolarity);
    p = putInt(p, r.originNo);
    p = putInt(p, r.id);
    p = putInt(p, r.excluded);
    for (auto v : r.sectionLight) p = putInt(p, v);
    for (auto v : r.topLight) p = putInt(p, v);
    for (auto v : r.bottomLight) p = putInt(p, v);
    for (auto v : r.lightAux) p = putInt(p, v);
    for (auto v : r.aidShape) p = putInt(p, v);
    for (auto v : r.aidSize1) p = putInt(p, v);
    for (auto v : r.aidSize2) p = putInt(p, v);
    for (auto v : r.aidRotation) p = putDouble(p, v);
    for (auto v : r.x) p = putDouble(p, v);
    for (auto v : r.y) p = putDouble(p, v);
    for (auto v : r.z) p = putDouble(p, v);
    p = putDouble(p, r.nominal);
    p = putDouble(p, r.upperTol);
    p = putDouble(p, r.lowerTol);
    p = putDouble(p, r.value1);
    p = putDouble(p, r.value2);
    p = putDouble(p, r.value3);
    out.append(line, p);
    out += r.nameBytes();
    out += "  ";
    out += r.spareBytes();
    out += '\n';
}

bool parseRecordLine(std::string_view line, Revision rev, MeasureRecord& out, std::string& error,
                     FileTextEncoding* encoding) {
    out.clear();
    const Layout& lay = layoutOf(rev);
    const std::size_t numbers = lay.ints.size() + lay.doubles.size();
    std::size_t pos = 0;
    std::size_t field = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&out);
    auto storeInt = [&](std::size_t k, long long v) {
        const IntField& t = lay.ints[k];
        if (t.width == 2) {
            // 16-bit fields take the low 16 bits.
            auto w = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu));
            std::memcpy(bytes + t.offset, &w, 2);
        } else {
            auto w = static_cast<std::int32_t>(v);
            std::memcpy(bytes + t.offset, &w, 4);
        }
    };
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    for (; field < numbers; ++field) {
        if (pos > line.size()) break;
        // The usual field, a bare number and its comma, is read in one step; anything else (blanks, a
        // plus sign, the last number, a refused field) the general way below.
        const char* p = begin + pos;
        if (p < end && ((*p >= '0' && *p <= '9') || *p == '-')) {
            if (field < lay.ints.size()) {
                long long v = 0;
                auto [q, ec] = std::from_chars(p, end, v);
                if (ec == std::errc{} && q < end && *q == ',' && v >= std::numeric_limits<std::int32_t>::min() &&
                    v <= std::numeric_limits<std::int32_t>::max()) {
                    storeInt(field, v);
                    pos = static_cast<std::size_t>(q - begin) + 1;
                    continue;
                }
            } else {
                double v = 0;
                if (const char* q = plainDecimal(p, end, v)) {
                    std::memcpy(bytes + lay.doubles[field - lay.ints.size()], &v, sizeof v);
                    pos = static_cast<std::size_t>(q - begin) + 1;
                    continue;
                }
                auto [q, ec] = std::from_chars(p, end, v);
                if (ec == std::errc{} && q < end && *q == ',' && std::isfinite(v)) {
                    std::memcpy(bytes + lay.doubles[field - lay.ints.size()], &v, sizeof v);
                    pos = static_cast<std::size_t>(q - begin) + 1;
                    continue;
                }
            }
        }
        std::size_t comma = line.find(',', pos);
        std::string_view f = comma == std::string_view::npos ? line.substr(pos) : line.substr(pos, comma - pos);
        if (comma == std::string_view::npos && trimBlanks(f).empty()) break;
        if (field < lay.ints.size()) {
            long long v = 0;
            if (!parseInt(f, v)) {
                error = "field " + std::to_string(field + 1) + " is not a whole number";
                return false;
            }
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                error = "field " + std::to_string(field + 1) + " is out of range";
                return false;
            }
            storeInt(field, v);
        } else {
            double v = 0;
            if (!parseDouble(f, v)) {
                error = "field " + std::to_string(field + 1) + " is not a finite number";
                return false;
            }
            std::memcpy(bytes + lay.doubles[field - lay.ints.size()], &v, sizeof v);
        }
        pos = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    }
    if (field < numbers) {
        error = "expected " + std::to_string(numbers) + " numbers, found " + std::to_string(field);
        return false;
    }
    std::string_view texts = pos <= line.size() ? line.substr(pos) : std::string_view();
    // Blanks at the end of the line belong to neither text: the writer puts two blanks between the
    // name and the second text, so a second text ending in blanks would move the split on the next read.
    while (!texts.empty() && (texts.back() == ' ' || texts.back() == '\t')) texts.remove_suffix(1);
    std::string_view name = texts, spare;
    const std::string_view sep = rev == Revision::Rev51 ? std::string_view(",") : std::string_view("  ");
    std::size_t at = texts.rfind(sep);
    if (at != std::string_view::npos) {
        name = texts.substr(0, at);
        spare = texts.substr(at + sep.size());
    }
    std::string nameKept, spareKept;
    if (rev == Revision::Rev51) {
        // These files separate the texts by a comma; saved again they are separated by two blanks, so
        // runs of blanks inside them become one and blanks around them go.
        nameKept = singleBlanks(name);
        spareKept = singleBlanks(spare);
        name = nameKept;
        spare = spareKept;
    }
    if (!readText(name, 19, "the name", &out.name, nullptr, encoding, error)) return false;
    if (!readText(spare, 11, "the second text", nullptr, &out.spareText, encoding, error)) return false;
    return true;
}

}  // namespace z9
