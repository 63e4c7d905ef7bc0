// A second process for the window layer's tests. Prints its window handle
// on stdout, then serves messages until WM_QUIT:
//   WM_USER+1 (sent)   answers wParam * 2 + lParam
//   WM_COPYDATA        echoes the record to the window in wParam, answers dwData + cbData;
//                      with dwData 406 it echoes nothing and replies the bytes
//                      reversed (ReplyCopyData), with 407 it only answers
//   WM_USER+2 (posted) posts WM_USER+3 with the same lParam to the window in wParam
//   WM_USER+5 (sent)   answers the number of the registered message "QnWinTest.Registered"
//   WM_USER+7 (sent)   sends WM_USER+8 to the window in wParam and answers its answer + 1
//   WM_USER+9 (sent)   appends "-renamed" to its title
//   WM_USER+10 (sent)  makes (once) a top-level window "QnWinPeerTop", shows it
//                      (wParam bit 0) or hides it, and answers its handle; keys
//                      and buttons that reach that window's procedure are
//                      posted on to the window in lParam as WM_USER+11 (wParam
//                      the message | its wParam << 16, lParam its lParam); with
//                      wParam bit 1 an input handler takes them instead and
//                      posts them on as WM_USER+12
//   WM_USER+13 (sent)  makes (once) the top-level window of WM_USER+10, hidden, and
//                      inside it an MDI child "peer-screen" and a plain child
//                      "peer-button", both shown; answers the MDI child (wParam
//                      0) or the plain child (wParam 1)
//   "QnWinTest.Broadcast" (posted) posts WM_USER+3 with the same lParam to the window in wParam;
//                      reaching a window of WM_USER+10 or WM_USER+13 it posts
//                      WM_USER+14 to the window in wParam, lParam that window
// Started as `--post CAPTION TEXT MESSAGE...` it answers a message box
// instead: finds the box ("#32770" titled CAPTION), reads its title and its
// text as a user-path test records them, posts each MESSAGE to it in order
// ("command ID" as WM_COMMAND, "close" as WM_CLOSE) and exits with 0; with 1
// when no such box is up, with 2 when its title or text is not the one given.
#include <cstdio>
#include <string>

#include "platform/userinput.h"
#include "platform/win.h"
#include "platform/window.h"

namespace {

HWND g_reportTo = nullptr;

LRESULT TopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  static const UINT broadcast = RegisterWindowMessageA("QnWinTest.Broadcast");
  if (m == broadcast) {
    PostMessage(reinterpret_cast<HWND>(w), WM_USER + 14, 0, reinterpret_cast<LPARAM>(h));
    return 0;
  }
  if ((m >= WM_KEYDOWN && m <= WM_CHAR) || (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONUP)) {
    PostMessage(g_reportTo, WM_USER + 11, m | (w << 16), l);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

LRESULT ShowTop(WPARAM w, LPARAM l) {
  static HWND top = nullptr;
  g_reportTo = reinterpret_cast<HWND>(l);
  if (!top) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &TopProc;
    cls.lpszClassName = "QnWinPeerTop";
    RegisterClassA(&cls);
    top = CreateWindowExA(0, "QnWinPeerTop", "peer-top", 0, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
  }
  ShowWindow(top, (w & 1) ? SW_SHOW : SW_HIDE);
  if (w & 2)
    platform::SetUserInputHandler([](HWND, UINT m, WPARAM wp, LPARAM lp) {
      PostMessage(g_reportTo, WM_USER + 12, m | (wp << 16), lp);
    });
  return reinterpret_cast<LRESULT>(top);
}

int PostToBox(int argc, char** argv) {
  HWND box = argc > 3 ? FindWindowA("#32770", argv[2]) : nullptr;
  if (!box) return 1;
  char title[256] = {}, text[256] = {};
  GetWindowTextA(box, title, sizeof title);
  const LRESULT length = SendMessage(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  if (std::string(title) != argv[2] || std::string(text) != argv[3] ||
      length != static_cast<LRESULT>(std::string(argv[3]).size())) {
    std::fprintf(stderr, "box [%s] %s (%ld bytes)\n", title, text, static_cast<long>(length));
    return 2;
  }
  for (int i = 4; i < argc; ++i) {
    const std::string message = argv[i];
    if (message == "close") PostMessage(box, WM_CLOSE, 0, 0);
    if (message.rfind("command ", 0) == 0) PostMessage(box, WM_COMMAND, std::stoul(message.substr(8)), 0);
  }
  return 0;
}

LRESULT MakeChildren(WPARAM w) {
  static HWND screen = nullptr, button = nullptr;
  if (!screen) {
    HWND top = reinterpret_cast<HWND>(ShowTop(0, 0));
    screen = CreateWindowExA(WS_TREE_EX_MDICHILD, "QnWinPeerTop", "peer-screen", WS_TREE_CHILD | WS_TREE_VISIBLE, 0, 0, 80, 40,
                             top, nullptr, nullptr, nullptr);
    button = CreateWindowExA(0, "QnWinPeerTop", "peer-button", WS_TREE_CHILD | WS_TREE_VISIBLE, 0, 50, 80, 20, top,
                             nullptr, nullptr, nullptr);
  }
  return reinterpret_cast<LRESULT>(w ? button : screen);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--post") return PostToBox(argc, argv);
  std::string title = argc > 1 ? argv[1] : "peer";
  static const UINT broadcast = RegisterWindowMessageA("QnWinTest.Broadcast");
  HWND self = CreateMessageWindow("QnWinPeer", title.c_str(), [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    HWND other = reinterpret_cast<HWND>(w);
    if (m == broadcast) {
      PostMessage(other, WM_USER + 3, 0, l);
      return 0;
    }
    switch (m) {
      case WM_USER + 1:
        return static_cast<LRESULT>(w * 2) + l;
      case WM_COPYDATA: {
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
        if (cds->dwData == 406) {
          std::string bytes(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
          platform::ReplyCopyData(std::string(bytes.rbegin(), bytes.rend()).data(), bytes.size());
        }
        if (cds->dwData == 406 || cds->dwData == 407) return static_cast<LRESULT>(cds->dwData + cds->cbData);
        COPYDATASTRUCT echo{cds->dwData, cds->cbData, cds->lpData};
        SendMessage(other, WM_COPYDATA, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&echo));
        return static_cast<LRESULT>(cds->dwData + cds->cbData);
      }
      case WM_USER + 2:
        PostMessage(other, WM_USER + 3, 0, l);
        return 0;
      case WM_USER + 5:
        return RegisterWindowMessageA("QnWinTest.Registered");
      case WM_USER + 7:
        return SendMessage(other, WM_USER + 8, 0, 0) + 1;
      case WM_USER + 9: {
        char text[256];
        GetWindowTextA(h, text, sizeof text);
        const std::string renamed = std::string(text) + "-renamed";
        return DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(renamed.c_str()));
      }
      case WM_USER + 10:
        return ShowTop(w, l);
      case WM_USER + 13:
        return MakeChildren(w);
      default:
        return 0;
    }
  });
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(self)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return 0;
}
