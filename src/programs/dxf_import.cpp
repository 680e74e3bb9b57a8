/*
 * Turns an ASCII DXF text into measurement records. readDxf walks the text as pairs of lines, an
 * integer group code and then its value, and tracks the section it is in. Inside ENTITIES it
 * gathers each entity's groups into an Entity until the next group 0 arrives. Builder::finish then
 * turns a complete CIRCLE, ARC, LINE or POINT into one record in µm, and counts any other or
 * unusable entity by a reason in DxfInfo. A refused value, a malformed pair or a failed append
 * ends the read at its line; records appended before that stay in the list.
 */
#include "programs/dxf_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_map>

#include "programs/import_common.h"
#include "shell/c_numbers.h"
#include "shell/units.h"

namespace z9::programs {
namespace {

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// The groups of one entity that the records need.
struct Entity {
    std::string type;
    int line = 0;  // line of its group 0
    // has[i] tells whether v[i] was given, so a missing group is told apart from a real 0; the
    // enum names the eight slots of both arrays, PAPER taking group 67.
    bool has[8] = {};
    enum { X1, Y1, X2, Y2, R, A0, A1, PAPER };
    double v[8] = {};
    // Extrusion direction from groups 210, 220 and 230, defaulting to +Z so an entity without them
    // is read as lying flat.
    double ext[3] = {0.0, 0.0, 1.0};
};

// Maps the coordinate, radius and angle group codes to Entity slots and gives −1 for every other
// code; readDxf then reads such a code only when it is 67 or 210–230.
int slotOf(int code) {
    switch (code) {
    case 10: return Entity::X1;
    case 20: return Entity::Y1;
    case 11: return Entity::X2;
    case 21: return Entity::Y2;
    case 40: return Entity::R;
    case 50: return Entity::A0;
    case 51: return Entity::A1;
    default: return -1;
    }
}

// True only when the whole trimmed text is an integer: "10" gives 10, while "10x" or an empty line
// is refused because from_chars must stop exactly at the end.
bool parseCode(std::string_view s, int& code) {
    s = trimBlanks(s);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), code);
    return ec == std::errc() && p == s.data() + s.size();
}

struct Builder {
    const DxfOptions& o;
    MeasureList& out;
    DxfInfo& info;
    // 1000 for millimetre drawings, 25400 for inch drawings, so 2.5 drawing units become 2500 or
    // 63500 µm.
    double scale;      // µm per drawing unit
    double aidFactor;  // aid size per µm of radius
    // Diameter key → number of the first circle with that diameter, so circles of equal diameter
    // share the name T<n>.
    std::unordered_map<long long, int> diameterNames;

    void skip(const std::string& why) {
        ++info.skipped;
        ++info.skippedKinds[why];
    }

    // Example: calX = calY = 100 px/mm gives aidFactor 1000, so a 500 µm radius gives 500000; the
    // rounded value is clamped into the int range before the cast.
    int aidSize(double radiusUm) const {
        const double v = std::llround(radiusUm * aidFactor);
        return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
    }

    void setPoint(MeasureRecord& r, int slot, double x, double y) {
        r.x[static_cast<std::size_t>(slot)] = x;
        r.y[static_cast<std::size_t>(slot)] = y;
    }

    // False with a reason for a refused value.
    bool finish(const Entity& e, std::string& why) {
        // Returns true after a skip so the read goes on; false is kept for a refused value or a
        // failed append, which end the read.
        const bool circle = e.type == "CIRCLE", arc = e.type == "ARC", line = e.type == "LINE", point = e.type == "POINT";
        if (!circle && !arc && !line && !point) {
            skip(e.type.empty() ? "(unnamed)" : e.type);
            return true;
        }
        // Group 67 with value 1 marks paper space; an absent group 67 or the value 0 means model
        // space.
        if (e.has[Entity::PAPER] && e.v[Entity::PAPER] == 1.0) {
            skip("paper space");
            return true;
        }
        auto need = [&](std::initializer_list<int> slots) {
            for (int s : slots)
                if (!e.has[s]) return false;
            return true;
        };
        // Each kind needs its own groups: centre and radius for CIRCLE, the same plus both angles
        // for ARC, both ends for LINE, one point for POINT.
        if ((circle && !need({Entity::X1, Entity::Y1, Entity::R})) || (arc && !need({Entity::X1, Entity::Y1, Entity::R, Entity::A0, Entity::A1})) ||
            (line && !need({Entity::X1, Entity::Y1, Entity::X2, Entity::Y2})) || (point && !need({Entity::X1, Entity::Y1}))) {
            skip(e.type + " incomplete");
            return true;
        }
        // Slots 0–6 only: coordinates and radius are checked after scaling to µm, the two angles
        // A0 and A1 as given in degrees; PAPER was handled above.
        for (int i = 0; i < 7; ++i)
            if (e.has[i] && !importableValue(e.v[i] * (i >= Entity::A0 ? 1.0 : scale))) {
                why = e.type + ": a value is not a finite number within 10^9 um";
                return false;
            }
        double mirror = 1.0;
        if (circle || arc) {
            const double n = std::hypot(e.ext[0], e.ext[1], e.ext[2]);
            // Only an extrusion along ±Z within a relative 1e-9 is accepted; a zero vector fails
            // !(n > 0) and is skipped as extruded too.
            if (!(n > 0) || std::fabs(e.ext[0]) > 1e-9 * n || std::fabs(e.ext[1]) > 1e-9 * n) {
                skip(e.type + " extruded");
                return true;
            }
            // (0,0,−1) maps object coordinates to world coordinates as x → −x, so only the
            // centre's X changes sign below.
            mirror = e.ext[2] < 0 ? -1.0 : 1.0;
            // Tested after the extrusion, so an extruded circle with radius 0 is counted as
            // extruded.
            if (!(e.v[Entity::R] > 0)) {
                skip(e.type + " radius <= 0");
                return true;
            }
        }
        // The record is built in place in the list's ready slot and becomes part of the list only
        // through appendRecord below.
        MeasureRecord& r = out.nextSlot();
        r = importRecord();
        const double cx = mirror * e.v[Entity::X1] * scale, cy = e.v[Entity::Y1] * scale;
        if (circle) {
            const double rad = e.v[Entity::R] * scale;
            r.kind = o.circleMethod;
            setPoint(r, 0, cx, cy);
            r.value1 = 2.0 * rad;
            r.aidSize1[0] = r.aidSize2[0] = aidSize(rad);
            // Methods 2 and 102 also get three points on the circle, at 0°, 120° and 240° around
            // the centre, in slots 1–3.
            if (o.circleMethod == 2 || o.circleMethod == 102)
                for (int k = 0; k < 3; ++k) {
                    const double a = k * 120.0 * std::numbers::pi / 180.0;
                    setPoint(r, k + 1, cx + rad * std::cos(a), cy + rad * std::sin(a));
                }
            // The diameter in tenths of a µm is the key: circles of 5 mm, 3 mm and 5 mm read in
            // that order are named T1, T2, T1.
            const long long key = std::llround(r.value1 * 10.0);
            auto [it, fresh] = diameterNames.emplace(key, static_cast<int>(diameterNames.size()) + 1);
            setImportName(r, "T" + std::to_string(it->second));
            ++info.circles;
        } else if (arc) {
            const double rad = e.v[Entity::R] * scale;
            double s = e.v[Entity::A0], en = e.v[Entity::A1];
            if (mirror < 0) {  // the arc runs counter-clockwise from 180 − e to 180 − s in the world
                // Example: s = 10, e = 80 mirrored gives 100 to 170; a negative result is moved up
                // by 360.
                const double ws = 180.0 - en, we = 180.0 - s;
                s = ws < 0 ? ws + 360.0 : ws;
                en = we < 0 ? we + 360.0 : we;
            }
            double span, mid;
            // An end below the start means the arc passes 0°: s = 350, e = 20 gives span 30 and
            // mid 365, which the cosine treats as 5°.
            if (s <= en) {
                span = en - s;
                mid = (s + en) / 2.0;
            } else {
                span = en + 360.0 - s;
                mid = (en + 360.0 + s) / 2.0;
                if (s > 360.0) s -= 360.0;
            }
            // Kind 103 keeps the radius in value1 and the span in degrees in value2, with the
            // start, middle and end points in slots 1–3.
            r.kind = 103;
            setPoint(r, 0, cx, cy);
            r.value1 = rad;
            r.value2 = span;
            r.aidSize1[0] = r.aidSize2[0] = aidSize(rad);
            const double angles[3] = {s, mid, en};
            for (int k = 0; k < 3; ++k) {
                const double a = angles[k] * std::numbers::pi / 180.0;
                setPoint(r, k + 1, cx + rad * std::cos(a), cy + rad * std::sin(a));
            }
            ++info.arcs;
        } else if (line) {
            const double x1 = e.v[Entity::X1] * scale, y1 = e.v[Entity::Y1] * scale;
            const double x2 = e.v[Entity::X2] * scale, y2 = e.v[Entity::Y2] * scale;
            // Kind 111: the ends go to slots 1 and 2, the midpoint to slot 0 as the result
            // position, the length to value1.
            r.kind = 111;
            setPoint(r, 1, x1, y1);
            setPoint(r, 2, x2, y2);
            setPoint(r, 0, (x1 + x2) / 2.0, (y1 + y2) / 2.0);
            r.value1 = std::hypot(x2 - x1, y2 - y1);
            ++info.lines;
        } else {
            // Kind 101: the point alone, in slot 0.
            r.kind = 101;
            setPoint(r, 0, e.v[Entity::X1] * scale, e.v[Entity::Y1] * scale);
            ++info.points;
        }
        r.id = out.nextId;
        if (!out.appendRecord()) {
            why = "out of memory";
            return false;
        }
        return true;
    }
};

}  // namespace

// Walks the std::map, so the kinds come out sorted by name, each one as "name count".
std::string skippedText(const DxfInfo& info) {
    std::string s;
    for (const auto& [k, n] : info.skippedKinds) {
        if (!s.empty()) s += ", ";
        s += k + " " + std::to_string(n);
    }
    return s;
}

// Each loop turn consumes a code line and its value line; an error from the line reader is
// returned before the end-of-file refusals.
std::optional<LineError> readDxf(std::string_view text, const DxfOptions& o, MeasureList& out, DxfInfo& info) {
    if (text.substr(0, kBinarySentinel.size()) == kBinarySentinel) return LineError{1, kBinaryDxfMessage};
    const double scale = o.inchDrawing ? 25400.0 : 1000.0;
    // The geometric mean of the two calibrations; a zero or non-finite result (a negative product
    // gives NaN) leaves aidFactor at 0, and then every aid size is 0.
    const double mag = std::sqrt(o.calX * o.calY);
    // Radius in pixels (mean calibration) stored as an aid size: ÷ magnification × 10⁶, per µm of radius.
    const double aidFactor = mag > 0 && std::isfinite(mag) ? (o.calX + o.calY) / 2.0 / 1000.0 / mag * 1e6 : 0.0;
    Builder b{o, out, info, scale, aidFactor, {}};
    reserveForLines(text, out, 8);  // a POINT, the shortest entity, takes 8 lines
    const CNumbers cNumbers;

    enum class Section { None, Header, Entities, Other };
    Section section = Section::None;
    bool awaitingName = false;  // after 0/SECTION: the 2 group names it
    std::string headerVar;
    std::optional<Entity> entity;
    std::string why;

    LineReader lines(text);
    std::string_view codeLine, value;
    while (lines.next(codeLine)) {
        const int codeNo = lines.number();
        int code = 0;
        // A code line that is not an integer ends the read, except a blank line outside every
        // section while no section name is awaited.
        if (!parseCode(codeLine, code)) {
            if (codeLine.find_first_not_of(" \t") == std::string_view::npos && section == Section::None && !awaitingName)
                continue;  // blank lines between the sections of hand-written files
            return LineError{codeNo, "the group code \"" + std::string(codeLine.substr(0, 40)) + "\" is not an integer"};
        }
        // Every code needs a value line after it; a text ending right after a code is refused at
        // that code's line.
        if (!lines.next(value)) {
            if (lines.error()) return *lines.error();
            return LineError{codeNo, "unexpected end of file (group " + std::to_string(code) + " without a value)"};
        }
        value = trimBlanks(value);
        if (code == 0) {
            // A group 0 ends the entity gathered so far, so it is built before anything new
            // starts; its refusal points at the line of its own group 0.
            if (entity) {
                if (!b.finish(*entity, why)) return LineError{entity->line, why};
                entity.reset();
            }
            awaitingName = false;
            // EOF inside an open section is refused; otherwise it ends the loop, and nothing after
            // it is read.
            if (value == "EOF") {
                if (section != Section::None) return LineError{codeNo, "unexpected end of file"};
                section = Section::None;
                break;
            }
            // Sections do not nest: a SECTION before the ENDSEC of the one before it is refused.
            if (value == "SECTION") {
                if (section != Section::None) return LineError{codeNo, "a section begins inside a section"};
                section = Section::Other;
                awaitingName = true;
                continue;
            }
            if (value == "ENDSEC") {
                section = Section::None;
                continue;
            }
            // A group 0 outside ENTITIES starts no entity, so the groups after it in other
            // sections are passed over by the !entity test.
            if (section == Section::Entities) {
                entity.emplace();
                entity->type.assign(value.substr(0, 40));
                entity->line = codeNo;
            }
            continue;
        }
        // Only the group 2 right after 0/SECTION names a section; TABLES, BLOCKS, OBJECTS and any
        // other name become Other and are read past.
        if (awaitingName && code == 2) {
            section = value == "HEADER" ? Section::Header : value == "ENTITIES" ? Section::Entities : Section::Other;
            awaitingName = false;
            continue;
        }
        // A 9 group names the header variable and a later 70 group gives its value; only $INSUNITS
        // is kept, and an unreadable value leaves insUnits as it was.
        if (section == Section::Header) {
            if (code == 9) headerVar.assign(value.substr(0, 64));
            else if (code == 70 && headerVar == "$INSUNITS") {
                int u = -1;
                if (parseCode(value, u)) info.insUnits = u;
            }
            continue;
        }
        if (!entity) continue;
        const int slot = slotOf(code);
        // Only these groups are parsed; other groups of an entity (layer, Z and the like) are not
        // read, so their values are never refused.
        if (slot >= 0 || code == 67 || code == 210 || code == 220 || code == 230) {
            double v = 0;
            if (!parseWholeNumber(value, v)) {
                return LineError{lines.number(), "\"" + std::string(value.substr(0, 40)) + "\" is not a number (group " +
                                                     std::to_string(code) + ")"};
            }
            if (slot >= 0) {
                entity->v[slot] = v;
                entity->has[slot] = true;
            } else if (code == 67) {
                entity->v[Entity::PAPER] = v;
                entity->has[Entity::PAPER] = true;
            } else {
                // 210, 220 and 230 map to ext[0], ext[1] and ext[2].
                entity->ext[(code - 210) / 10] = v;
            }
        }
    }
    if (lines.error()) return *lines.error();
    // A text that stops inside a section is refused; one that stops after its last ENDSEC without
    // an EOF is accepted.
    if (section != Section::None) return LineError{lines.number(), "unexpected end of file"};
    // $INSUNITS serves only for this note; the scale stays as the options set it.
    if (info.insUnits == 1 && !o.inchDrawing)
        info.notes.push_back("the drawing says inches ($INSUNITS 1); read as millimetres (--drawing-unit inch reads inches)");
    return std::nullopt;
}

}  // namespace z9::programs
