// editorpeer: plays the external formula editor's main window for the
// print tests of the formula runtime.
//
// Started with arguments (as the chart window starts a formula editor) it
// first prints them: ARGS <count> then one "ARG <text>" line each. It
// prints "HWND <handle>", then one line per copy-data block its
// window gets: COPYDATA <code> <size> <bytes in hex> (answering 1), and on
// each broadcast VERIFIED_LIST_FROM_SYSTEM_EDITOR the record text at the
// start of the editor shared memory: VERIFIED <text> (the text up to its
// zero byte, empty when there is no block).
// Reads commands on stdin, one per line:
//   block / unblock   stops / resumes serving its window (a hung editor);
//                     "BLOCKED" is printed once it has stopped
//   publish <text>    writes the text as the change list at the start of
//                     the zero-filled editor shared memory (40960 bytes,
//                     kept until the next publish or quit) and broadcasts
//                     VERIFIED_LIST_FROM_SYSTEM_EDITOR; prints "PUBLISHED"
//   quit
// Started with the only argument "--publisher" it plays just the editor's
// publishing side: its window is of a class of its own, so that it does
// not stand in for the editor's main window of other tests.
#include <algorithm>
#include <cstring>
#include <memory>
#include <iostream>
#include <string>
#include <thread>

#include "platform/ipc.h"
#include "platform/win.h"
#include "qntest/PeerConsole.h"

namespace {

constexpr UINT kBlock = WM_USER + 100;

qntest::BlockSwitch g_block;
std::unique_ptr<platform::SharedMemory> g_published;

UINT VerifiedMessage() {
  static const UINT message = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
  return message;
}

std::string EditorRecord() {
  auto block = platform::SharedMemory::Open("__ql2Editor_to_Orvane_Memory_File__");
  if (!block) return {};
  const char* view = static_cast<const char*>(block->MapView());
  if (!view) return {};
  std::string text(view, strnlen(view, block->size()));
  block->UnmapView(const_cast<char*>(view));
  return text;
}

LRESULT EditorWindowProc(HWND, UINT msg, WPARAM, LPARAM l) {
  if (msg == WM_COPYDATA) {
    auto* block = reinterpret_cast<const COPYDATASTRUCT*>(l);
    qntest::PrintLine("COPYDATA " + std::to_string(block->dwData) + " " + std::to_string(block->cbData) + " " +
                      qntest::Hex(static_cast<const char*>(block->lpData), block->cbData));
    return 1;
  }
  if (msg != 0 && msg == VerifiedMessage()) {
    qntest::PrintLine("VERIFIED " + EditorRecord());
    return 0;
  }
  if (msg == kBlock) {
    qntest::PrintLine("BLOCKED");
    g_block.WaitWhileBlocked();
  }
  return 0;
}

void Publish(const std::string& text) {
  constexpr size_t kSize = 40960;
  g_published.reset();
  g_published = platform::SharedMemory::Create("__ql2Editor_to_Orvane_Memory_File__", kSize);
  char* view = g_published ? static_cast<char*>(g_published->MapView()) : nullptr;
  if (!view) {
    qntest::PrintLine("PUBLISH FAILED");
    return;
  }
  std::memset(view, 0, g_published->size());
  std::memcpy(view, text.data(), std::min(text.size(), g_published->size() - 1));
  g_published->UnmapView(view);
  PostMessage(HWND_BROADCAST, VerifiedMessage(), 1, 0);
  qntest::PrintLine("PUBLISHED");
}

void ReadCommands(HWND self) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    if (line == "block") {
      g_block.Set(true);
      PostMessage(self, kBlock, 0, 0);
    } else if (line == "unblock") {
      g_block.Set(false);
    } else if (line.rfind("publish ", 0) == 0) {
      Publish(line.substr(8));
    }
  }
  g_block.Set(false);
  PostMessage(self, WM_QUIT, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    qntest::PrintLine("ARGS " + std::to_string(argc - 1));
    for (int i = 1; i < argc; ++i) qntest::PrintLine(std::string("ARG ") + argv[i]);
  }
  const bool publisher = argc == 2 && std::string(argv[1]) == "--publisher";
  HWND self = CreateMessageWindow(publisher ? "editorpeer_publisher" : "__ql2Editor_Main_Window__", "editorpeer",
                                  EditorWindowProc);
  qntest::PrintLine("HWND " + std::to_string(reinterpret_cast<uintptr_t>(self)));
  std::thread commands(ReadCommands, self);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  commands.join();
  g_published.reset();
  return 0;
}
