/*
 * Checks LocalAlloc's zeroed and plain blocks, and that LocalFree reports success by returning
 * null, for a null pointer too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/localmem.h"

namespace {

TEST(LocalMemory, BlocksAreClearedWhenAskedAndFreedWithLocalFree) {
  auto* cleared = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 64));
  ASSERT_NE(cleared, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(cleared[i], 0) << i;
  auto* plain = static_cast<char*>(LocalAlloc(LMEM_FIXED, 6));
  ASSERT_NE(plain, nullptr);
  // Five bytes take in the terminator, so the string compare never reaches the sixth, unset byte.
  std::memcpy(plain, "text", 5);
  EXPECT_STREQ(plain, "text");
  EXPECT_EQ(LocalFree(cleared), nullptr);
  EXPECT_EQ(LocalFree(plain), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  EXPECT_EQ(LocalFree(LocalAlloc(LMEM_FIXED, 0)), nullptr) << "an empty block is still a block";
}

}  // namespace
