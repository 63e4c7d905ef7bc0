#pragma once
// The desktop's message beep. Every beep goes through one hook, so tests
// can count them; without a hook the application's beep sounds.
#include <functional>

#include "platform/wintypes.h"

// Types as the beep takes them: 0xFFFFFFFF the simple beep, MB_ICON... the
// sound of that box kind. Always TRUE.
BOOL MessageBeep(UINT type);

namespace platform {

using BeepHook = std::function<void(UINT type)>;
// Replaces the hook (an empty function restores the default); returns the
// previous one.
BeepHook SetBeepHook(BeepHook hook);

}  // namespace platform
