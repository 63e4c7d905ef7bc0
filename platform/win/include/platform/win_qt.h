#pragma once
// Pumps the calling thread's window-message queue from its Qt event loop:
// sent and posted messages and timers are served whenever the loop runs,
// also inside modal dialogs. Create one on each Qt thread that owns windows;
// it must live on that thread.
#include <functional>
#include <memory>

namespace platform {

class QtMessagePump {
 public:
  // onQuit receives the exit code of a posted WM_QUIT.
  explicit QtMessagePump(std::function<void(int)> onQuit = {});
  ~QtMessagePump();
  QtMessagePump(const QtMessagePump&) = delete;
  QtMessagePump& operator=(const QtMessagePump&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
