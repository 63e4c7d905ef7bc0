/*
 * Checks that MessageBeep and PlaySoundA report to whatever hook the application has installed,
 * and that both still answer once it is gone. Each test installs a lambda that records its
 * arguments, makes the calls, removes the hook by setting an empty one and then compares the
 * record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound.h"

TEST(Sound, EveryBeepReachesTheHookWithItsTypeUntilTheHookIsRemoved) {
  std::vector<UINT> beeps;
  platform::SetBeepHook([&](UINT type) { beeps.push_back(type); });
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  EXPECT_TRUE(MessageBeep(0x30));
  // Setting a hook returns the one it replaces. The lambda captures a local by reference, so it
  // must be removed before the test ends.
  platform::BeepHook previous = platform::SetBeepHook({});
  EXPECT_TRUE(static_cast<bool>(previous));
  EXPECT_TRUE(MessageBeep(0));  // no application: nothing sounds, nothing breaks
  EXPECT_EQ(beeps, (std::vector<UINT>{0xFFFFFFFF, 0x30}));
}

TEST(Sound, WaveFilesGoToTheSoundHookWithTheirFlagsAndAMissingFileAnswersFalse) {
  const std::string file = ::testing::TempDir() + "sound_test_bell.wav";
  { std::FILE* f = std::fopen(file.c_str(), "wb"); std::fputs("RIFF", f); std::fclose(f); }
  std::vector<std::pair<std::string, DWORD>> played;
  platform::SetSoundHook([&](const std::string& name, DWORD flags) { played.emplace_back(name, flags); });
  EXPECT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(PlaySoundA("/no/such/sound.wav", nullptr, SND_FILENAME | SND_ASYNC));
  platform::SetSoundHook({});
  EXPECT_FALSE(PlaySoundA("/no/such/sound.wav", nullptr, SND_FILENAME | SND_NODEFAULT));  // no application: silent
  // The missing file reached the hook too, though its call answered FALSE; the call made after the
  // removal left no entry.
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].first, file);
  EXPECT_EQ(played[0].second, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
  EXPECT_EQ(played[1].first, "/no/such/sound.wav");
  std::remove(file.c_str());
}
