/*
 * Plays beeps and wave files, or hands them to a hook when one is set. Both players copy their
 * hook under the mutex and call it after release, so a hook may itself beep or replace hooks
 * without deadlock. A call that has already copied the old hook can still run it after a swap.
 */
#include "platform/sound.h"

#include <QApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/path.h"

namespace {

std::mutex g_mutex;
platform::BeepHook g_hook;
platform::SoundHook g_soundHook;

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
    // Without a QApplication nothing sounds, and the result is still TRUE.
    QApplication::beep();
  }
  return TRUE;
}

BOOL PlaySoundA(const char* sound, void*, DWORD flags) {
  // Owned by the application object, so it goes with it and not at the
  // program's exit, when the sound system is gone already.
  static QPointer<QSoundEffect> effect;
  if (!sound) {
    if (effect) effect->stop();
    return TRUE;
  }
  const std::string file = platform::NativePath(sound);
  platform::SoundHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = g_soundHook;
  }
  // With an error code the query reports failure as false instead of throwing.
  std::error_code error;
  const bool exists = std::filesystem::is_regular_file(file, error);
  if (hook) {
    // The hook also sees missing files, and no fallback beep follows; only the result tells them
    // apart.
    hook(sound, flags);
    return exists;
  }
  if (!exists) {
    // Goes through MessageBeep, so a beep hook records the fallback too.
    if (!(flags & SND_NODEFAULT)) MessageBeep(0xFFFFFFFF);
    return FALSE;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
  // A new sound cuts the one playing.
  delete effect.data();
  effect = new QSoundEffect(QCoreApplication::instance());
  effect->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
  effect->play();
  return TRUE;
}

namespace platform {

SoundHook SetSoundHook(SoundHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  SoundHook previous = std::move(g_soundHook);
  g_soundHook = std::move(hook);
  return previous;
}

BeepHook SetBeepHook(BeepHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  BeepHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

}  // namespace platform
