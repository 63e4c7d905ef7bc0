/*
 * Exercises the resource table through an embedded probe file and through entries made by hand.
 * The probe is registered by a static object before the tests run, while the other tests use
 * module names of their own and remove what they add. The table and its change count are shared by
 * all of them.
 */
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The array is declared without a bound, so its length has to come from the separate size symbol.
extern "C" const unsigned char resource_probe_bytes[];
extern "C" const std::size_t resource_probe_bytes_size;

QN_REGISTER_RESOURCE("ProbeModule", "PROBE_BIN", 7, resource_probe_bytes, resource_probe_bytes_size);

namespace {

// Registered in mixed case and looked up in lower case. The expected length is 5 + 1 + 5 + 2 = 13,
// given explicitly because the NUL would cut the literal short.
TEST(ResourceTest, EmbeddedBytesAreFoundByModuleTypeAndId) {
  platform::ResourceBytes found = platform::FindResource("probemodule", "probe_bin", 7);
  // NUL and Shift-JIS bytes of the file come back unchanged.
  EXPECT_EQ(found.view(), std::string("probe\0bytes\x82\xa0", 13));
}

// The first three rows each change one part of the probe's key, so a match on just two parts would
// show.
TEST(ResourceTest, LookupsOfOtherKeysFindNothing) {
  struct Case {
    const char* module;
    const char* type;
    int id;
  } cases[] = {{"OtherModule", "PROBE_BIN", 7}, {"ProbeModule", "QLCHDR", 7},
               {"ProbeModule", "PROBE_BIN", 8}, {"", "", 0}};
  for (const Case& c : cases) {
    EXPECT_TRUE(platform::FindResource(c.module, c.type, c.id).empty())
        << c.module << "/" << c.type << "/" << c.id;
  }
}

TEST(ResourceTest, ReplacementAndRemoval) {
  static const char first[] = "first";
  static const char second[] = "second!";
  platform::RegisterResource("M", "T", 1, first, 5);
  // Lower-case names reach the same entry, so one removal below empties it and "first" does not
  // come back.
  platform::RegisterResource("m", "t", 1, second, 7);
  EXPECT_EQ(platform::FindResource("M", "T", 1).view(), "second!");
  platform::UnregisterResource("M", "T", 1);
  EXPECT_TRUE(platform::FindResource("M", "T", 1).empty());
  {
    platform::ResourceRegistration scoped("Scoped", "T", 2, first, 5);
    EXPECT_EQ(platform::FindResource("Scoped", "T", 2).view(), "first");
  }
  EXPECT_TRUE(platform::FindResource("Scoped", "T", 2).empty());
}

TEST(ResourceTest, EveryRegistrationAndRemovalRaisesTheChangeCount) {
  static const char bytes[] = "x";
  std::uint64_t last = platform::ResourceChangeCount();
  // Moves last forward on each call, so it reports only what changed since the previous call.
  auto raised = [&] {
    const std::uint64_t now = platform::ResourceChangeCount();
    const bool up = now > last;
    last = now;
    return up;
  };
  EXPECT_FALSE(raised()) << "a look-up changes nothing";
  platform::RegisterResource("Count", "T", 1, bytes, 1);
  EXPECT_TRUE(raised());
  EXPECT_FALSE(platform::FindResource("Count", "T", 1).empty());
  EXPECT_FALSE(raised());
  platform::RegisterResource("Count", "T", 1, bytes, 1);
  EXPECT_TRUE(raised()) << "a replacement";
  platform::UnregisterResource("Count", "T", 1);
  EXPECT_TRUE(raised());
}

}  // namespace
