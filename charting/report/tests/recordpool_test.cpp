// The pool that the report's executions, trades and side records come
// from: slots are reused, emptied blocks are kept for the next model (as
// many as the last one used, within a bound) and the rest go back, and a
// model build leaves no record behind.
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "ReportRecordPool.h"

namespace {

using rpttest::Fill;
using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::ReportTest;
using rpttest::Trade;

// Six doubles make 48 bytes. The size must stay a multiple of the strictest alignment, because the
// tests below work out block sizes as 1024 * sizeof(Record), which holds only if slots need no
// padding.
struct Record {
  double values[6];
};
static_assert(sizeof(Record) % alignof(std::max_align_t) == 0, "a slot is one record wide");

TEST(ReportRecordPool, SlotsAreReusedAndBlocksGoBackWithTheLastRecord) {
  CRecordPool pool(sizeof(Record));
  std::vector<void*> slots;
  // Two blocks hold 2048 slots, so 2500 records need a third one that is partly filled.
  for (int i = 0; i < 2500; ++i) slots.push_back(pool.Allocate(sizeof(Record)));
  EXPECT_EQ(pool.Live(), 2500u);
  EXPECT_EQ(pool.Blocks(), 3u) << "1024 slots a block";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Each pair is compared, about three million comparisons, so a slot handed out twice is found
    // wherever the two calls lie.
    for (std::size_t j = i + 1; j < slots.size(); ++j) ASSERT_NE(slots[i], slots[j]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % alignof(std::max_align_t), 0u);
  }
  // Freed slots serve the next records before a block is added.
  for (int i = 0; i < 1000; ++i) {
    pool.Free(slots.back(), sizeof(Record));
    slots.pop_back();
  }
  // After the frees 1500 records live, and 1600 more make 3100. Three blocks hold 3072, so 28
  // records need a fourth block; without reuse of the freed slots the count would be higher.
  for (int i = 0; i < 1600; ++i) slots.push_back(pool.Allocate(sizeof(Record)));
  EXPECT_EQ(pool.Live(), 3100u);
  EXPECT_EQ(pool.Blocks(), 4u);
  // A larger record (of a derived class) is the heap's.
  void* large = pool.Allocate(sizeof(Record) + 64);
  EXPECT_EQ(pool.Live(), 3100u);
  // Free is given the size again because it tells a pool slot from a heap record. It must be the
  // size that was passed to Allocate.
  pool.Free(large, sizeof(Record) + 64);
  pool.Free(nullptr, sizeof(Record));
  for (void* slot : slots) pool.Free(slot, sizeof(Record));
  EXPECT_EQ(pool.Live(), 0u);
  EXPECT_EQ(pool.Blocks(), 0u);
  EXPECT_EQ(pool.Kept(), 4u) << "emptied blocks kept for the next records";
  // And it starts again in a kept block; a smaller use keeps only its own.
  void* again = pool.Allocate(sizeof(Record));
  EXPECT_EQ(pool.Blocks(), 1u);
  EXPECT_EQ(pool.Kept(), 3u);
  pool.Free(again, sizeof(Record));
  EXPECT_EQ(pool.Blocks(), 0u);
  // This last use needed one block, so one is kept and the other three kept blocks are given up.
  EXPECT_EQ(pool.Kept(), 1u);
}

// The width is the size rounded up to the alignment, and at least that of a pointer: 20 aligned to
// 8 becomes 24, 24 aligned to 16 becomes 32, and 4 aligned to 4 becomes 8.
TEST(ReportRecordPool, SlotsAreAsWideAsTheAlignmentAsks) {
  struct Case {
    std::size_t size, align, width;
  } cases[] = {{24, 8, 24}, {20, 8, 24}, {24, 16, 32}, {4, 4, 8}, {72, 8, 72}, {296, 8, 296}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.align);
    CRecordPool pool(c.size, CRecordPool::kKeptBytes, c.align);
    // In a new pool the first two slots are neighbours in one block, so the distance between them
    // is the width of a slot.
    char* first = static_cast<char*>(pool.Allocate(c.size));
    char* second = static_cast<char*>(pool.Allocate(c.size));
    EXPECT_EQ(static_cast<std::size_t>(second - first), c.width) << "slots one after the other in a block";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % std::max<std::size_t>(c.align, alignof(void*)), 0u);
    pool.Free(first, c.size);
    pool.Free(second, c.size);
  }
}

TEST(ReportRecordPool, AHoldingThreadMakesAndFreesWhileOtherThreadsWait) {
  CRecordPool pool(sizeof(Record));
  std::atomic<bool> otherDone{false};
  // The thread object is declared outside the scope of the holds because it can be joined only
  // after they end. A join inside would wait for a thread that waits for the hold.
  std::thread other;
  {
    CRecordPool::Hold hold(pool);
    CRecordPool::Hold again(pool);  // a hold within a hold of the same thread
    std::vector<void*> slots;
    for (int i = 0; i < 1500; ++i) slots.push_back(pool.Allocate(sizeof(Record)));
    EXPECT_EQ(pool.Live(), 1500u);
    EXPECT_EQ(pool.Blocks(), 2u);
    other = std::thread([&] {
      void* slot = pool.Allocate(sizeof(Record));
      pool.Free(slot, sizeof(Record));
      otherDone = true;
    });
    for (void* slot : slots) pool.Free(slot, sizeof(Record));
    EXPECT_EQ(pool.Live(), 0u);
    EXPECT_EQ(pool.Kept(), 2u);
    // All slots are free by now, yet the other thread still waits: the end of the outer hold lets
    // it in, not a free slot.
    EXPECT_FALSE(otherDone) << "the other thread's record waits for the hold";
  }
  other.join();
  EXPECT_TRUE(otherDone);
  EXPECT_EQ(pool.Live(), 0u);
  EXPECT_EQ(pool.Kept(), 1u) << "the other thread's record took a kept block, which stays";
}

TEST(ReportRecordPool, KeptBlocksAreBoundedAndServeTheNextRecordsFirst) {
  const std::size_t block = 1024 * sizeof(Record);
  // Only whole blocks within the byte bound are kept, and no more than were in use. One byte short
  // of a block keeps none, two blocks' worth keeps 2 of 3, and ten blocks' worth keeps 3.
  struct Case {
    std::size_t keptBytes, used, kept;
  } cases[] = {{0, 3, 0}, {block - 1, 3, 0}, {block, 3, 1}, {2 * block, 3, 2}, {10 * block, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keptBytes);
    CRecordPool pool(sizeof(Record), c.keptBytes);
    std::vector<void*> slots;
    for (std::size_t i = 0; i < c.used * 1024; ++i) slots.push_back(pool.Allocate(sizeof(Record)));
    ASSERT_EQ(pool.Blocks(), c.used);
    for (void* slot : slots) pool.Free(slot, sizeof(Record));
    slots.clear();
    EXPECT_EQ(pool.Kept(), c.kept);
    // The next records take the kept blocks before the heap is asked.
    slots.push_back(pool.Allocate(sizeof(Record)));
    // The first new record takes one kept block into use. With two kept, one is left; with none
    // kept, the block comes from the heap and the count stays 0.
    EXPECT_EQ(pool.Kept(), c.kept == 0 ? 0 : c.kept - 1);
    while (slots.size() < c.used * 1024) slots.push_back(pool.Allocate(sizeof(Record)));
    EXPECT_EQ(pool.Blocks(), c.used);
    EXPECT_EQ(pool.Kept(), 0u);
    for (void* slot : slots) pool.Free(slot, sizeof(Record));
    EXPECT_EQ(pool.Kept(), c.kept);
  }
}

TEST(ReportRecordPool, AllRecordsGoBackAtOnceOnlyWhenNoOtherLives) {
  // FreeAll succeeds only if the given number is above zero and equals the number of live records.
  // Given 2 or 4 with three alive it returns false and releases nothing.
  struct Case {
    std::size_t made, freed;
    bool all;
  } cases[] = {{0, 0, false}, {3, 3, true}, {3, 2, false}, {3, 4, false}, {1500, 1500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.made << " made, " << c.freed << " freed");
    CRecordPool pool(sizeof(Record));
    std::vector<void*> slots;
    for (std::size_t i = 0; i < c.made; ++i) slots.push_back(pool.Allocate(sizeof(Record)));
    const std::size_t blocks = pool.Blocks();
    EXPECT_EQ(pool.FreeAll(c.freed), c.all);
    if (c.all) {
      EXPECT_EQ(pool.Live(), 0u);
      EXPECT_EQ(pool.Blocks(), 0u);
      EXPECT_EQ(pool.Kept(), blocks) << "the blocks are kept as after freeing each record";
      // The slots went back with FreeAll, so their pointers must not be freed again one by one.
      continue;
    }
    EXPECT_EQ(pool.Live(), c.made) << "nothing freed";
    // After a refusal the records are still the caller's and have to be freed singly.
    for (void* slot : slots) pool.Free(slot, sizeof(Record));
    EXPECT_EQ(pool.Live(), 0u);
  }
}

// A record class of its own pool, as the model's are.
struct PoolRecord final {
  // The class is final, so no larger derived object comes through here and each request has the
  // size the pool was made for.
  static void* operator new(std::size_t size) { return RecordPoolOf<PoolRecord>().Allocate(size); }
  static void operator delete(void* record, std::size_t size) { RecordPoolOf<PoolRecord>().Free(record, size); }
  double value = 0;
};

TEST(ReportRecordPool, ListsOfRecordsAreEmptiedWhetherOrNotOtherRecordsLive) {
  CRecordPool& pool = RecordPoolOf<PoolRecord>();
  for (const bool otherLives : {false, true}) {
    SCOPED_TRACE(otherLives ? "another record lives" : "the lists hold every record");
    std::vector<std::unique_ptr<PoolRecord>> first, second;
    for (int i = 0; i < 1100; ++i) (i % 3 ? first : second).push_back(std::make_unique<PoolRecord>());
    // A null entry holds no record. If it were counted, the 1100 records would seem to be 1101,
    // exactly the number alive in the second round, and the other record would be released with
    // the lists.
    first.push_back(nullptr);
    auto other = otherLives ? std::make_unique<PoolRecord>() : nullptr;
    FreeRecords<PoolRecord>(first, second);
    EXPECT_TRUE(first.empty() && second.empty());
    EXPECT_EQ(pool.Live(), otherLives ? 1u : 0u);
    other.reset();
    EXPECT_EQ(pool.Live(), 0u);
    EXPECT_EQ(pool.Blocks(), 0u);
  }
}

TEST_F(ReportTest, AModelsRecordsComeFromThePoolsAndGoBackWithIt) {
  CRecordPool& executions = RecordPoolOf<CExecutionRecord>();
  CRecordPool& trades = RecordPoolOf<CTradeRecord>();
  CRecordPool& sides = RecordPoolOf<CTradeSideStats>();
  // The pools are shared by the whole process, so records of other tests may still live. The
  // counts are therefore checked as differences from these starting values.
  const std::size_t before[3] = {executions.Live(), trades.Live(), sides.Live()};
  {
    HandRun h(kWeek);
    h.run.tradeLogs = {Trade(0, 2, 100, "20240108", 0, 105, "20240110", 0, 10, 1),
                       Trade(2, 1, 105, "20240110", 0, 0, nullptr, 0, 0, 3)};
    h.run.systemSignals = {Fill(0, 2, 100, "20240108", 0, 1), Fill(1, 2, 105, "20240110", 0, 2),
                           Fill(2, 1, 105, "20240110", 0, 3)};
    auto model = h.Build();
    EXPECT_EQ(executions.Live() - before[0], 3u);
    EXPECT_EQ(trades.Live() - before[1], 2u);
    EXPECT_EQ(sides.Live() - before[2], 2u);
    // A copy made with new takes a slot of the same pool. It is declared after the model and
    // therefore destroyed before it, and both are gone when the scope closes.
    auto copy = std::make_unique<CTradeRecord>(*model->GetTrades()[0]);
    EXPECT_EQ(trades.Live() - before[1], 3u);
    EXPECT_EQ(copy->netProfit, 10);
  }
  EXPECT_EQ(executions.Live(), before[0]);
  EXPECT_EQ(trades.Live(), before[1]);
  EXPECT_EQ(sides.Live(), before[2]);
  // The block counts can be checked only if no other record was alive at the start, since a single
  // live record keeps its block in use.
  if (before[0] + before[1] + before[2] == 0) {
    EXPECT_EQ(executions.Blocks() + trades.Blocks() + sides.Blocks(), 0u) << "no block in use after the last record";
    EXPECT_EQ(executions.Kept() + trades.Kept() + sides.Kept(), 3u) << "the model's one block each is kept";
  }
}

}  // namespace
