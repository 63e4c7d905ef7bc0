#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

extern "C" const unsigned char resource_probe_bytes[];
extern "C" const std::size_t resource_probe_bytes_size;

QN_REGISTER_RESOURCE("ProbeModule", "PROBE_BIN", 7, resource_probe_bytes, resource_probe_bytes_size);

namespace {

TEST(ResourceTest, EmbeddedBytesAreFoundByModuleTypeAndId) {
  platform::ResourceBytes found = platform::FindResource("probemodule", "probe_bin", 7);
  // NUL and Shift-JIS bytes of the file come back unchanged.
  EXPECT_EQ(found.view(), std::string("probe\0bytes\x82\xa0", 13));
}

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

}  // namespace
