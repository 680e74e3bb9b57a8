/*
 * Reads comma-separated measurement lines into records, one record per non-blank line. Field 1 is
 * the name, field 2 the kind code and fields 3–14 numbers in mm that become µm. The first bad line
 * stops the import with its number, and records appended before it stay in the list. info counts
 * the lines seen and the records made.
 */
#include "programs/dtr_import.h"

#include <array>

#include "data/kinds.h"
#include "data/record.h"
#include "programs/import_common.h"
#include "shell/c_numbers.h"
#include "shell/units.h"

namespace z9::programs {

std::optional<LineError> readDtr(std::string_view text, MeasureList& out, DtrInfo& info) {
    constexpr std::size_t kFields = 15;
    const CNumbers cNumbers;
    reserveForLines(text, out, 1);
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const int n = lines.number();
        info.lines = n;
        // Blank lines are skipped but still counted in info.lines.
        if (trimBlanks(line).empty()) continue;
        std::array<std::string_view, kFields> f{};
        std::size_t count = 0, from = 0;
        while (true) {
            const std::size_t comma = line.find(',', from);
            // The check comes before storing, so exactly 15 fields pass and a 16th refuses the
            // line. Fewer fields leave the rest empty, so a line without field 2 refuses as a kind
            // that is not a number.
            if (count == kFields)
                return LineError{n, "more than 15 fields (a decimal comma?)"};
            f[count++] = line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        int kindCode = 0;
        if (!parseWholeInt(f[2], kindCode)) return LineError{n, "the kind \"" + std::string(trimBlanks(f[2]).substr(0, 40)) + "\" is not a number"};
        if (kindCode <= 0 || kindCode > 200 || !kindInfo(kindCode))
            return LineError{n, "kind " + std::to_string(kindCode) + " cannot be imported"};
        std::array<double, kFields> v{};
        // Field 0 is never read. Empty and missing numeric fields stay 0.
        for (std::size_t i = 3; i < count; ++i) {
            if (trimBlanks(f[i]).empty()) continue;
            if (!parseWholeNumber(f[i], v[i]))
                return LineError{n, "field " + std::to_string(i) + " \"" + std::string(trimBlanks(f[i]).substr(0, 40)) +
                                        "\" is not a number"};
        }
        MeasureRecord& r = out.nextSlot();
        r = importRecord();
        r.kind = kindCode;
        setImportName(r, trimBlanks(f[1]));
        auto mm = [&](std::size_t i, double& dst) {
            dst = v[i] * 1000.0;
            return importableValue(dst);
        };
        bool ok = true;
        // Fields 3–10 are the pairs of points 1 to 4 (x[p] from field 1 + 2p, y[p] from field 2 +
        // 2p), and fields 11 and 12 give slot 0; e.g. field 11 = "1.5" gives x[0] = 1500 µm.
        for (int p = 1; p <= 4; ++p)
            ok = ok && mm(static_cast<std::size_t>(1 + 2 * p), r.x[p]) && mm(static_cast<std::size_t>(2 + 2 * p), r.y[p]);
        ok = ok && mm(11, r.x[0]) && mm(12, r.y[0]);
        // Angle kinds keep field 13 as written, and ManualArc3P keeps field 14 as written; all
        // other values are scaled from mm.
        if (kind::isAngleKind(kindCode)) r.value1 = v[13];
        else ok = ok && mm(13, r.value1);
        if (kindCode == kind::ManualArc3P) r.value2 = v[14];
        else ok = ok && mm(14, r.value2);
        // The unscaled values are checked here too. The half-filled slot is cleared before the
        // refusal.
        if (!ok || !importableValue(r.value1) || !importableValue(r.value2)) {
            r.clear();
            return LineError{n, "a value lies beyond 10^9 um"};
        }
        r.id = out.nextId;
        if (!out.appendRecord()) return LineError{n, "out of memory"};
        ++info.records;
    }
    if (lines.error()) return *lines.error();
    return std::nullopt;
}

}  // namespace z9::programs
