/*
 * Derives statistical process control input from measured records. Record names are split into
 * short words, each word being a characteristic, and its letters choose which value of a record is
 * sampled. buildSpcStandardTable gives each word a standard with upper and lower limits, and
 * spcInput pairs a characteristic's samples with its limits in one unit.
 */
#include "reports/spc_sample.h"

#include <algorithm>

#include "data/record.h"

namespace z9::reports {
namespace {

// Control characters, spaces, commas and double quotes separate words.
bool isCut(unsigned char c) { return c < '!' || c == ',' || c == '"'; }

// The first `chars` characters of a UTF-8 word (continuation bytes never start a character).
std::string firstChars(std::string_view word, int chars) {
    std::size_t i = 0;
    for (int seen = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        // Only lead bytes are counted, and the loop stops at the start of the character after the
        // first chars. So chars 3 turns "ABCDE" into "ABC", and a multibyte character is never
        // split.
        if ((c & 0xC0) != 0x80 && seen++ == chars) break;
    }
    return std::string(word.substr(0, i));
}

bool hasLetter(std::string_view s, char upper) {
    return std::any_of(s.begin(), s.end(), [&](char c) { return c == upper || c == upper + ('a' - 'A'); });
}

bool belongs(const MeasureRecord& r, std::string_view characteristic) {
    for (const std::string& w : spcNameWords(r.nameBytes()))
        if (w == characteristic) return true;
    return false;
}

double pick(const MeasureRecord& r, SpcValue v) {
    switch (v) {
    case SpcValue::X: return r.x[0];
    case SpcValue::Y: return r.y[0];
    case SpcValue::Value2: return r.value2;
    case SpcValue::Value1: break;
    }
    return r.value1;
}

}  // namespace

std::vector<std::string> spcNameWords(std::string_view nameBytes) {
    MeasureRecord r = MeasureRecord::zero();
    // The name is copied into a zeroed buffer, at most one byte less than its size, so it stays
    // terminated.
    const std::size_t n = std::min(nameBytes.size(), r.name.size() - 1);
    std::copy_n(nameBytes.data(), n, r.name.data());
    const std::string text = r.nameText();
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isCut(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isCut(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.push_back(firstChars(std::string_view(text).substr(start, i - start), kSpcWordChars));
    }
    return words;
}

SpcValue spcValueOf(std::string_view c) {
    // The letters are tested in order and case-insensitively: "XY1" samples X, and "w2" samples
    // value2.
    if (hasLetter(c, 'X')) return SpcValue::X;
    if (hasLetter(c, 'Y')) return SpcValue::Y;
    if (hasLetter(c, 'W')) return SpcValue::Value2;
    return SpcValue::Value1;
}

bool spcIsAngle(const MeasureList& list, std::string_view characteristic) {
    // Only value1 characteristics can be angles, and the first record carrying the word decides.
    if (spcValueOf(characteristic) != SpcValue::Value1) return false;
    for (const MeasureRecord& r : list.records())
        if (belongs(r, characteristic)) return kind::isAngleKind(r.kind);
    return false;
}

std::vector<double> spcSample(const MeasureList& list, std::string_view characteristic) {
    const SpcValue v = spcValueOf(characteristic);
    std::vector<double> out;
    for (const MeasureRecord& r : list.records())
        if (belongs(r, characteristic)) out.push_back(pick(r, v));
    return out;
}

std::vector<SpcStandardRow> buildSpcStandardTable(const MeasureList& list) {
    std::vector<SpcStandardRow> rows;
    for (const MeasureRecord& r : list.records()) {
        for (std::string& w : spcNameWords(r.nameBytes())) {
            // The first record carrying a word sets its row; later ones are skipped.
            if (findSpcRow(rows, w)) continue;
            const double tol = kind::isAngleKind(r.kind) ? kSpcDefaultTolUm / 1000.0 : kSpcDefaultTolUm;
            SpcStandardRow row;
            row.name = std::move(w);
            // A zero nominal falls back to value1, and a zero tolerance falls back to the default,
            // of which angle kinds take a thousandth. For example, nominal 10 with a lower
            // tolerance of −0.02 and no upper one gives limits from 9.98 to 10 plus the default.
            row.standard = r.nominal != 0.0 ? r.nominal : r.value1;
            row.upper = row.standard + (r.upperTol != 0.0 ? r.upperTol : tol);
            row.lower = row.standard + (r.lowerTol != 0.0 ? r.lowerTol : -tol);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

const SpcStandardRow* findSpcRow(const std::vector<SpcStandardRow>& rows, std::string_view name) {
    for (const SpcStandardRow& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

std::optional<SpcInput> spcInput(const MeasureList& list, const std::vector<SpcStandardRow>& rows,
                                 std::string_view name, double unitFactor) {
    const SpcStandardRow* row = findSpcRow(rows, name);
    if (!row) return std::nullopt;
    // Angles keep their unit; other values and both limits are divided by unitFactor.
    const double factor = spcIsAngle(list, name) ? 1.0 : unitFactor;
    SpcInput in;
    in.values = spcSample(list, name);
    for (double& v : in.values) v /= factor;
    in.limits = {row->upper / factor, row->lower / factor};
    return in;
}

}  // namespace z9::reports
