#pragma once
// The two threads of a window peer of the tests: the calling thread serves
// the peer's window; a second reads the peer's commands from standard
// input, one a line, and hands each to `command` (its first word, the rest
// of the line to read from, the whole line) until "quit" or the input's
// end. Then `ended` runs on that thread and WM_QUIT posted to the window
// ends the loop; this returns when both threads are done.
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win.h"

namespace qntest {

using PeerCommand = std::function<void(const std::string& cmd, std::istringstream& in, const std::string& line)>;

inline void ServePeerWindow(HWND window, const PeerCommand& command, const std::function<void()>& ended = {}) {
  std::thread commands([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream in(line);
      std::string cmd;
      in >> cmd;
      if (cmd == "quit") break;
      command(cmd, in, line);
    }
    if (ended) ended();
    PostMessage(window, WM_QUIT, 0, 0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  commands.join();
}

}  // namespace qntest
