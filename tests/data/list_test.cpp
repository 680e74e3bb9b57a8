/*
 * Exercises MeasureList as a growable table of records: appending and inserting through the work
 * record, id lookup, relation dependencies, cascading deletion with one confirmation asked through
 * a ScriptedHost, compaction and clearing. The helpers build zeroed records that carry a kind and
 * id, or two referenced ids in topLight[1] and [2]. add() commits through the same row-based path
 * a measurement uses. Deletion takes two steps: markDeleted only marks records, and compact then
 * removes them and closes the gaps.
 */
#include <gtest/gtest.h>

#include "data/measure_list.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"

namespace z9 {

namespace {
MeasureRecord kindRecord(int kind, int id = 0) {
    MeasureRecord r = MeasureRecord::zero();
    r.kind = kind;
    r.id = id;
    return r;
}
// Relation records hold the ids they reference in topLight slots 1 and 2, narrowed to 16 bits.
MeasureRecord relation(int kind, int idA, int idB) {
    MeasureRecord r = kindRecord(kind);
    r.topLight[1] = static_cast<std::int16_t>(idA);
    r.topLight[2] = static_cast<std::int16_t>(idB);
    return r;
}
// Appends as a measurement would: the record gets id nextId.
void add(MeasureList& list, MeasureRecord r) {
    list.workRecord = r;
    // Row count()+1 is the empty row after the last record, so the commit appends rather than
    // inserts; false means the record is not a checked re-check item.
    list.commitWorkRecord(list.count() + 1, false);
}
}  // namespace

TEST(MeasureList, StartsEmptyWith200ZeroSlotsAndGrowsBy100) {
    MeasureList list;
    EXPECT_EQ(list.capacity(), 200);
    EXPECT_EQ(list.nextId, 1);
    EXPECT_EQ(list.currentKind, 1);
    for (int i = 0; i < 199; ++i) add(list, kindRecord(1));
    EXPECT_EQ(list.capacity(), 200);
    // The list grows by 100 once its last slot is filled. So 199 records still leave capacity at
    // 200, and the 200th raises it to 300, with all new slots empty.
    add(list, kindRecord(1));  // the 200th record reaches the last slot
    EXPECT_EQ(list.count(), 200);
    EXPECT_EQ(list.capacity(), 300);
    for (int i = 200; i < 300; ++i) EXPECT_TRUE(list.at(i).isEmpty());
    EXPECT_EQ(list.at(199).id, 200);
    EXPECT_EQ(list.nextId, 201);
}

TEST(MeasureList, CommitAppendsOnTheEmptyRowAndInsertsBeforeTheSelectedRecord) {
    MeasureList list;
    add(list, kindRecord(1));
    add(list, kindRecord(2));
    list.workRecord = kindRecord(3);
    EXPECT_EQ(list.commitWorkRecord(2, false), 1);  // row 2 = record 2: insert before it
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0).kind, 1);
    EXPECT_EQ(list.at(1).kind, 3);
    EXPECT_EQ(list.at(1).id, 3);
    EXPECT_EQ(list.at(2).kind, 2);
    EXPECT_EQ(list.at(2).id, 2);
    EXPECT_TRUE(list.at(3).isEmpty());
    // A checked re-check item stores nothing.
    EXPECT_EQ(list.commitWorkRecord(4, true), -1);
    EXPECT_EQ(list.count(), 3);
}

TEST(MeasureList, IndexOfIdFindsTheFirstAndDependsOnNeedsARelationWithAnId) {
    MeasureList list;
    add(list, kindRecord(1));           // id 1
    add(list, relation(211, 1, 1));     // id 2
    EXPECT_EQ(list.indexOfId(2), 1);
    EXPECT_EQ(list.indexOfId(7), -1);
    EXPECT_TRUE(list.dependsOn(1, 1));
    EXPECT_FALSE(list.dependsOn(2, 1));
    list.at(1).kind = 111;
    EXPECT_FALSE(list.dependsOn(1, 1));
}

TEST(MeasureList, DeletingARecordWithTwoDependantsAsksOnceAndMarksAllThree) {
    MeasureList list;
    add(list, kindRecord(1));          // 1
    add(list, kindRecord(1));          // 2
    // Records 3 and 4 both reference id 1, so deleting index 0 cascades to them, while ids 2 and 5
    // remain.
    add(list, relation(214, 1, 2));    // 3
    add(list, relation(215, 1, 2));    // 4
    add(list, kindRecord(11));         // 5
    ScriptedHost host;
    list.resetDeleteConfirmation();
    EXPECT_TRUE(list.markDeleted(0, &host));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "NO.1 " + text(6265));
    list.compact();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).id, 2);
    EXPECT_EQ(list.at(1).id, 5);
    EXPECT_TRUE(list.at(2).isEmpty());
}

TEST(MeasureList, ARefusedConfirmationMarksNothing) {
    MeasureList list;
    add(list, kindRecord(1));
    add(list, relation(211, 1, 1));
    ScriptedHost host;
    host.answers = {false};
    list.resetDeleteConfirmation();
    EXPECT_FALSE(list.markDeleted(0, &host));
    EXPECT_EQ(list.at(0).id, 1);
    EXPECT_EQ(list.at(1).id, 2);
    EXPECT_FALSE(list.markDeleted(5, &host));  // past the end
}

TEST(MeasureList, ALongChainOfDependantsIsDeletedWithoutRecursion) {
    MeasureList list;
    add(list, kindRecord(1));
    // Each record references the id before it, forming a chain of 30000; deleting the first must
    // cascade through the whole chain with one question.
    for (int i = 1; i < 30000; ++i) add(list, relation(211, i, i));  // references are 16-bit
    ScriptedHost host;
    list.resetDeleteConfirmation();
    EXPECT_TRUE(list.markDeleted(0, &host));
    EXPECT_EQ(host.questions.size(), 1u);
    list.compact();
    EXPECT_EQ(list.count(), 0);
}

TEST(MeasureList, ClearAndCompactResetWhatTheyShould) {
    MeasureList list;
    for (int i = 0; i < 5; ++i) add(list, kindRecord(1));
    list.recordsPerPart = 4;
    // An id of 0 is what compact treats as a removed record.
    list.at(1).id = 0;
    list.at(3).id = 0;
    list.compact();
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.recordsPerPart, 0);  // the list became shorter than one part
    list.clearList();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.nextId, 1);
    EXPECT_EQ(list.capacity(), 200);
    EXPECT_TRUE(list.at(0).isEmpty());
}

}  // namespace z9
