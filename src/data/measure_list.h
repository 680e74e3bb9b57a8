#pragma once
// The measurement list: the ordered records the grid shows, the files store and the automatic runs
// replay, with the working record a measuring procedure fills and the three original-data records.
//
// Storage: `capacity` reports the slot count the list has allocated (200 at start, grown by 100 each
// time the last slot is reached), and every slot from `count` to `capacity` - 1 is zero. Underneath,
// the slots live in a std::vector whose reserve grows geometrically, so appending 100 000 records
// one by one copies the list only a logarithmic number of times.
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "data/record.h"

namespace z9 {

class OperatorHost;

class MeasureList {
public:
    static constexpr int kInitialCapacity = 200;
    static constexpr int kGrowStep = 100;

    MeasureList();

    int count() const { return count_; }
    int capacity() const { return static_cast<int>(slots_.size()); }
    bool empty() const { return count_ == 0; }

    int nextId = 1;          // id the next appended record gets
    int recordsPerPart = 0;  // records per workpiece for automatic runs; 0: the whole list
    int currentKind = 1;     // kind the measurement in progress will store
    MeasureRecord workRecord = MeasureRecord::zero();
    std::array<MeasureRecord, 3> originalData{MeasureRecord::zero(), MeasureRecord::zero(), MeasureRecord::zero()};

    // Slot access: 0 <= i < capacity(). Slot count() is the zero slot a producer writes before
    // calling appendRecord.
    MeasureRecord& at(int i) { return slots_[static_cast<std::size_t>(i)]; }
    const MeasureRecord& at(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    MeasureRecord& operator[](int i) { return at(i); }
    const MeasureRecord& operator[](int i) const { return at(i); }
    MeasureRecord& nextSlot() { return at(count_); }
    // The records in use, 0 .. count - 1.
    std::span<MeasureRecord> records() { return {slots_.data(), static_cast<std::size_t>(count_)}; }
    std::span<const MeasureRecord> records() const { return {slots_.data(), static_cast<std::size_t>(count_)}; }

    // Commits the record already written into slot count(): count and nextId go up by one, and the
    // storage grows by 100 zero slots when the last slot was reached. When the growth fails the
    // message "Out of Memory : ZTA Measurement Data can't build." is shown (when a host is given),
    // the record is not committed and false is returned; the list stays as it was.
    bool appendRecord(OperatorHost* host = nullptr);
    // Appends a copy of `r` (its id is kept as it is); false when the growth fails.
    bool appendCopy(const MeasureRecord& r, OperatorHost* host = nullptr);

    // The end of every measurement. Nothing happens while the re-check item is checked (returns
    // -1). Otherwise the work record is stored: appended when `selectedRow` is the grid's empty last
    // row (or any row past the records), else inserted before the record of `selectedRow` (1-based
    // grid row = position + 1). The stored record gets id nextId - 1. Returns its position.
    int commitWorkRecord(int selectedRow, bool recheckChecked, OperatorHost* host = nullptr);

    // Position of the first record whose id equals `id`, or -1.
    int indexOfId(int id) const;
    // True when the record at `position` is a relation kind, its own id is not 0, and one of its five
    // references (topLight[1..5]) equals `id`.
    bool dependsOn(int id, int position) const;

    // Marks the record at `position` and, after one confirmation per delete operation (text 6265 as
    // "NO.%d %s"), every later record that depends on it, for deletion (id 0). Returns false when
    // nothing was marked (bad position, already marked, or the confirmation was refused). Call
    // resetDeleteConfirmation() before each delete operation. A null host answers Yes.
    bool markDeleted(int position, OperatorHost* host);
    void resetDeleteConfirmation() { deleteConfirmed_ = false; }
    // Drops the records from `newCount` on (zeroing their slots) and sets nextId: undoes appends of an
    // operation that could not finish.
    void truncate(int newCount, int newNextId);
    // Removes every record whose id is 0, keeping the order; zeroes the freed slots.
    void compact();
    // Zeroes every slot; count and recordsPerPart 0, nextId 1. The capacity stays.
    void clearList();

    // Grows by one whole record: inserts a zero record at `position` (0..count) and commits it;
    // used by the editing commands. False when the growth fails.
    bool insertRecord(int position, const MeasureRecord& r, OperatorHost* host = nullptr);

    // Raised on every change of the records' order, count or ids, so caches (the grid's id index)
    // know when to rebuild.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // Makes room for `n` records in one step (used by bulk readers); does not change capacity().
    void reserveRecords(int n);

private:
    bool growIfFull();
    const std::unordered_map<int, std::vector<int>>& dependantsIndex();
    std::unordered_map<int, std::vector<int>> depIndex_;
    std::uint64_t depIndexVersion_ = 0;
    bool depIndexValid_ = false;
    std::vector<MeasureRecord> slots_;
    int count_ = 0;
    bool deleteConfirmed_ = false;
    std::uint64_t version_ = 0;
};

// Positions by id (the first record with each id), for code that looks up many references at once.
class IdIndex {
public:
    explicit IdIndex(const MeasureList& list) {
        map_.reserve(static_cast<std::size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i) map_.emplace(list.at(i).id, i);
    }
    int position(int id) const {
        auto it = map_.find(id);
        return it == map_.end() ? -1 : it->second;
    }

private:
    std::unordered_map<int, int> map_;
};

}  // namespace z9
