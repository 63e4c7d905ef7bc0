#include <gtest/gtest.h>

#include <vector>

#include "platform/sound.h"

TEST(Sound, EveryBeepReachesTheHookWithItsTypeUntilTheHookIsRemoved) {
  std::vector<UINT> beeps;
  platform::SetBeepHook([&](UINT type) { beeps.push_back(type); });
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  EXPECT_TRUE(MessageBeep(0x30));
  platform::BeepHook previous = platform::SetBeepHook({});
  EXPECT_TRUE(static_cast<bool>(previous));
  EXPECT_TRUE(MessageBeep(0));  // no application: nothing sounds, nothing breaks
  EXPECT_EQ(beeps, (std::vector<UINT>{0xFFFFFFFF, 0x30}));
}
