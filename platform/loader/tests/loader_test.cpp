#include "platform/loader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModuleFolder(QN_BIN_DIR); }
};

TEST_F(LoaderTest, ResolvesWindowsNamesCaseInsensitively) {
  for (const char* name : {"LoaderProbe.dll", "loaderprobe.DLL", "LOADERPROBE", "LoaderProbe.ocx"}) {
    std::string file = platform::ResolveModule(name);
    EXPECT_FALSE(file.empty()) << name;
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "LoaderProbe.so") << name;
  }
}

TEST_F(LoaderTest, RefusesPathsAndUnknownNames) {
  for (const char* name : {"", ".dll", "../bin/LoaderProbe.dll", "sub\\LoaderProbe.dll", "/tmp/LoaderProbe.so", "NoSuch.dll"})
    EXPECT_EQ(platform::ResolveModule(name), "") << name;
  EXPECT_EQ(platform::LoadModule("NoSuch.dll"), nullptr);
  EXPECT_NE(platform::LastLoadError().find("NoSuch.dll"), std::string::npos);
}

TEST_F(LoaderTest, LoadsAndFindsExport) {
  platform::ModuleHandle m = platform::LoadModule("LoaderProbe.dll");
  ASSERT_NE(m, nullptr) << platform::LastLoadError();
  auto fn = reinterpret_cast<int (*)()>(platform::FindExport(m, "LoaderProbeValue"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(platform::FindExport(m, "Missing"), nullptr);
  platform::FreeModule(m);
}

}  // namespace
