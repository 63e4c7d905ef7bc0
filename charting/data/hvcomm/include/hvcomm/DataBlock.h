#pragma once
// Data blocks and packet queues of the socket endpoints.
//
// A DataBlock is a view on bytes it does not own; FixedDataBlock owns a
// buffer of fixed size, ManagedDataBlock shares one by reference count and
// SelfishDataBlock owns whatever it points at. The BlockManager owns an
// endpoint's receive buffer and turns received bytes into packets; the
// MemoryManager keeps the queue of received packets and the queue of
// packets waiting to be sent. Everything runs on the thread of the
// endpoint's window; nothing locks.
#include <cstdint>
#include <deque>

namespace NEndpoint {

class ManagedEndpoint;

class DataBlock {
 public:
  DataBlock() = default;
  DataBlock(char* data, int32_t length) : data(data), length(length) {}
  virtual ~DataBlock() = default;
  // Copies the other block's pointer and length; no bytes are copied.
  virtual DataBlock& Assign(const DataBlock& other);

  char* data = nullptr;
  int32_t length = 0;

 protected:
  DataBlock(const DataBlock&) = default;
  DataBlock& operator=(const DataBlock&) = default;
};

class FixedDataBlock : public DataBlock {
 public:
  explicit FixedDataBlock(int32_t capacity);
  FixedDataBlock(const char* source, int32_t length);
  FixedDataBlock(const FixedDataBlock& other);
  explicit FixedDataBlock(const DataBlock& view);
  FixedDataBlock& operator=(const FixedDataBlock&) = delete;
  ~FixedDataBlock() override;
  // Copy at most capacity bytes; the buffer never grows.
  DataBlock& Assign(const DataBlock& other) override;
  virtual FixedDataBlock& Assign(const FixedDataBlock& other);

  int32_t capacity = 0;

 private:
  void Allocate(int32_t n);
};

class ManagedDataBlock : public DataBlock {
 public:
  ManagedDataBlock();
  // Takes ownership of a buffer allocated with new char[].
  ManagedDataBlock(char* data, int32_t length);
  ManagedDataBlock(const ManagedDataBlock& other);
  explicit ManagedDataBlock(const DataBlock& view);
  ManagedDataBlock& operator=(const ManagedDataBlock&) = delete;
  ~ManagedDataBlock() override;
  DataBlock& Assign(const DataBlock& other) override;
  virtual ManagedDataBlock& Assign(const ManagedDataBlock& other);

  int* count = nullptr;  // shared by every block on the same buffer

 private:
  void Release();
  void CopyFrom(const DataBlock& view);
};

class SelfishDataBlock : public DataBlock {
 public:
  SelfishDataBlock() = default;
  SelfishDataBlock(const SelfishDataBlock&) = delete;
  SelfishDataBlock& operator=(const SelfishDataBlock&) = delete;
  // Frees the data pointer (allocated with new char[]).
  ~SelfishDataBlock() override;
  // Takes over the other block's pointer and length without copying.
  DataBlock& Assign(const DataBlock& other) override;
  virtual SelfishDataBlock& Assign(const SelfishDataBlock& other);
};

class MemoryManager;

class BlockManager {
 public:
  static constexpr int32_t kBufferCapacity = 8912;
  explicit BlockManager(MemoryManager* memoryManager);
  BlockManager(const BlockManager&) = delete;
  BlockManager& operator=(const BlockManager&) = delete;
  virtual ~BlockManager();
  // Called after count bytes were received into the free space. False when
  // the stream cannot be framed any further (the connection is to end).
  virtual bool OnBytesReceived(int count) = 0;
  virtual void ResizeBuffer(int capacity);
  // Where the next received bytes go and how many fit.
  virtual void GetFreeSpace(char** where, int* size) = 0;

  MemoryManager* memoryManager;
  FixedDataBlock* buffer;
};

class MemoryManager {
 public:
  explicit MemoryManager(ManagedEndpoint* owner) : owner(owner) {}
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;
  virtual ~MemoryManager() = default;
  // The base only tells the owner that a packet is ready.
  virtual void PutInput(const DataBlock& view);
  virtual void PutOutput(const DataBlock& view) = 0;
  virtual FixedDataBlock* GetInput() = 0;
  virtual FixedDataBlock* GetOutput() = 0;
  virtual int InputCount() = 0;
  virtual int OutputCount() = 0;

  ManagedEndpoint* owner;
};

class SparseMemoryManager : public MemoryManager {
 public:
  explicit SparseMemoryManager(ManagedEndpoint* owner) : MemoryManager(owner) {}
  ~SparseMemoryManager() override;
  // Queues a copy of the view and tells the owner once.
  void PutInput(const DataBlock& view) override;
  // Queues a copy of the view; nobody is told.
  void PutOutput(const DataBlock& view) override;
  // The front block, owned by the caller from now on; null when empty.
  FixedDataBlock* GetInput() override;
  FixedDataBlock* GetOutput() override;
  int InputCount() override { return static_cast<int>(input.size()); }
  int OutputCount() override { return static_cast<int>(output.size()); }

  std::deque<FixedDataBlock*> input;
  std::deque<FixedDataBlock*> output;
};

}  // namespace NEndpoint
