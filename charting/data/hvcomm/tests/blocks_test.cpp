// Data blocks, the block manager's buffer and the packet queues.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hvcomm/DataBlock.h"
#include "hvcomm/Endpoint.h"

namespace {

using namespace NEndpoint;

struct CountingOwner : ManagedEndpoint {
  void OnPacketReady() override { ++ready; }
  int ready = 0;
};

std::string Bytes(const DataBlock& b) { return b.data ? std::string(b.data, static_cast<size_t>(b.length)) : ""; }

TEST(FixedDataBlock, ConstructionCopiesOrStaysEmpty) {
  char text[] = "abcdef";
  FixedDataBlock fromPointer(text, 6);
  text[0] = 'X';
  EXPECT_EQ(Bytes(fromPointer), "abcdef");
  EXPECT_EQ(fromPointer.capacity, 6);
  FixedDataBlock none(nullptr, 5), zero(text, 0);
  EXPECT_EQ(none.data, nullptr);
  EXPECT_EQ(none.capacity, 0);
  EXPECT_EQ(zero.length, 0);
  FixedDataBlock sized(8);
  EXPECT_EQ(sized.length, 8);
  EXPECT_EQ(sized.capacity, 8);
  FixedDataBlock copy(fromPointer);
  EXPECT_NE(copy.data, fromPointer.data);
  EXPECT_EQ(Bytes(copy), "abcdef");
  DataBlock view(text + 1, 3);
  FixedDataBlock fromView(view);
  EXPECT_EQ(Bytes(fromView), "bcd");
}

TEST(FixedDataBlock, AssignCopiesAtMostItsCapacity) {
  char longer[] = "0123456789";
  FixedDataBlock block(4);
  block.Assign(DataBlock(longer, 10));
  EXPECT_EQ(Bytes(block), "0123");
  block.Assign(DataBlock());
  EXPECT_EQ(block.length, 0);
  FixedDataBlock source(longer, 2);
  block.Assign(source);
  EXPECT_EQ(Bytes(block), "01");
  EXPECT_EQ(block.capacity, 4);
  block.Assign(block);
  EXPECT_EQ(Bytes(block), "01");
}

TEST(ManagedDataBlock, CopiesShareOneBufferUntilTheLastGoes) {
  auto* first = new ManagedDataBlock(new char[3]{'a', 'b', 'c'}, 3);
  EXPECT_EQ(*first->count, 1);
  ManagedDataBlock second(*first);
  EXPECT_EQ(second.data, first->data);
  EXPECT_EQ(*second.count, 2);
  delete first;
  EXPECT_EQ(*second.count, 1);
  EXPECT_EQ(Bytes(second), "abc");
  ManagedDataBlock empty;
  EXPECT_EQ(*empty.count, 0);
  empty.Assign(second);
  EXPECT_EQ(*second.count, 2);
  char other[] = "xy";
  empty.Assign(DataBlock(other, 2));
  EXPECT_EQ(*second.count, 1);
  EXPECT_EQ(Bytes(empty), "xy");
  EXPECT_NE(empty.data, other);
}

TEST(SelfishDataBlock, TakesOverThePointerItIsGiven) {
  SelfishDataBlock owner;
  DataBlock view(new char[2]{'h', 'i'}, 2);
  owner.Assign(view);
  EXPECT_EQ(owner.data, view.data);
  SelfishDataBlock other;
  other.Assign(owner);  // the selfish form refuses to share
  EXPECT_EQ(other.data, nullptr);
}

struct TestBlockManager : BlockManager {
  using BlockManager::BlockManager;
  bool OnBytesReceived(int) override { return true; }
  void GetFreeSpace(char** where, int* size) override {
    *where = buffer->data;
    *size = buffer->capacity;
  }
};

TEST(BlockManager, HasAnEightThousandNineHundredTwelveByteBufferThatResizes) {
  TestBlockManager manager(nullptr);
  EXPECT_EQ(manager.buffer->capacity, 8912);
  std::memcpy(manager.buffer->data, "abcdefgh", 8);
  manager.ResizeBuffer(4);
  EXPECT_EQ(manager.buffer->capacity, 4);
  EXPECT_EQ(Bytes(*manager.buffer), "abcd");
}

TEST(SparseMemoryManager, QueuesCopiesInOrderAndTellsTheOwnerPerPacket) {
  CountingOwner owner;
  auto* memory = new SparseMemoryManager(&owner);
  owner.SetMemoryManager(memory);
  EXPECT_EQ(memory->GetInput(), nullptr);
  EXPECT_EQ(memory->GetOutput(), nullptr);
  EXPECT_EQ(memory->InputCount(), 0);
  char text[] = "onetwothree";
  memory->PutInput(DataBlock(text, 3));
  memory->PutInput(DataBlock(text + 3, 3));
  memory->PutInput(DataBlock(text + 6, 5));
  memory->PutInput(DataBlock(text, 0));
  EXPECT_EQ(owner.ready, 4);
  text[0] = 'X';
  for (const char* want : {"one", "two", "three", ""}) {
    FixedDataBlock* b = memory->GetInput();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Bytes(*b), want);
    delete b;
  }
  memory->PutOutput(DataBlock(text, 3));
  EXPECT_EQ(memory->OutputCount(), 1);
  EXPECT_EQ(owner.ready, 4);
  // The rest is freed with the manager (run under ASan to see it).
  memory->PutInput(DataBlock(text, 3));
}

}  // namespace
