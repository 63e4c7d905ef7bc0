// The main screen's user-message handler: the midnight pair reopens both
// daily logs under the local date, any other pair opens the notice screen.
#include <chrono>
#include <ctime>
#include <thread>

#include "ControlScreens.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace {

[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

using ScrInfoUserMessage = uxtest::ControlScreen;
using UserMessageHandler = int (*)(IUXControl*, HWND, UINT, intptr_t, intptr_t);

UserMessageHandler LoadScrInfo() {
  auto& folder = uxtest::ControlFolder::Folder();
  const auto target = folder.Root() / "libscrinfo.so";
  if (!std::filesystem::exists(target)) std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrinfo.so", target);
  platform::ModuleHandle module = platform::LoadModule("scrinfo.dll");
  return module ? reinterpret_cast<UserMessageHandler>(platform::FindExport(module, "LoadUnreadCustomerInfo")) : nullptr;
}

std::string Today(const char* suffix) {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  char name[64];
  std::snprintf(name, sizeof name, "logs/%04d-%02d-%02d%s.log", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, suffix);
  return name;
}

TEST_F(ScrInfoUserMessage, TheMidnightPairReopensBothLogsUnderTheLocalDate) {
  UserMessageHandler handler = LoadScrInfo();
  ASSERT_NE(handler, nullptr) << platform::LastLoadError();
  auto& folder = uxtest::ControlFolder::Folder();
  std::filesystem::create_directories(folder.Root() / "logs");
  // An old day's logs are open until the notice.
  ASSERT_EQ(InitLog((folder.Root() / "logs" / "2026-12-29.log").c_str(), 0), 1);
  ASSERT_EQ(InitSTLog((folder.Root() / "logs" / "2026-12-29_ST.log").c_str(), 0), 1);
  EXPECT_EQ(handler(nullptr, nullptr, 9145, 5678, 5678), 1);
  WriteLog(4, __FILE__, __func__, __LINE__, "after midnight");
  WriteSTLog(3, __FILE__, __func__, __LINE__, "order after midnight");
  // The writers append in their own time: wait for the lines.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto written = [&] {
    return folder.Read(Today("")).find("after midnight") != std::string::npos &&
           folder.Read(Today("_ST")).find("order after midnight") != std::string::npos;
  };
  while (!written() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(written()) << folder.Read(Today(""));
  EXPECT_EQ(folder.Read("logs/2026-12-29.log").find("after midnight"), std::string::npos);
}

// The logs' clock driven across midnight: the notice reopens both logs
// under the date that clock gives, the general one with the configured
// level (3 when none is set).
std::tm g_driven{};
std::tm DrivenClock() { return g_driven; }

TEST_F(ScrInfoUserMessage, OnADrivenClockTheLogsContinueInTheNewDaysFilesAtTheConfiguredLevel) {
  UserMessageHandler handler = LoadScrInfo();
  ASSERT_NE(handler, nullptr) << platform::LastLoadError();
  auto& folder = uxtest::ControlFolder::Folder();
  std::filesystem::create_directories(folder.Root() / "logs");
  struct Case {
    const char* level;  // the configured "LOG"/"LEVEL", none for nullptr
    int day;            // of March 2031, the day after midnight
    int dropped, kept;  // levels of a line below the level and of one at it
  } cases[] = {{nullptr, 5, 2, 3}, {"4", 8, 3, 4}, {"0", 11, -1, 0}};
  zb_log::SetLogClock(&DrivenClock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level ? c.level : "no level");
    if (c.level)
      SetCfgValue("LOG", "LEVEL", c.level);
    else
      DeleteSection("LOG");
    char before[32], after[32];
    std::snprintf(before, sizeof before, "logs/2031-03-%02d", c.day - 1);
    std::snprintf(after, sizeof after, "logs/2031-03-%02d", c.day);
    g_driven = std::tm{};
    g_driven.tm_year = 131, g_driven.tm_mon = 2, g_driven.tm_mday = c.day - 1;
    g_driven.tm_hour = 23, g_driven.tm_min = 59, g_driven.tm_sec = 59;
    ASSERT_EQ(InitLog((folder.Root() / (std::string(before) + ".log")).c_str(), 0), 1);
    ASSERT_EQ(InitSTLog((folder.Root() / (std::string(before) + "_ST.log")).c_str(), 0), 1);
    g_driven.tm_mday = c.day, g_driven.tm_hour = 0, g_driven.tm_min = 0, g_driven.tm_sec = 0;
    EXPECT_EQ(handler(nullptr, nullptr, 9145, 5678, 5678), 1);
    if (c.dropped >= 0) WriteLog(c.dropped, __FILE__, __func__, __LINE__, "below the level");
    WriteLog(c.kept, __FILE__, __func__, __LINE__, "at the level");
    WriteSTLog(3, __FILE__, __func__, __LINE__, "order of the new day");
    // The writers append in their own time: wait for the lines, which come
    // in the order of the calls.
    const std::string general = std::string(after) + ".log", trading = std::string(after) + "_ST.log";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto written = [&] {
      return folder.Read(general).find("at the level") != std::string::npos &&
             folder.Read(trading).find("order of the new day") != std::string::npos;
    };
    while (!written() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(written()) << folder.Read(general);
    EXPECT_EQ(folder.Read(general).find("below the level"), std::string::npos) << folder.Read(general);
    EXPECT_EQ(folder.Read(std::string(before) + ".log").find("at the level"), std::string::npos);
  }
  zb_log::SetLogClock(nullptr);
  DeleteSection("LOG");
}

TEST_F(ScrInfoUserMessage, AnyOtherPairOpensTheScreenItsParamNames) {
  UserMessageHandler handler = LoadScrInfo();
  ASSERT_NE(handler, nullptr);
  uxtest::ControlFolder::Folder().Write("scr/notice.zsx", "<dialog frame-size=\"0\" name=\"notice\" width=\"200\" height=\"80\" oncreate=\"fxtesthandlers::OnFirst\"/>");
  ASSERT_NE(Open("mainlike", "<dialog frame-size=\"0\" width=\"200\" height=\"80\"><cell name=\"c\" left=\"0\" top=\"0\" width=\"10\" height=\"10\" param=\"scr\\\\notice.zsx\"/></dialog>"), nullptr);
  ResetCalls();
  struct Case {
    intptr_t w, l;
    bool opens;
  } cases[] = {{0, 0, true}, {5678, 0, true}, {5678, 5678, false}};
  for (const Case& c : cases) {
    ResetCalls();
    EXPECT_EQ(handler(Find("c"), nullptr, 9145, c.w, c.l), 1);
    EXPECT_EQ(Calls().find("OnFirst") != std::string::npos, c.opens) << c.w << "," << c.l;
  }
}

}  // namespace
