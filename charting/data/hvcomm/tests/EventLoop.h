#pragma once
// The UI thread of the protocol tests: a Qt event loop that serves the
// window queue (socket events come from its notifiers), and a bounded wait
// for a condition while it runs.
#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/mfc/app.h"
#include "platform/win_qt.h"
#include "qntest/MarketPeer.h"

namespace hvtest {

class EventLoop {
 public:
  EventLoop() {
    AfxWinInit();  // the window-class layer's application (widgets)
    pump_ = std::make_unique<platform::QtMessagePump>();
  }
  // Runs the loop until done() holds; false when 30 s pass first (a
  // failure bound, not a timing). Peer lines are collected meanwhile.
  bool RunUntil(const std::function<bool()>& done, qntest::MarketPeer* peer = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
      if (peer) peer->Poll(0);
    }
    return true;
  }
  // Waits for a peer line while the loop runs.
  std::string WaitLine(qntest::MarketPeer& peer, const std::string& prefix) {
    std::string line;
    RunUntil([&] { return peer.Take(prefix, &line); }, &peer);
    return line;
  }

 private:
  std::unique_ptr<platform::QtMessagePump> pump_;
};

}  // namespace hvtest
