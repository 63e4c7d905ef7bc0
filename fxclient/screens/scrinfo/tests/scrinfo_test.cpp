// The main screen's user-message handler: the midnight pair reopens both
// daily logs under the local date, any other pair opens the notice screen.
#include <chrono>
#include <ctime>
#include <thread>

#include "ControlScreens.h"
#include "zb_log/ZBLog.h"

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
