// A window of another process is no chart control here: the control
// message carries pointers and is refused between processes.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ControlFixture.h"
#include "qntest/QtApplication.h"
#include "qntest/SpawnPeer.h"

namespace {

[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

class OtherProcess : public kvctest::ControlTest {};

TEST_F(OtherProcess, ItsWindowsResolveToNothing) {
  qntest::SpawnedPeer peer = qntest::SpawnPeer("win_test_peer", {"kvc-peer-" + std::to_string(::getpid())}, false);
  ASSERT_GT(peer.pid, 0);
  std::string line;
  char c;
  pollfd p{peer.fromPeer, POLLIN, 0};
  // A guard against a peer that never starts, not a timing.
  while (::poll(&p, 1, 30000) == 1 && ::read(peer.fromPeer, &c, 1) == 1 && c != '\n') line += c;
  ::close(peer.fromPeer);
  HWND other = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(line.c_str(), nullptr, 10)));
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(::IsWindow(other));
  CWnd* out = nullptr;
  EXPECT_EQ(SF_GetGate(other, &out), nullptr);
  EXPECT_EQ(out, nullptr);
  CWnd* answer = nullptr;
  EXPECT_EQ(::SendMessage(other, WM_CHART_CTRL, 0x10002, reinterpret_cast<LPARAM>(&answer)), 0);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(SEF_PrepareHData(other, 0, 10, 0, 0, 0), nullptr);
  EXPECT_EQ(SEF_DrawPrice(other), 0);
  EXPECT_EQ(SEF_ExLoadData(other, 0, nullptr, "", "", ""), -1);
  ::PostMessage(other, WM_QUIT, 0, 0);
  ::waitpid(peer.pid, nullptr, 0);
}

}  // namespace
