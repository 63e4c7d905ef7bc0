// The login through the engine's own dialog frame: a restart fills the
// screen's entries, logs in at once and the time information ends the
// modal screen with 1.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "UtlEngine.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_cim/Manager.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_cim::CManager;

// Runs the login against a separate peer process that listens on a port of its own choosing. The
// settings, the restart flag and the entries must be in place before RunLoginScreen, which returns
// after the modal screen has ended.
TEST(EngineLoginScreen, ARestartLogsInOnTheScreenFile) {
  qntest::PeerProcess peer("tradepeer", std::chrono::seconds(60), qntest::PumpUntilReadable);
  const std::string portLine = peer.NextLine();
  ASSERT_EQ(portLine.rfind("PORT ", 0), 0u);
  const std::filesystem::path screen = utltest::LoadedEngine::Folder() / "scr" / "cimlogin.zsx";
  std::filesystem::create_directories(screen.parent_path());
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the engine reads it.
  std::ofstream(screen, std::ios::binary)
      << "<dialog frame-size=\"0\" name=\"cimlogin\" width=\"300\" height=\"160\" text=\"login\">\n"
         "  <edit name=\"uid\" left=\"10\" top=\"10\" width=\"150\" height=\"24\"/>\n"
         "  <edit name=\"pwd\" left=\"10\" top=\"40\" width=\"150\" height=\"24\" style-ext=\"NCE_PASSWORD\"/>\n"
         "  <button name=\"btn_OK\" left=\"170\" top=\"40\" width=\"80\" height=\"24\" text=\"OK\"/>\n"
         "  <cell name=\"cell_MSG\" left=\"10\" top=\"80\" width=\"280\" height=\"24\"/>\n"
         "</dialog>\n";
  SetCfgValue("FILE", "LOGIN", "scr\\cimlogin.zsx");
  SetCfgValue("DataSvr", "IP", "127.0.0.1");
  // Skips the five characters of "PORT ": from "PORT 5021" atoi reads 5021.
  SetCfgInt("DataSvr", "Port", std::atoi(portLine.c_str() + 5));
  SetCfgValue("Proxy", "UseProxy", "");
  CManager& m = CManager::Get();
  m.SetLoginScreenForTest(nullptr);
  std::vector<std::string> boxes;
  // A failure would leave the modal screen open: the box ends its loop.
  m.SetBoxHook([&](const zb_cim::BoxRequest& box) {
    boxes.push_back(box.key + box.text);
    PostQuitMessage(0);
  });
  bool modal = false;
  // The hook just looks on: an empty result leaves the loop to run, where a value would answer it
  // in place of the user. The |= keeps the sighting when other loops follow.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    modal |= loop.kind == platform::mfc::ModalLoop::Dialog;
    return std::nullopt;
  });
  Set_bRestart(1);
  Set_InputID("demo0001");
  Set_InputPass("fxdemo01");
  const bool loggedIn = m.RunLoginScreen();
  // The hook refers to the local `modal`, so it has to go before the test returns.
  platform::mfc::SetModalHook({});
  Set_bRestart(0);
  EXPECT_TRUE(loggedIn) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_TRUE(modal) << "the screen ran modally";
  EXPECT_FALSE(m.LoginScreenOpen());
  char user[16] = {};
  Get_szUserId(user);
  EXPECT_STREQ(user, "demo0001");
  EXPECT_TRUE(peer.Expect("RECV 100 0 62")) << "the id and password came from the screen's entries";
  m.Disconnect();
  m.SetBoxHook(nullptr);
  // The socket may outlive Disconnect until its queued messages are dispatched. Each round waits
  // up to 50 ms for the thread queue and pumps it, so the wait is bounded at about 50 s.
  for (int i = 0; i < 1000 && m.HasSocket(); ++i) {
    pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
    ::poll(&p, 1, 50);
    platform::PumpThreadMessages();
  }
  EXPECT_FALSE(m.HasSocket());
}

}  // namespace

namespace {

// Two logins in one test: the first finds no screen file, the second opens a dialog with neither
// entries nor status cell. Both must return false.
TEST(EngineLoginScreen, AMissingScreenFileOrControlsEndTheLoginWithoutACrash) {
  qntest::PeerProcess peer("tradepeer", std::chrono::seconds(60), qntest::PumpUntilReadable);
  const std::string portLine = peer.NextLine();
  ASSERT_EQ(portLine.rfind("PORT ", 0), 0u);
  SetCfgValue("DataSvr", "IP", "127.0.0.1");
  SetCfgInt("DataSvr", "Port", std::atoi(portLine.c_str() + 5));
  SetCfgValue("Proxy", "UseProxy", "");
  CManager& m = CManager::Get();
  m.SetLoginScreenForTest(nullptr);
  std::vector<std::string> boxes;
  m.SetBoxHook([&](const zb_cim::BoxRequest& box) {
    boxes.push_back(box.key);
    PostQuitMessage(0);
  });
  SetCfgValue("FILE", "LOGIN", "scr\\no_such_login.zsx");
  EXPECT_FALSE(m.RunLoginScreen()) << "no screen: no login";
  // Left in the queue, that quit would reach the modal loop of the second login and end it early.
  platform::PumpThreadMessages();  // the quit it posted for the client's loop
  // A screen without the login's controls: nothing to read, the server refuses.
  const std::filesystem::path bare = utltest::LoadedEngine::Folder() / "scr" / "barelogin.zsx";
  std::filesystem::create_directories(bare.parent_path());
  std::ofstream(bare, std::ios::binary) << "<dialog frame-size=\"0\" name=\"barelogin\" width=\"200\" height=\"100\" text=\"login\"/>\n";
  SetCfgValue("FILE", "LOGIN", "scr\\barelogin.zsx");
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return std::nullopt; });
  Set_bRestart(1);
  Set_InputID("demo0001");
  Set_InputPass("fxdemo01");
  EXPECT_FALSE(m.RunLoginScreen());
  platform::mfc::SetModalHook({});
  Set_bRestart(0);
  // The list gathers the boxes of both logins, so a size of one also shows that the missing file
  // raised none. The assertion guards the index below.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ERR_0008");
  m.Disconnect();
  m.SetBoxHook(nullptr);
  // Pumps until the socket is gone, so that no connection of this test reaches a later one.
  for (int i = 0; i < 1000 && m.HasSocket(); ++i) {
    pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
    ::poll(&p, 1, 50);
    platform::PumpThreadMessages();
  }
  EXPECT_FALSE(m.HasSocket());
}

}  // namespace
