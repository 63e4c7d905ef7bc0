// The critical section: the holding thread may lock again; another thread
// gets it only after the last unlock.
#include <gtest/gtest.h>

#include <future>

#include "platform/mfc/sync.h"

namespace {

// Probes the lock from a second thread, because the holder's own TryLock would succeed through
// re-entry; the tests call it between their Lock and Unlock steps to see whether the section is
// free for others.
bool TryFromAnotherThread(CCriticalSection& section) {
  return std::async(std::launch::async, [&section] {
           const BOOL got = section.TryLock();
           // A successful probe gives the lock back on the thread that took it, so it leaves no
           // hold behind.
           if (got) section.Unlock();
           return got != FALSE;
         })
      .get();
}

TEST(CriticalSection, ReentrantForItsHolderExclusiveForOthers) {
  CCriticalSection section;
  EXPECT_FALSE(section.Unlock()) << "nothing to unlock";
  EXPECT_TRUE(TryFromAnotherThread(section));
  ASSERT_TRUE(section.Lock());
  ASSERT_TRUE(section.Lock());
  EXPECT_FALSE(TryFromAnotherThread(section));
  EXPECT_TRUE(section.Unlock());
  EXPECT_FALSE(TryFromAnotherThread(section)) << "still held once";
  EXPECT_TRUE(section.Unlock());
  EXPECT_TRUE(TryFromAnotherThread(section));
  EXPECT_FALSE(section.Unlock());
}

TEST(CriticalSection, UsableThroughItsBase) {
  CCriticalSection section;
  CSyncObject& sync = section;
  EXPECT_TRUE(sync.Lock());
  EXPECT_FALSE(TryFromAnotherThread(section));
  EXPECT_TRUE(sync.Unlock());
}

}  // namespace
