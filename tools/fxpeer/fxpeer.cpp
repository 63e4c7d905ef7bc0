// fxpeer: plays the FX trading client's main window for the link tests.
//
// Prints "HWND <handle>" first, then one line per message its window gets:
//   UM_LOGON <wParam> <lParam>, UM_SHUTDOWN <wParam> <lParam>,
//   COPYDATA <code> <size> <bytes in hex>, MSG <message> <wParam> <lParam>
//   (registered messages, which other programs broadcast, are not shown).
// Reads commands on stdin, one per line:
//   send <message> <wParam> <lParam> <timeoutMs>   sends to the link window
//     (the lParam of the last UM_LOGON) and prints
//     "ANSWER <message> <answered 0/1> <result>"
//   sendto <class> <message> <wParam> <lParam> <timeoutMs>   the same to the
//     top-level window of that class (FindWindowA)
//   block / unblock   stops / resumes serving its window (a hung client);
//     "BLOCKED" is printed once it has stopped
//   quit
// Numbers may be decimal or 0x-hexadecimal.
#include <mutex>
#include <sstream>
#include <string>

#include "platform/win.h"
#include "qntest/PeerConsole.h"
#include "qntest/PeerWindow.h"

namespace {

constexpr UINT kUmLogon = 0x2021;
constexpr UINT kUmShutdown = 0x2023;
constexpr UINT kBlock = WM_USER + 100;

std::mutex g_state;  // guards g_link
HWND g_link = nullptr;
qntest::BlockSwitch g_block;

LRESULT FxWindowProc(HWND, UINT msg, WPARAM w, LPARAM l) {
  std::ostringstream line;
  switch (msg) {
    case kUmLogon: {
      std::lock_guard lock(g_state);
      g_link = reinterpret_cast<HWND>(l);
      line << "UM_LOGON " << w << " " << l;
      break;
    }
    case kUmShutdown:
      line << "UM_SHUTDOWN " << w << " " << l;
      break;
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
      line << "COPYDATA " << cds->dwData << " " << cds->cbData << " "
           << qntest::Hex(static_cast<const char*>(cds->lpData), cds->cbData);
      qntest::PrintLine(line.str());
      return 1;
    }
    case kBlock:
      // Said from here, once the window has stopped: a message sent before
      // this one is taken would still be served.
      qntest::PrintLine("BLOCKED");
      g_block.WaitWhileBlocked();
      return 0;
    default:
      if (msg >= 0xC000) return 0;  // broadcasts of registered messages are not for us
      line << "MSG " << msg << " " << w << " " << l;
      break;
  }
  qntest::PrintLine(line.str());
  return 0;
}

uint64_t Number(const std::string& text) { return std::stoull(text, nullptr, 0); }

// One command line.
void Command(HWND self, const std::string& cmd, std::istringstream& in) {
  if (cmd == "block") {
    g_block.Set(true);
    PostMessage(self, kBlock, 0, 0);
  } else if (cmd == "unblock") {
    g_block.Set(false);
  } else if (cmd == "send" || cmd == "sendto") {
    std::string cls, m, w, l, t;
    if (cmd == "sendto") in >> cls;
    in >> m >> w >> l >> t;
    HWND link;
    {
      std::lock_guard lock(g_state);
      link = g_link;
    }
    if (cmd == "sendto") link = FindWindowA(cls.c_str(), nullptr);
    uintptr_t result = 0;
    LRESULT ok = SendMessageTimeout(link, static_cast<UINT>(Number(m)), Number(w), static_cast<LPARAM>(Number(l)),
                                    SMTO_NORMAL, static_cast<UINT>(Number(t)), &result);
    qntest::PrintLine("ANSWER " + std::to_string(Number(m)) + " " + std::to_string(ok ? 1 : 0) + " " + std::to_string(result));
  }
}

}  // namespace

int main() {
  HWND self = CreateMessageWindow("VelmorFX_Navigator", "fxpeer", FxWindowProc);
  qntest::PrintLine("HWND " + std::to_string(reinterpret_cast<uintptr_t>(self)));
  qntest::ServePeerWindow(
      self, [self](const std::string& cmd, std::istringstream& in, const std::string&) { Command(self, cmd, in); },
      [] { g_block.Set(false); });
  return 0;
}
