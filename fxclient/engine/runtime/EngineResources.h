#pragma once
// The engine's own resources by id: the cursors its controls show.
#include "platform/mfc/cursor.h"

namespace ux {

// The module name the engine's resources are registered under.
inline constexpr HINSTANCE kEngineModule = "zb_eng";
// The column-resize cursor of the grid's header.
inline constexpr int kCursorColumnResize = 207;

// The engine's cursor resource of that id; null when there is none.
HCURSOR EngineCursor(int id);

}  // namespace ux
