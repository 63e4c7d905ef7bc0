#include "platform/loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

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

// A module's start-up entry runs once, told the name it was loaded by, on
// its first load, and its take-down when the last load is freed; a module
// whose start-up refuses is not loaded.
TEST_F(LoaderTest, StartUpEntryRunsOnFirstLoadAndItsRefusalFailsTheLoad) {
  unsetenv("QN_LOADER_PROBE_DETACHED");
  platform::ModuleHandle first = platform::LoadModule("LoaderProbe.dll");
  ASSERT_NE(first, nullptr) << platform::LastLoadError();
  platform::ModuleHandle second = platform::LoadModule("loaderprobe");
  ASSERT_EQ(second, first);
  auto starts = reinterpret_cast<int (*)()>(platform::FindExport(first, "LoaderProbeStarts"));
  auto name = reinterpret_cast<const char* (*)()>(platform::FindExport(first, "LoaderProbeName"));
  ASSERT_TRUE(starts && name);
  EXPECT_EQ(starts(), 1);
  EXPECT_STREQ(name(), "LoaderProbe.dll");
  platform::FreeModule(second);
  EXPECT_EQ(std::getenv("QN_LOADER_PROBE_DETACHED"), nullptr) << "taken down while still loaded";
  platform::FreeModule(first);
  ASSERT_NE(std::getenv("QN_LOADER_PROBE_DETACHED"), nullptr);
  EXPECT_STREQ(std::getenv("QN_LOADER_PROBE_DETACHED"), "LoaderProbe.dll");
  unsetenv("QN_LOADER_PROBE_DETACHED");

  EXPECT_EQ(platform::LoadModule("LoaderRefuses.dll"), nullptr);
  EXPECT_NE(platform::LastLoadError().find("start-up of LoaderRefuses.dll failed"), std::string::npos)
      << platform::LastLoadError();
}

// A module kept mapped is taken down by its last free but its code stays:
// a pointer into it still works, and the next load starts it again.
TEST_F(LoaderTest, AModuleKeptMappedOutlivesItsLastFree) {
  EXPECT_FALSE(platform::KeepModuleMapped(nullptr));
  platform::ModuleHandle module = platform::LoadModule("LoaderKept.dll");
  ASSERT_NE(module, nullptr) << platform::LastLoadError();
  ASSERT_TRUE(platform::KeepModuleMapped(module));
  auto starts = reinterpret_cast<int (*)()>(platform::FindExport(module, "KeptProbeStarts"));
  ASSERT_NE(starts, nullptr);
  const int before = starts();
  platform::FreeModule(module);
  const std::string file = platform::ResolveModule("LoaderKept.dll");
  void* resident = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(resident, nullptr) << "still in the process";
  ::dlclose(resident);
  EXPECT_EQ(starts(), before);
  platform::ModuleHandle again = platform::LoadModule("LoaderKept.dll");
  ASSERT_EQ(again, module);
  EXPECT_EQ(starts(), before + 1) << "started again by the next load";
  platform::FreeModule(again);
}

}  // namespace
