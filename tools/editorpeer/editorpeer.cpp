// editorpeer: plays the external formula editor's main window for the
// print tests of the formula runtime.
//
// Prints "HWND <handle>" first, then one line per copy-data block its
// window gets: COPYDATA <code> <size> <bytes in hex> (answering 1).
// Reads commands on stdin, one per line:
//   block / unblock   stops / resumes serving its window (a hung editor);
//                     "BLOCKED" is printed once it has stopped
//   quit
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win.h"

namespace {

constexpr UINT kBlock = WM_USER + 100;

std::mutex g_out;
std::mutex g_state;
std::condition_variable g_cv;
bool g_blocked = false;

void Print(const std::string& line) {
  std::lock_guard lock(g_out);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Hex(const char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

LRESULT EditorWindowProc(HWND, UINT msg, WPARAM, LPARAM l) {
  if (msg == WM_COPYDATA) {
    auto* block = reinterpret_cast<const COPYDATASTRUCT*>(l);
    Print("COPYDATA " + std::to_string(block->dwData) + " " + std::to_string(block->cbData) + " " +
          Hex(static_cast<const char*>(block->lpData), block->cbData));
    return 1;
  }
  if (msg == kBlock) {
    Print("BLOCKED");
    std::unique_lock lock(g_state);
    g_cv.wait(lock, [] { return !g_blocked; });
  }
  return 0;
}

void SetBlocked(bool blocked) {
  {
    std::lock_guard lock(g_state);
    g_blocked = blocked;
  }
  g_cv.notify_all();
}

void ReadCommands(HWND self) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    if (line == "block") {
      SetBlocked(true);
      PostMessage(self, kBlock, 0, 0);
    } else if (line == "unblock") {
      SetBlocked(false);
    }
  }
  SetBlocked(false);
  PostMessage(self, WM_QUIT, 0, 0);
}

}  // namespace

int main() {
  HWND self = CreateMessageWindow("__ql2Editor_Main_Window__", "editorpeer", EditorWindowProc);
  Print("HWND " + std::to_string(reinterpret_cast<uintptr_t>(self)));
  std::thread commands(ReadCommands, self);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  commands.join();
  return 0;
}
