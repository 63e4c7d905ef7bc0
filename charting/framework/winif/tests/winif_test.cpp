#include "QNWinIF.h"

#include <gtest/gtest.h>

#include "platform/loader.h"

namespace {

struct LastLoad {
  HWND parent;
  unsigned mode;
  CMapStringToString values;
  unsigned extra;
};

class ScreenRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    probe = platform::LoadModule("WinIFProbe.dll");
    ASSERT_NE(probe, nullptr);
    last = reinterpret_cast<const LastLoad* (*)()>(platform::FindExport(probe, "WinIFProbeLastLoad"));
    activations = reinterpret_cast<int (*)(CQNBaseDlg*)>(platform::FindExport(probe, "WinIFProbeActivations"));
  }
  void TearDown() override { platform::FreeModule(probe); }
  platform::ModuleHandle probe = nullptr;
  const LastLoad* (*last)() = nullptr;
  int (*activations)(CQNBaseDlg*) = nullptr;
};

TEST_F(ScreenRegistry, CreatesFindsAndForgetsScreens) {
  EXPECT_EQ(FGetWndObject("WinIFProbe.dll"), nullptr);
  HWND parent = reinterpret_cast<HWND>(uintptr_t{77});
  CMapStringToString values{{"Symbol", "USDJPY"}};
  CQNBaseDlg* screen = FCreateWndObject("WinIFProbe.dll", parent, 4, &values, 0, 9);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(last()->parent, parent);
  EXPECT_EQ(last()->mode, 4u);
  EXPECT_EQ(last()->extra, 9u);
  EXPECT_EQ(last()->values, (CMapStringToString{{"DllNameKey", "WinIFProbe.dll"}, {"Symbol", "USDJPY"}}));
  EXPECT_EQ(screen->CallFunction(10, "", 2, 0, 0), 12);
  EXPECT_EQ(screen->MultiCreatable(), 0);
  EXPECT_EQ(FGetWndObject("winifprobe.DLL  "), screen) << "trailing blanks and case do not matter";

  EXPECT_EQ(FCreateWndObject("WINIFPROBE.DLL", nullptr, 1, nullptr, 0, 0), screen) << "the live screen is reused";
  EXPECT_EQ(activations(screen), 1);
  CQNBaseDlg* second = FCreateWndObject("WinIFProbe.dll", nullptr, 1, nullptr, 1, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, screen);
  EXPECT_EQ(last()->values, (CMapStringToString{{"DllNameKey", "WinIFProbe.dll"}})) << "an empty map is made";
  EXPECT_EQ(second->MultiCreatable(), 1);
  delete screen;
  EXPECT_EQ(FGetWndObject("WinIFProbe.dll"), second);
  delete second;
  EXPECT_EQ(FGetWndObject("WinIFProbe.dll"), nullptr);
}

TEST_F(ScreenRegistry, RefusesWhatCannotBeAScreen) {
  for (const char* name : {"", "NoSuchScreen.dll", "WinIFNoEntry.dll", "../bin/WinIFProbe.dll"})
    EXPECT_EQ(FCreateWndObject(name, nullptr, 1, nullptr, 0, 0), nullptr) << name;
}

TEST(BaseScreen, DoesNothingAndKeepsClosable) {
  CQNBaseDlg base;
  EXPECT_EQ(base.CallFunction(10, "x", 1, 0, 2), 0);
  EXPECT_EQ(base.Closable(), 1);
  base.Closable(0);
  EXPECT_EQ(base.Closable(), 0);
}

}  // namespace
