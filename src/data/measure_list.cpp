/*
 * Keeps the measurement records in a vector of zeroed slots, with count_ marking how many are in
 * use: producers write into nextSlot() and commit with appendRecord, which grows the vector
 * through growIfFull. version_ rises on each change of order, count or ids, and dependantsIndex
 * rebuilds its cached map from referenced id to dependant positions only when version_ has moved.
 * Deleting takes two steps: markDeleted sets ids to 0, then compact removes those records.
 * appendCopy and commitWorkRecord clear slot count_ again when the commit fails, so the slots past
 * the records stay zero.
 */
#include "data/measure_list.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <algorithm>
#include <unordered_map>

#include "shell/operator_host.h"
#include "shell/texts.h"

namespace z9 {

namespace {
// Shown through the host by appendRecord when growIfFull cannot allocate.
constexpr const char* kGrowFailed = "Out of Memory : ZTA Measurement Data can't build.";
}

// The list starts with 200 zero slots, so capacity() is 200 before any append.
MeasureList::MeasureList() { slots_.assign(kInitialCapacity, MeasureRecord::zero()); }

void MeasureList::reserveRecords(int n) {
    if (n <= 0) return;
    // Reserves room for the records plus one whole growth step and the spare slot at count_, so
    // the resizes that follow do not reallocate. Only the vector's reserve changes, never its
    // size, so capacity() stays the same.
    std::size_t want = static_cast<std::size_t>(n) + kGrowStep + 1;
    try {
        if (want > slots_.capacity()) slots_.reserve(want);
    } catch (const std::exception&) {
        // Only a hint: the list still grows step by step.
    }
}

bool MeasureList::growIfFull() {
    if (count_ < capacity()) return true;
    try {
        std::size_t want = slots_.size() + kGrowStep;
        // Reserve grows by at least half, for example size 300 with reserve 300: want is 400, but
        // 450 is reserved, so a later step to 500 needs no copy.
        if (want > slots_.capacity()) slots_.reserve(std::max(want, slots_.capacity() + slots_.capacity() / 2));
        // New slots are zero, which keeps every slot from count_ on empty.
        slots_.resize(want, MeasureRecord::zero());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool MeasureList::appendRecord(OperatorHost* host) {
    // count_ goes up first, so growIfFull sees the list as full when the committed record took the
    // last slot, and slot count_ always exists afterwards.
    ++count_;
    if (!growIfFull()) {
        // Undoing the increment leaves count_, nextId and version_ as they were; the bytes the
        // producer wrote into the slot are left to the caller.
        --count_;
        if (host) host->showMessage(kGrowFailed);
        return false;
    }
    ++nextId;
    ++version_;
    return true;
}

bool MeasureList::appendCopy(const MeasureRecord& r, OperatorHost* host) {
    nextSlot() = r;
    if (appendRecord(host)) return true;
    // Zeroes the slot again so a failed append leaves no stray record past count_.
    nextSlot().clear();
    return false;
}

bool MeasureList::insertRecord(int position, const MeasureRecord& r, OperatorHost* host) {
    // Out-of-range positions are clamped: negative inserts at the front, past count_ appends.
    if (position < 0) position = 0;
    if (position > count_) position = count_;
    // Commits the zero slot at the old count_ first, so the storage has room before the records
    // shift.
    if (!appendRecord(host)) return false;
    // Records from `position` on move one slot back, the last one first.
    std::memmove(static_cast<void*>(&slots_[static_cast<std::size_t>(position) + 1]),
                 static_cast<const void*>(&slots_[static_cast<std::size_t>(position)]),
                 sizeof(MeasureRecord) * static_cast<std::size_t>(count_ - 1 - position));
    // For example, with 3 records and position 1, the records at positions 1 and 2 move to 2 and
    // 3, and r lands at 1.
    slots_[static_cast<std::size_t>(position)] = r;
    return true;
}

int MeasureList::commitWorkRecord(int selectedRow, bool recheckChecked, OperatorHost* host) {
    // While re-checking nothing is stored, and -1 tells the caller so.
    if (recheckChecked) return -1;
    // Grid rows are 1-based, so row 3 means position 2; row 0, or any row past count_ such as the
    // empty last row, appends instead.
    const int p = selectedRow - 1;
    MeasureRecord r = workRecord;
    if (p < 0 || p >= count_) {
        nextSlot() = r;
        if (!appendRecord(host)) {
            nextSlot().clear();
            return -1;
        }
        // appendRecord has already raised nextId, so with nextId 5 before the call the record gets
        // id 5 and nextId becomes 6.
        at(count_ - 1).id = nextId - 1;
        return count_ - 1;
    }
    if (!insertRecord(p, r, host)) return -1;
    at(p).id = nextId - 1;
    return p;
}

// Linear scan; returns the first match, so with duplicate ids the earliest position wins.
int MeasureList::indexOfId(int id) const {
    for (int i = 0; i < count_; ++i)
        if (slots_[static_cast<std::size_t>(i)].id == id) return i;
    return -1;
}

bool MeasureList::dependsOn(int id, int position) const {
    if (position < 0 || position >= count_) return false;
    const MeasureRecord& r = at(position);
    // Records of non-relation kinds, and records already marked (id 0), never count as dependants.
    if (r.kind <= 200 || r.id == 0) return false;
    // References sit in topLight[1..5]; element 0 is not a reference.
    for (int k = 1; k < kSlots; ++k)
        if (r.topLight[static_cast<std::size_t>(k)] == id) return true;
    return false;
}

bool MeasureList::markDeleted(int position, OperatorHost* host) {
    // A record that is already marked is refused, so a second call on it returns false without
    // asking again.
    if (position < 0 || position >= count_ || at(position).id == 0) return false;

    const auto& dependants = dependantsIndex();

    // First pass: does the record have any dependant at all? Then one confirmation is needed.
    auto hasDependant = [&](int p) {
        auto it = dependants.find(at(p).id);
        if (it == dependants.end()) return false;
        for (int q : it->second)
            if (q > p && dependsOn(at(p).id, q)) return true;
        return false;
    };
    // deleteConfirmed_ keeps the question to once per delete operation until
    // resetDeleteConfirmation is called.
    if (hasDependant(position) && !deleteConfirmed_) {
        char head[32];
        std::snprintf(head, sizeof head, "NO.%d ", position + 1);
        // With no host there is nothing to ask, and the deletion goes ahead.
        if (host && !host->askYesNo(head + text(6265))) return false;
        deleteConfirmed_ = true;
    }

    // Mark everything reachable from `position` through later dependants.
    std::vector<int> stack{position};
    std::vector<int> toMark;
    while (!stack.empty()) {
        int p = stack.back();
        stack.pop_back();
        const int id = at(p).id;
        // An id already 0 was reached through another path, so each record is expanded once and
        // reference cycles end.
        if (id == 0) continue;
        auto it = dependants.find(id);
        if (it != dependants.end())
            for (int q : it->second)
                if (q > p && dependsOn(id, q)) stack.push_back(q);
        // Only the id changes, so the dependants index built from references stays usable for the
        // later calls of this operation.
        at(p).id = 0;
    }
    // Marking only clears ids, so the dependants index stays valid for the rest of the operation.
    ++version_;
    // Marks the index as current after the version bump, so the next markDeleted in the same
    // operation does not rebuild it.
    depIndexVersion_ = version_;
    return true;
}

const std::unordered_map<int, std::vector<int>>& MeasureList::dependantsIndex() {
    // Returns the cached map while no change has happened since the last build.
    if (depIndexVersion_ == version_ && depIndexValid_) return depIndex_;
    depIndex_.clear();
    for (int q = 0; q < count_; ++q) {
        const MeasureRecord& r = at(q);
        // Only relation records that are still live contribute, the same test dependsOn applies.
        if (r.kind <= 200 || r.id == 0) continue;
        for (int k = 1; k < kSlots; ++k) {
            auto& v = depIndex_[r.topLight[static_cast<std::size_t>(k)]];
            // A record referring to the same id in several slots is listed once, because its
            // position q is pushed as the last entry of that list.
            if (v.empty() || v.back() != q) v.push_back(q);
        }
    }
    depIndexVersion_ = version_;
    depIndexValid_ = true;
    return depIndex_;
}

void MeasureList::truncate(int newCount, int newNextId) {
    if (newCount < 0) newCount = 0;
    // Zeroes the dropped slots; a newCount larger than count_ clears nothing and leaves count_ as
    // it is.
    for (int i = newCount; i < count_; ++i) at(i).clear();
    if (newCount < count_) count_ = newCount;
    // nextId is set even when no record is dropped.
    nextId = newNextId;
    ++version_;
}

void MeasureList::compact() {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (at(i).id == 0) continue;
        // Moving records forward in place keeps their order, because kept never exceeds i.
        if (kept != i) at(kept) = at(i);
        ++kept;
    }
    for (int i = kept; i < count_; ++i) at(i).clear();
    count_ = kept;
    // A per-part count larger than the remaining records falls back to 0, meaning the whole list.
    if (recordsPerPart > count_) recordsPerPart = 0;
    ++version_;
}

void MeasureList::clearList() {
    // Zeroes the whole capacity, not only the records, keeping the rule that unused slots are
    // zero.
    std::memset(static_cast<void*>(slots_.data()), 0, sizeof(MeasureRecord) * slots_.size());
    count_ = 0;
    recordsPerPart = 0;
    nextId = 1;
    ++version_;
}

}  // namespace z9
