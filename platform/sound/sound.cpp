#include "platform/sound.h"

#include <QApplication>
#include <mutex>

namespace {

std::mutex g_mutex;
platform::BeepHook g_hook;

}  // namespace

BOOL MessageBeep(UINT type) {
  platform::BeepHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = g_hook;
  }
  if (hook) {
    hook(type);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QApplication::beep();
  }
  return TRUE;
}

namespace platform {

BeepHook SetBeepHook(BeepHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  BeepHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

}  // namespace platform
