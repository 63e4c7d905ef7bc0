/*
 * Holds byte buffers under different ownership rules and queues them between a socket and its
 * user. The plain block borrows its pointer, the fixed block owns a buffer of set capacity, and
 * managed blocks share one buffer through a common counter. BlockManager owns the buffer for
 * incoming bytes. SparseMemoryManager queues copies in both directions, and its PutInput tells the
 * owning endpoint that a packet is waiting.
 */
#include "hvcomm/DataBlock.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "hvcomm/Endpoint.h"

namespace NEndpoint {

// Copies the pointer, not the bytes: the source buffer must outlive this block.
DataBlock& DataBlock::Assign(const DataBlock& other) {
  if (&other == this) return *this;
  data = other.data;
  length = other.length;
  return *this;
}

// A failed allocation leaves null data with zero length and capacity, so callers test data before
// copying.
void FixedDataBlock::Allocate(int32_t n) {
  data = n > 0 ? new (std::nothrow) char[static_cast<size_t>(n)] : nullptr;
  length = capacity = data ? n : 0;
}

FixedDataBlock::FixedDataBlock(int32_t n) { Allocate(n); }

FixedDataBlock::FixedDataBlock(const char* source, int32_t n) {
  if (!source || n <= 0) return;
  Allocate(n);
  if (data) std::memcpy(data, source, static_cast<size_t>(n));
}

// Keeps the capacity as well as the content: a block of capacity 100 holding 10 bytes gives
// another of capacity 100 with 10 bytes copied.
FixedDataBlock::FixedDataBlock(const FixedDataBlock& other) : DataBlock() {
  if (!other.data || other.capacity == 0) return;
  Allocate(other.capacity);
  if (!data) return;
  length = std::min(other.length, capacity);
  std::memcpy(data, other.data, static_cast<size_t>(length));
}

FixedDataBlock::FixedDataBlock(const DataBlock& view) : FixedDataBlock(view.data, view.length) {}

FixedDataBlock::~FixedDataBlock() { delete[] data; }

// The buffer does not grow: 10 bytes assigned to a capacity of 4 keep the first 4. memmove is
// needed because the view may lie inside this same buffer.
DataBlock& FixedDataBlock::Assign(const DataBlock& other) {
  if (&other == this) return *this;
  if (!other.data || other.length <= 0) {
    length = 0;
    return *this;
  }
  length = std::min(other.length, capacity);
  if (length > 0) std::memmove(data, other.data, static_cast<size_t>(length));
  return *this;
}

FixedDataBlock& FixedDataBlock::Assign(const FixedDataBlock& other) {
  // The cast picks the base overload; without it this method would call itself without end.
  Assign(static_cast<const DataBlock&>(other));
  return *this;
}

ManagedDataBlock::ManagedDataBlock() : count(new int(0)) {}

ManagedDataBlock::ManagedDataBlock(char* buffer, int32_t n) : DataBlock(buffer, n), count(new int(1)) {}

ManagedDataBlock::ManagedDataBlock(const ManagedDataBlock& other)
    : DataBlock(other.data, other.length), count(other.count) {
  ++*count;
}

ManagedDataBlock::ManagedDataBlock(const DataBlock& view) { CopyFrom(view); }

ManagedDataBlock::~ManagedDataBlock() { Release(); }

// Frees the buffer and counter for the last holder (count 1) or an empty block (count 0); any
// other holder just steps off. The block has no counter afterwards until the caller sets one.
void ManagedDataBlock::Release() {
  if (count && *count > 1) {
    --*count;
  } else {
    delete[] data;
    delete count;
  }
  data = nullptr;
  length = 0;
  count = nullptr;
}

void ManagedDataBlock::CopyFrom(const DataBlock& view) {
  if (!view.data || view.length <= 0) {
    data = nullptr;
    length = 0;
    count = new int(0);
    return;
  }
  data = new char[static_cast<size_t>(view.length)];
  std::memcpy(data, view.data, static_cast<size_t>(view.length));
  length = view.length;
  count = new int(1);
}

DataBlock& ManagedDataBlock::Assign(const DataBlock& other) {
  if (&other == this) return *this;
  // Copy first: the view may point into the buffer being released.
  ManagedDataBlock copy(other);
  Release();
  data = copy.data;
  length = copy.length;
  count = copy.count;
  // The buffer and counter now belong to this block; with both pointers null, the destructor of
  // the copy frees nothing.
  copy.data = nullptr;
  copy.count = nullptr;
  return *this;
}

ManagedDataBlock& ManagedDataBlock::Assign(const ManagedDataBlock& other) {
  // An equal counter means that both blocks already share the buffer.
  if (&other == this || other.count == count) return *this;
  Release();
  data = other.data;
  length = other.length;
  count = other.count;
  ++*count;
  return *this;
}

// Frees whatever pointer was assigned last, so those bytes must come from new[] and have no other
// owner.
SelfishDataBlock::~SelfishDataBlock() { delete[] data; }

DataBlock& SelfishDataBlock::Assign(const DataBlock& other) {
  if (&other == this) return *this;
  data = other.data;
  length = other.length;
  return *this;
}

// Does nothing on purpose of that ownership: two blocks with one pointer would both free it.
SelfishDataBlock& SelfishDataBlock::Assign(const SelfishDataBlock&) { return *this; }

BlockManager::BlockManager(MemoryManager* memory) : memoryManager(memory), buffer(new FixedDataBlock(kBufferCapacity)) {}

BlockManager::~BlockManager() { delete buffer; }

// Content beyond a smaller capacity is cut off, and pointers into the old buffer are invalid
// afterwards.
void BlockManager::ResizeBuffer(int newCapacity) {
  auto* next = new FixedDataBlock(newCapacity);
  next->Assign(*buffer);
  delete buffer;
  buffer = next;
}

void MemoryManager::PutInput(const DataBlock&) {
  if (owner) owner->OnPacketReady();
}

SparseMemoryManager::~SparseMemoryManager() {
  for (FixedDataBlock* b : input) delete b;
  for (FixedDataBlock* b : output) delete b;
}

void SparseMemoryManager::PutInput(const DataBlock& view) {
  // Queued before the base call announces it, so a reader answering the notice finds the block.
  input.push_back(new FixedDataBlock(view.data, view.length));
  MemoryManager::PutInput(view);
}

void SparseMemoryManager::PutOutput(const DataBlock& view) { output.push_back(new FixedDataBlock(view.data, view.length)); }

// The caller owns the returned block and must delete it; null means that the queue is empty.
FixedDataBlock* SparseMemoryManager::GetInput() {
  if (input.empty()) return nullptr;
  FixedDataBlock* b = input.front();
  input.pop_front();
  return b;
}

FixedDataBlock* SparseMemoryManager::GetOutput() {
  if (output.empty()) return nullptr;
  FixedDataBlock* b = output.front();
  output.pop_front();
  return b;
}

}  // namespace NEndpoint
