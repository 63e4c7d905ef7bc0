/*
 * Drives the thread's message queue from Qt's event loop: the queue's wake descriptor and a
 * one-shot timer both run the same pump.
 */
#include "platform/win_qt.h"

#include <QSocketNotifier>
#include <QTimer>

#include "platform/win.h"

namespace platform {

struct QtMessagePump::Impl {
  explicit Impl(std::function<void(int)> quit)
      : onQuit(std::move(quit)), notifier(ThreadQueueWakeFd(), QSocketNotifier::Read) {
    timer.setSingleShot(true);
    QObject::connect(&notifier, &QSocketNotifier::activated, [this] { Pump(); });
    QObject::connect(&timer, &QTimer::timeout, [this] { Pump(); });
    // Messages and timers may already be waiting from before the notifier existed.
    Pump();
  }

  void Pump() {
    int next = PumpThreadMessages(onQuit);
    // -1 means no thread timer is set; 0 means one is already due.
    if (next >= 0)
      timer.start(next);
    else
      timer.stop();
  }

  std::function<void(int)> onQuit;
  QSocketNotifier notifier;
  QTimer timer;
};

QtMessagePump::QtMessagePump(std::function<void(int)> onQuit) : impl_(std::make_unique<Impl>(std::move(onQuit))) {}

QtMessagePump::~QtMessagePump() = default;

}  // namespace platform
