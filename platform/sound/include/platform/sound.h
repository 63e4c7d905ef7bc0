#pragma once
// The desktop's message beep and the playing of wave files. Every beep and
// every sound goes through a hook, so tests can record them; without a hook
// the application's beep sounds and the file plays through Qt Multimedia.
#include <functional>
#include <string>

#include "platform/wintypes.h"

// Types as the beep takes them: 0xFFFFFFFF the simple beep, MB_ICON... the
// sound of that box kind. Always TRUE.
BOOL MessageBeep(UINT type);

// PlaySoundA: the sound is a file name (SND_FILENAME), played without
// waiting (SND_ASYNC); SND_NODEFAULT plays nothing in place of a file that
// cannot be played. FALSE for a missing file; a null sound stops playing.
constexpr DWORD SND_SYNC = 0x0000, SND_ASYNC = 0x0001, SND_NODEFAULT = 0x0002, SND_FILENAME = 0x00020000;
BOOL PlaySoundA(const char* sound, void* module, DWORD flags);

namespace platform {

using BeepHook = std::function<void(UINT type)>;
// Replaces the hook (an empty function restores the default); returns the
// previous one.
BeepHook SetBeepHook(BeepHook hook);

// Sees every sound played (the file name as given and the flags).
using SoundHook = std::function<void(const std::string& file, DWORD flags)>;
SoundHook SetSoundHook(SoundHook hook);

}  // namespace platform
