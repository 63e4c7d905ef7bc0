#pragma once
// Storage for the report's records of one kind (executions, trades, side
// records): a report of many trades makes and frees them by the hundred
// thousand, each on its own, and the general heap's cost per record was a
// good part of a model build. The pool hands out slots of one size from
// blocks it takes from the heap and takes freed slots back for the next
// record. When its last record is freed, the emptied blocks are kept for the
// next model, as many as the model just freed used (at most kKeptBytes of
// them), and the rest go back to the heap: a report built again finds its
// memory ready instead of asking the heap (and the kernel, once the heap has
// given the freed blocks back) for it anew. Records of a larger (derived)
// class go to the heap as usual. A loop that makes or frees many records
// holds the pool (CRecordPool::Hold) instead of taking its lock for each.
// A model that frees all the records of a pool gives their blocks back whole
// (FreeRecords) instead of each slot on its own.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

class CRecordPool {
 public:
  static constexpr std::size_t kSlotsPerBlock = 1024;
  static constexpr std::size_t kKeptBytes = std::size_t{64} << 20;
  // Slots of the size rounded up to the alignment (a power of two, at least
  // that of a pointer, which a free slot holds).
  explicit CRecordPool(std::size_t size, std::size_t keptBytes = kKeptBytes,
                       std::size_t align = alignof(std::max_align_t))
      : size_(RoundUp(size, align)), mostKept_(keptBytes / (size_ * kSlotsPerBlock)) {}
  CRecordPool(const CRecordPool&) = delete;
  CRecordPool& operator=(const CRecordPool&) = delete;

  // Holds the pool for the calling thread while it lives: the thread's
  // records are made and freed without the lock, other threads wait.
  // Holds within a hold of the same thread add nothing.
  class Hold {
   public:
    explicit Hold(CRecordPool& pool) : pool_(pool.HeldHere() ? nullptr : &pool) {
      if (!pool_) return;
      Lock::Take(pool_->busy_);
      pool_->holder_.store(&ThreadMark(), std::memory_order_relaxed);
    }
    ~Hold() {
      if (!pool_) return;
      pool_->holder_.store(nullptr, std::memory_order_relaxed);
      pool_->busy_.clear(std::memory_order_release);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CRecordPool* pool_;
  };

  // Throws std::bad_alloc like operator new.
  void* Allocate(std::size_t size) {
    if (size > size_) return ::operator new(size);
    Lock lock(*this);
    void* slot = free_;
    if (slot) {
      free_ = *static_cast<void**>(slot);
    } else {
      if (next_ == end_) Grow();
      slot = next_;
      next_ += size_;
    }
    ++live_;
    return slot;
  }

  void Free(void* slot, std::size_t size) {
    if (!slot) return;
    if (size > size_) {
      ::operator delete(slot);
      return;
    }
    Lock lock(*this);
    *static_cast<void**>(slot) = free_;
    free_ = slot;
    if (--live_ == 0) Release();
  }

  // Frees that many records at once when they are all the records made from
  // the pool (of its own size): their slots are not threaded back one by
  // one, the blocks go back whole. False, and nothing freed, when other
  // records live (or there is none).
  bool FreeAll(std::size_t count) {
    Lock lock(*this);
    if (count == 0 || count != live_) return false;
    live_ = 0;
    Release();
    return true;
  }

  // Records now made from the pool (for tests).
  std::size_t Live() {
    Lock lock(*this);
    return live_;
  }
  // Blocks that slots are now handed out from, and emptied blocks kept.
  std::size_t Blocks() {
    Lock lock(*this);
    return blocks_.size();
  }
  std::size_t Kept() {
    Lock lock(*this);
    return kept_.size();
  }

 private:
  static std::size_t RoundUp(std::size_t size, std::size_t align) {
    if (align < alignof(void*)) align = alignof(void*);
    const std::size_t atLeast = size < sizeof(void*) ? sizeof(void*) : size;
    return (atLeast + align - 1) / align * align;
  }

  [[gnu::noinline]] void Grow() {
    blocks_.reserve(blocks_.size() + 1);
    // Release keeps at most as many blocks as are in use: it never asks the
    // heap for room.
    kept_.reserve(blocks_.size() + 1);
    char* block;
    if (!kept_.empty()) {
      block = kept_.back();
      kept_.pop_back();
    } else {
      block = static_cast<char*>(::operator new(size_ * kSlotsPerBlock));
    }
    blocks_.push_back(block);
    next_ = block;
    end_ = block + size_ * kSlotsPerBlock;
  }

  // Out of line: Free stays small enough to be inlined into every record
  // class's operator delete.
  [[gnu::noinline]] void Release() {
    const std::size_t keep = blocks_.size() < mostKept_ ? blocks_.size() : mostKept_;
    // Blocks kept before and not taken by this model go first.
    while (kept_.size() > keep) {
      ::operator delete(kept_.back());
      kept_.pop_back();
    }
    for (char* block : blocks_) {
      if (kept_.size() < keep) {
        kept_.push_back(block);
      } else {
        ::operator delete(block);
      }
    }
    blocks_.clear();
    free_ = nullptr;
    next_ = end_ = nullptr;
  }

  // One address for each thread while it runs.
  static const char& ThreadMark() {
    static thread_local const char mark = 0;
    return mark;
  }
  // Whether the calling thread holds the pool: only that thread stores its
  // own mark, so another thread never reads its own there.
  bool HeldHere() const { return holder_.load(std::memory_order_relaxed) == &ThreadMark(); }

  // Held for a few instructions only (a slot taken or given back, a block
  // added), so a waiting thread spins; not taken by the thread that holds
  // the pool.
  class Lock {
   public:
    explicit Lock(CRecordPool& pool) : flag_(pool.HeldHere() ? nullptr : &pool.busy_) {
      if (flag_) Take(*flag_);
    }
    ~Lock() {
      if (flag_) flag_->clear(std::memory_order_release);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    static void Take(std::atomic_flag& flag) {
      while (flag.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }

   private:
    std::atomic_flag* flag_;
  };

  const std::size_t size_;
  const std::size_t mostKept_;  // blocks
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::atomic<const char*> holder_{nullptr};
  void* free_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t live_ = 0;
  std::vector<char*> blocks_;
  std::vector<char*> kept_;
};

// Passes over a list of records read them from memory one after the other,
// each in a pool slot some hundred bytes wide: the records this many places
// ahead in the list are asked for while the current one is read.
inline constexpr std::size_t kRecordsAhead = 8;

// Asks for the cache lines of a record from its start to the end of one of
// its fields (the fields a pass reads lie at the record's front).
template <class Record, class Field>
inline void PrefetchRecord(const Record& record, Field Record::*last) {
  constexpr std::uintptr_t kLine = 64;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(&record) & ~(kLine - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(&(record.*last) + 1);
  for (std::uintptr_t line = begin; line < end; line += kLine) __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The pool of a record class; made on first use and never destroyed, so
// that records freed late in the program's exit still find it. Its slots
// are as wide as the class's alignment asks (the blocks are aligned for
// any object): records read by the hundred thousand in passes over a list
// take no more memory than their size.
// Inlined into the record classes' operator new and delete (the check that
// it is made is then a load and a branch).
template <class T>
[[gnu::always_inline]] inline CRecordPool& RecordPoolOf() {
  static CRecordPool* pool = new CRecordPool(sizeof(T), CRecordPool::kKeptBytes, alignof(T));
  return *pool;
}

// Room in a list for that many more records at once; without it the
// records still go in one by one.
template <class List>
void ReserveRoom(List& list, std::size_t more) {
  try {
    list.reserve(list.size() + more);
  } catch (const std::exception&) {
  }
}

// Empties lists of owned records of one class (vectors of unique_ptr<T>).
// When they hold every record of the class's pool, the records' blocks go
// back at once: a final class made in the pool's slots whose records need
// no destructor work is freed without reading a record.
template <class T, class... Lists>
void FreeRecords(Lists&... lists) {
  static_assert(std::is_final_v<T> && std::is_trivially_destructible_v<T>,
                "every record is a slot of the pool and ends without destructor work");
  CRecordPool& pool = RecordPoolOf<T>();
  CRecordPool::Hold hold(pool);
  std::size_t count = 0;
  for (const auto* list : {&lists...}) {
    for (const auto& record : *list) count += record != nullptr;
  }
  if (pool.FreeAll(count)) {
    for (auto* list : {&lists...}) {
      for (auto& record : *list) static_cast<void>(record.release());
    }
  }
  (lists.clear(), ...);
}
