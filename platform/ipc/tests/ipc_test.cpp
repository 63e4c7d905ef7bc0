// Named shared memory and mutexes, within one process and against
// ipc_test_peer.
#include "platform/ipc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IpcPeer.h"

namespace {

class IpcTest : public ::testing::Test {
 protected:
  void SetUp() override { qntest::UseOwnIpcScope(); }

  static std::string Text(platform::SharedMemory& shm) {
    auto* view = static_cast<char*>(shm.MapView());
    std::string text = view ? std::string(view) : "<no view>";
    shm.UnmapView(view);
    return text;
  }
  static void Put(platform::SharedMemory& shm, const std::string& text) {
    void* view = shm.MapView();
    ASSERT_NE(view, nullptr);
    std::memcpy(view, text.c_str(), text.size() + 1);
    shm.UnmapView(view);
  }
};

TEST_F(IpcTest, CreateTwiceOpensTheSameBlock) {
  bool existed = true;
  auto first = platform::SharedMemory::Create("block", 4096, &existed);
  ASSERT_TRUE(first);
  EXPECT_FALSE(existed);
  EXPECT_EQ(first->size(), 4096u);
  Put(*first, "hello");
  auto second = platform::SharedMemory::Create("block", 4096, &existed);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);
  EXPECT_EQ(Text(*second), "hello");
}

TEST_F(IpcTest, BlockLivesWhileAnyHandleIsOpen) {
  auto first = platform::SharedMemory::Create("life", 128);
  ASSERT_TRUE(first);
  Put(*first, "kept");
  auto second = platform::SharedMemory::Open("life");
  ASSERT_TRUE(second);
  first.reset();
  EXPECT_EQ(Text(*second), "kept");
  second.reset();
  EXPECT_FALSE(platform::SharedMemory::Open("life"));
  bool existed = true;
  auto fresh = platform::SharedMemory::Create("life", 128, &existed);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(existed);
  EXPECT_EQ(Text(*fresh), "");
}

TEST_F(IpcTest, NewBlockIsZeroFilled) {
  auto shm = platform::SharedMemory::Create("zeros", 40960);
  ASSERT_TRUE(shm);
  auto* view = static_cast<unsigned char*>(shm->MapView());
  ASSERT_NE(view, nullptr);
  size_t nonZero = 0;
  for (size_t i = 0; i < shm->size(); ++i) nonZero += view[i] != 0;
  shm->UnmapView(view);
  EXPECT_EQ(nonZero, 0u);
}

TEST_F(IpcTest, NamesAreKeptApart) {
  struct Case {
    const char* a;
    const char* b;
  } cases[] = {{"a/b", "a_b"}, {"a\\b", "a%5Cb"}, {"Name", "name"}, {"x y", "x+y"}};
  for (const auto& c : cases) {
    auto a = platform::SharedMemory::Create(c.a, 64);
    ASSERT_TRUE(a) << c.a;
    Put(*a, c.a);
    bool existed = true;
    auto b = platform::SharedMemory::Create(c.b, 64, &existed);
    ASSERT_TRUE(b) << c.b;
    EXPECT_FALSE(existed) << c.a << " / " << c.b;
    EXPECT_EQ(Text(*a), c.a);
  }
}

TEST_F(IpcTest, OpenOfUnknownNameAndZeroSizeFail) {
  EXPECT_FALSE(platform::SharedMemory::Open("nobody-made-this"));
  EXPECT_FALSE(platform::SharedMemory::Create("empty", 0));
}

TEST_F(IpcTest, SecondProcessReadsTheBytes) {
  auto shm = platform::SharedMemory::Create("cross", 16);
  ASSERT_TRUE(shm);
  Put(*shm, "lid|A|1||");
  ipctest::Peer reader({"read", "cross", "16"});
  EXPECT_EQ(reader.Line(), "16:6c69647c417c317c7c00000000000000");
  EXPECT_EQ(reader.Wait(), 0);
}

TEST_F(IpcTest, BlockOfAnotherProcessOutlivesOurHandle) {
  ipctest::Peer writer({"write", "theirs", "64", "from peer"});
  ASSERT_EQ(writer.Line(), "ready");
  auto shm = platform::SharedMemory::Open("theirs");
  ASSERT_TRUE(shm);
  EXPECT_EQ(Text(*shm), "from peer");
  writer.Release();
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(Text(*shm), "from peer");
  shm.reset();
  EXPECT_FALSE(platform::SharedMemory::Open("theirs"));
}

TEST_F(IpcTest, BlockOfADeadProcessIsNotFound) {
  ipctest::Peer writer({"write", "crash", "64", "stale"});
  ASSERT_EQ(writer.Line(), "ready");
  writer.Kill();
  writer.Wait();
  EXPECT_FALSE(platform::SharedMemory::Open("crash"));
  bool existed = true;
  auto shm = platform::SharedMemory::Create("crash", 64, &existed);
  ASSERT_TRUE(shm);
  EXPECT_FALSE(existed);
  EXPECT_EQ(Text(*shm), "");
}

TEST_F(IpcTest, MutexTellsASecondInstance) {
  bool existed = true;
  auto first = platform::NamedMutex::Create("single", &existed);
  ASSERT_TRUE(first);
  EXPECT_FALSE(existed);
  auto second = platform::NamedMutex::Create("single", &existed);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);
  first.reset();
  second.reset();
  auto third = platform::NamedMutex::Create("single", &existed);
  EXPECT_FALSE(existed);
}

TEST_F(IpcTest, MutexExcludesOtherHandlesAndProcesses) {
  auto a = platform::NamedMutex::Create("lock");
  auto b = platform::NamedMutex::Create("lock");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->TryLock());
  EXPECT_FALSE(b->TryLock());
  a->Unlock();
  EXPECT_TRUE(b->TryLock());
  b->Unlock();

  ipctest::Peer holder({"mutex", "lock"});
  ASSERT_EQ(holder.Line(), "ready");
  EXPECT_FALSE(a->TryLock());
  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_TRUE(a->TryLock());
  a->Unlock();
}

}  // namespace
