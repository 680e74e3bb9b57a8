#pragma once
// Records computed from other records: the relation kinds 211–220, which refer to two records by id
// (topLight[1], topLight[2]), and the origin-dependent kinds 24–26, which follow their origin record.
#include "data/measure_list.h"

namespace z9 {

// Recomputes the relation record at `position` in place from the two records it refers to (the first
// records of the list with those ids). Only the fields the kind computes are written. Returns false,
// leaving the record unchanged, when the position holds no relation kind 211–220 or one of the two
// referenced records is not in the list.
// A caller that recomputes many relations in one pass (the re-check) builds one IdIndex of the list
// and passes it, so each lookup is constant time; ids must not change in between.
bool computeRelation(MeasureList& list, int position, const IdIndex* ids = nullptr);

// True when `kind` follows its origin record (24 point to origin, 25 line edge to origin, 26 line
// centre to origin).
inline bool isOriginKind(int kind) { return kind == 24 || kind == 25 || kind == 26; }

// True when the origin of the record at `position` counts: 0 < originNo <= position + 1.
bool originCounts(const MeasureList& list, int position);

// Recomputes an origin-dependent record (kinds 24–26) from its origin record; without a valid origin
// the origin point is (0, 0). Kind 24 takes `currentZ` (µm) as its result Z. Other kinds are left
// alone (false).
bool recomputeOriginKind(MeasureList& list, int position, double currentZ);

}  // namespace z9
